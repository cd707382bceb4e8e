#pragma once
// The process-wide fields every layer of the game reads: the values its design keeps in statics
// because they outlive every scene (the house scene is rebuilt for each level, the surviving
// managers stay). The World owns this record: a new World starts from the values of a fresh
// process, so nothing needs resetting between tests. Each class's fields sit under the class's
// own name, so code reads as the design does:
//
//   ProcessState::of(world()).LevelState.CurrentLevel
//   ProcessState::of(world()).gameplay.count
//
// The layers above keep the process-wide fields of their own classes in records of their own,
// made the same way (services/services_process_state.h, story/story_process_state.h,
// player/player_process_state.h, frontend/frontend_process_state.h), so this one names nothing
// above it. A new process-wide field is one line in the record of the lowest layer that reads it.

#include <cstdint>

#include "progress/level_state.h"

namespace engine {
class World;
}

struct ProcessState {
  ::LevelState LevelState;

  // The shop's character choice. The shop (frontend/) writes it, and the player and the house
  // below and beside it read it, so it sits here.
  struct {
    // Index (0, 1 or 2) of the character shown when the player left the shop; never stored.
    // Only the shop writes it; the house scene reads it to pick its per-character objects.
    int32_t count = 0;
    // Set when the shop asks for a free-coins video; nothing reads it.
    bool inappvid = false;
  } gameplay;

  static ProcessState& of(engine::World& world);
};
