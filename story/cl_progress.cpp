#include "story/cl_progress.h"

#include "engine/settings.h"
#include "engine/world.h"
#include "progress/progress_store.h"

void CLProgress::updateLevel(const std::string& key, int32_t currentLevel) {
  // Saturates, so the largest int32 stays as it is instead of overflowing.
  const int32_t value = saturating_add(currentLevel, 1);
  log(key);
  log("current level :" + std::to_string(value));
  world().settings().set_int(key, value);
  raise_saved_quest(key);
}

int32_t CLProgress::getUpdatedLevel(const std::string& key, int32_t currentLevel) {
  world().settings().set_int(key, saturating_add(currentLevel, 1));
  raise_saved_quest(key);
  return world().settings().get_int(key);
}

void CLProgress::raise_saved_quest(const std::string& key) {
  engine::Settings& settings = world().settings();
  // Read back rather than reuse the value written: that is what the unlock rule compares.
  const int32_t stored = settings.get_int(key);
  // With 5 saved, storing 3 leaves 5, so replaying an early level locks nothing again.
  if (stored > ProgressStore::read(settings, kSavedQuestKey)) {
    ProgressStore::write(settings, kSavedQuestKey, stored);
  }
}
