// "CrazyLevelScene", the level selection. Under its canvas CLManager:
//   container/Level1 ... Level17   one button per story level, each showing its quest's picture
//                                  or the lock (set by CLManager when the screen starts), and
//                                  its number; a press asks setLevel for that level's index
//   Back, MainMenu                 both back to the shop, as the level selection has it; the
//                                  phone's back (BackKey) presses Back
//   FeedNative                     the promotion feed's native-shaped icon, in the free slot
//                                  after Level17 (invisible until its picture arrives)

#include <string>

#include "content/back_key.h"
#include "content/frontend/front_end_scenes.h"
#include "content/frontend/promotions.h"
#include "content/pictures.h"
#include "content/ui_kit.h"
#include "engine/scene.h"
#include "frontend/cl_manager.h"

namespace content {

using namespace ui_color;

void build_level_selection_scene(engine::Scene& scene) {
  engine::Object& canvas = ui_canvas(scene, "CLManager");
  add_image(ui_object(canvas, "backdrop"), {0, 0, 1, 1}, kWhite, 0, kLoadingFirstPicture);
  add_image(ui_object(canvas, "shade"), {0, 0, 1, 1}, {0.99f, 0.95f, 0.86f, 0.55f});
  add_label(canvas, "title", {0.25f, 0.085f, 0.5f, 0.1f}, "Choose a level", 0.08f);

  auto& manager = canvas.add_component<CLManager>();
  manager.levelIcons.assign(kQuestIcons.begin(), kQuestIcons.end());
  manager.lockImage = kLockPicture;

  // Six to a row; the last row holds five.
  engine::Object& container = ui_object(canvas, "container");
  manager.container = &container;
  constexpr int kColumns = 6;
  const float h = 0.18f, w = h * kHeightInWidths, gap_x = 0.035f, gap_y = 0.045f;
  const float x0 = (1.0f - (w * kColumns + gap_x * (kColumns - 1))) * 0.5f, y0 = 0.2f;
  for (int i = 0; i < static_cast<int>(kQuestIcons.size()); ++i) {
    const float x = x0 + static_cast<float>(i % kColumns) * (w + gap_x);
    const float y = y0 + static_cast<float>(i / kColumns) * (h + gap_y);
    engine::Object& button = ui_object(container, "Level" + std::to_string(i + 1));
    auto& b = button.add_component<engine::Button>();
    b.rect = {x, y, w, h};
    b.color = kCard;
    b.corner_radius = h * 0.22f;
    // The picture CLManager sets; until then it is the lock.
    add_image(button, b.rect, kWhite, b.corner_radius, kLockPicture);
    const engine::UiRect tag{x + w * 0.62f, y + h * 0.68f, w * 0.42f, h * 0.36f};
    add_image(ui_object(button, "badge"), tag, kWarm, tag.h * 0.5f);
    add_label(button, "number", tag, std::to_string(i + 1), 0.04f, kWhite);
    b.add_listener(call(manager, &CLManager::setLevel, static_cast<int32_t>(i)));
  }

  // The free slot after the last level: the feed's icon, drawn at its picture's own size.
  const int free_slot = static_cast<int>(kQuestIcons.size());
  add_feed_icon(canvas, "FeedNative",
                {x0 + static_cast<float>(free_slot % kColumns) * (w + gap_x),
                 y0 + static_cast<float>(free_slot / kColumns) * (h + gap_y)},
                CrossPromotionAd::AdType::Native);

  add_button(canvas, "Back", {0.04f, 0.86f, 0.16f, 0.1f}, "Back", kCool, "arrow_left")
      .add_listener(call(manager, &CLManager::Back));
  canvas.add_component<BackKey>().add(canvas, "Back");
  add_button(canvas, "MainMenu", {0.8f, 0.86f, 0.16f, 0.1f}, "Shop", kWarm, kHomeIcon)
      .add_listener(call(manager, &CLManager::MainMenu));
}

}  // namespace content
