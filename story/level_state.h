#pragma once
// Process-wide flags about the level being played. They live outside every scene: the house
// scene is rebuilt for each level, but these keep their values for the whole run of the app,
// so the failure panels keep alternating across restarts and levels.

#include <cstdint>

#include <glm/glm.hpp>

class LevelState {
 public:
  LevelState() = delete;

  // Level-cleared: set when the level's success sequence has finished, cleared once the game
  // manager has handled the completion.
  inline static bool level = false;
  // 0: the next failure shows the plain failure panel; 1 or more: it shows the skip offer.
  inline static int32_t failCounter = 0;
  // Set when a level starts; cleared at a level-end or stage zone and when success begins.
  inline static bool needarrow = true;
  inline static bool bike = false;
  inline static bool vehicle = false;
  // Number (1 to 17) of the level being played; 0 until a level has been set up.
  inline static int32_t CurrentLevel = 0;
  // A world position; the passenger quest leaves its end position here.
  inline static glm::vec3 pointer{0.0f, 0.0f, 0.0f};

  static void MakelevelCleared() { level = true; }
  static void levelUncleared() { level = false; }
  static bool levelCleared() { return level; }
  static bool isArrowNeeded() { return needarrow; }
  static void makeArrowNeeded() { needarrow = true; }
  static void ArrowNotNeeded() { needarrow = false; }
  static void increasefailCounter() { ++failCounter; }
  static int32_t getfailCounter() { return failCounter; }
  static void resetfailCounter() { failCounter = 0; }

  // Back to the values of a fresh process. Tests only: the game never resets these.
  static void reset_for_tests() {
    level = false;
    failCounter = 0;
    needarrow = true;
    bike = false;
    vehicle = false;
    CurrentLevel = 0;
    pointer = glm::vec3(0.0f);
  }
};
