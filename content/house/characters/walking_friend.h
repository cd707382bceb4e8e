#pragma once
// Someone who walks up to a spot and stops there (level 16's friend): a character model of her
// own, an animation controller whose walk swings her legs, and FriendController, which switches
// the walk off once she is within a metre of her stopping point. What carries her is up to the
// level (a path mover); it should carry her at kWalkSpeedOfFriend, the pace her steps show.

#include <memory>

#include "content/house/characters/character_controller.h"
#include "engine/animation_controller.h"
#include "engine/object.h"

namespace content::house {

// Her pace, as a share of the characters' full walking speed: her controller's "Vertical", which
// the rig reads for the length of a stride and the walk's playback rate follows.
inline constexpr float kFriendPace = 0.65f;
inline constexpr float kWalkSpeedOfFriend = kWalkSpeed * kFriendPace;

// Base layer: "Idle", and "WalkForward" while bool "walk" is set. It carries nothing: she is
// moved by whatever carries her.
std::shared_ptr<const engine::ControllerDef> friend_controller();

// Makes `o` the walker: her model, her controller and FriendController bound for
// `stopping_point`.
void make_walking_friend(engine::Object& o, engine::Object* stopping_point);

}  // namespace content::house
