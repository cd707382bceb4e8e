#pragma once
// Flags about the level being played. They live outside every scene, in the process state
// (progress/process_state.h): the house scene is rebuilt for each level, but these keep their
// values for the whole run of the app, so the failure panels keep alternating across restarts
// and levels. Reach them as `ProcessState::of(world).LevelState`.

#include <cstdint>

#include <glm/glm.hpp>

class LevelState {
 public:
  // Level-cleared: set when the level's success sequence has finished, cleared once the game
  // manager has handled the completion.
  bool level = false;
  // 0: the next failure shows the plain failure panel; 1 or more: it shows the skip offer.
  int32_t failCounter = 0;
  // Set when a level starts; cleared at a level-end or stage zone and when success begins.
  bool needarrow = true;
  bool bike = false;
  bool vehicle = false;
  // Number (1 to 17) of the level being played; 0 until a level has been set up.
  int32_t CurrentLevel = 0;
  // A world position; the passenger quest leaves its end position here.
  glm::vec3 pointer{0.0f, 0.0f, 0.0f};

  void MakelevelCleared() { level = true; }
  void levelUncleared() { level = false; }
  bool levelCleared() const { return level; }
  bool isArrowNeeded() const { return needarrow; }
  void makeArrowNeeded() { needarrow = true; }
  void ArrowNotNeeded() { needarrow = false; }
  void increasefailCounter() { ++failCounter; }
  int32_t getfailCounter() const { return failCounter; }
  void resetfailCounter() { failCounter = 0; }
};
