#pragma once
// The characters' animation controller. Base layer: idle, walking forward and back, turning on
// the spot, driven by the float parameters "Vertical" and "Horizontal" that the locomotion
// writes; the gestures of the item actions, each played to its end once its trigger fires
// ("pick", "knock", "make"); and the spray pose, held while bool "craft" is set. The walk states
// carry the character by root motion, 1.4 m/s at full stick (their playback rate follows
// "Vertical", so a half push walks at half speed); the turns and gestures carry nothing.
// "LastIdle" is the pose the success sequence plays by name.
//
// Layer 1, "Carry", is the carrying pose, off (weight 0) until the quest actions raise it. It
// holds "Carry" while bool "carry" is set (the default) and lets go once it is cleared, as a
// put-down does before its gesture.
//
// The gesture lengths set how long the item actions' thresholds take: a pick-up swaps at 40 % of
// "Pick" (about half a second), a cooking level succeeds at 80 % of "Make" (2 s).

#include <memory>

#include "engine/animation_controller.h"

namespace content::house {

inline constexpr float kWalkSpeed = 1.4f;  // metres a second at full stick, forward or back
inline constexpr double kPickLength = 1.2;
inline constexpr double kKnockLength = 1.5;
inline constexpr double kMakeLength = 2.5;
inline constexpr int kCarryLayer = 1;

// One definition for every character, made on first use.
std::shared_ptr<const engine::ControllerDef> character_controller();

}  // namespace content::house
