#pragma once
// The process-wide fields of the front end's classes (statics, in the game's design), in one
// record the World owns, each under its class's name:
//
//   FrontendProcessState::of(world()).loadinBarMainMenu.isShow
//
// A new World is a new process: every field starts from its default.

namespace engine {
class World;
}

struct FrontendProcessState {
  struct {
    // The start-up bar has run in this process: later visits to the main menu show it at once.
    bool isShow = false;
  } loadinBarMainMenu;

  static FrontendProcessState& of(engine::World& world);
};
