#pragma once
// The process-wide fields of the player's classes (statics, in the game's design), in one
// record the World owns, each under its class's name:
//
//   PlayerProcessState::of(world()).UsefulFunctions._instance
//
// A new World is a new process: every field starts from its default.

#include "engine/ref.h"

namespace engine {
class World;
}

class UsefulFunctions;

struct PlayerProcessState {
  struct {
    // The house scene's quest utility, found on first use and kept while it exists.
    engine::Ref<::UsefulFunctions> _instance;
  } UsefulFunctions;

  static PlayerProcessState& of(engine::World& world);
};
