#pragma once
// The characters' animation controller: idle, walking forward and back, turning on the spot,
// driven by the float parameters "Vertical" and "Horizontal" that the locomotion writes. The walk
// states carry the character by root motion, 1.4 m/s at full stick (their playback rate follows
// "Vertical", so a half push walks at half speed); the turns carry nothing, the locomotion turns
// the character itself. "LastIdle" is the pose the success sequence plays by name.

#include <memory>

#include "engine/animation_controller.h"

namespace content::house {

inline constexpr float kWalkSpeed = 1.4f;  // metres a second at full stick, forward or back

// One definition for every character, made on first use.
std::shared_ptr<const engine::ControllerDef> character_controller();

}  // namespace content::house
