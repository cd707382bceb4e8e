#pragma once
// The process-wide fields of the story's classes (statics, in the game's design), in one record
// the World owns, each under its class's name:
//
//   StoryProcessState::of(world()).RatingPrompt.successes
//
// A new World is a new process: every field starts from its default.

namespace engine {
class World;
}

struct StoryProcessState {
  struct {
    // Success panels opened in this run, and whether the rating panel has been offered.
    int successes = 0;
    bool offered = false;
  } RatingPrompt;

  static StoryProcessState& of(engine::World& world);
};
