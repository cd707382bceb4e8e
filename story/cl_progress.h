#pragma once
// Advances the stored level and keeps the highest unlocked level ("SavedQuest") up to date. Sits
// on the game manager's object; the game manager calls updateLevel("Level", n - 1) when level n
// is completed.

#include <cstdint>
#include <string>

#include "engine/component.h"

class CLProgress : public engine::Component {
 public:
  // Stores currentLevel + 1 under `key`, writing two log lines first (the key, then
  // "current level :" and the value), and raises "SavedQuest" to what `key` now holds if that
  // is greater. "SavedQuest" is never lowered.
  void updateLevel(const std::string& key, int32_t currentLevel);

  // As updateLevel without the log lines; returns the value now stored under `key`.
  int32_t getUpdatedLevel(const std::string& key, int32_t currentLevel);

 private:
  void raise_saved_quest(const std::string& key);
};
