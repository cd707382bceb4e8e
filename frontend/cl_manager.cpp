#include "frontend/cl_manager.h"

#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "progress/progress_store.h"

void CLManager::on_start() {
  engine::Settings& settings = world().settings();
  level = settings.get_int(levelKey, kLevelKey.fallback);
  // A "SavedQuest" below 0 locks even level 1: say why the screen opens nothing.
  const std::string odd =
      ProgressStore::out_of_range_line(settings, "level selection", kLevelCount);
  if (!odd.empty()) log(odd);
  engine::Object* buttons = container.get();
  if (!buttons) return;
  const auto& children = buttons->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    auto* image = children[i]->get_component<engine::Image>();
    if (!image) continue;
    const int64_t index = static_cast<int64_t>(i);
    if (index <= ProgressStore::read(settings, kSavedQuestKey) && i < levelIcons.size())
      image->picture = levelIcons[i];
    if (index > ProgressStore::read(settings, kSavedQuestKey)) image->picture = lockImage;
  }
}

void CLManager::setLevel(int32_t selectedLevel) {
  engine::Settings& settings = world().settings();
  if (ProgressStore::read(settings, kSavedQuestKey) >= selectedLevel &&
      totalLevels >= selectedLevel) {
    settings.set_int(levelKey, selectedLevel);
    world().load_scene("Loading");
  }
}

void CLManager::MainMenu() {
  world().load_scene_async(1);
}

void CLManager::Back() {
  world().load_scene("InAppPurchase");
}
