#pragma once
// The level selection of "CrazyLevelScene": one button per story level under `container`, the
// unlocked ones showing their own icon and the locked ones the lock, rebuilt from "SavedQuest"
// each time the screen starts. An unlocked level's button stores "Level" and loads "Loading";
// a locked one does nothing. Back and main menu both lead to the shop.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "progress/levels.h"

class CLManager : public engine::Component {
 public:
  // "Level" as read when the screen starts.
  int32_t level = 0;
  // The stored key of the level to play.
  static constexpr const char* levelKey = "Level";
  // Entry i is the picture of level index i.
  std::vector<std::string> levelIcons;
  // Its direct children are the level buttons in level order; child i carries the Image that
  // shows level index i.
  engine::Ref<engine::Object> container;
  // The picture of a locked level.
  std::string lockImage;
  // The highest level index setLevel accepts: one past the last level's (progress/levels.h).
  int32_t totalLevels = kLevelCount;

  // Starts level index `selectedLevel` if "SavedQuest" >= it and totalLevels >= it (both
  // inclusive): stores "Level" and loads "Loading" at the end of the frame. Otherwise nothing.
  void setLevel(int32_t selectedLevel);
  // The shop (build index 1), in the background.
  void MainMenu();
  // The shop "InAppPurchase", at the end of the frame.
  void Back();

 protected:
  // Reads "Level", then gives every child of the container its icon or the lock, reading
  // "SavedQuest" afresh for each.
  void on_start() override;
};
