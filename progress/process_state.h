#pragma once
// The game's process-wide fields: the values its design keeps in statics because they outlive
// every scene (the house scene is rebuilt for each level, the surviving managers stay). They all
// live in this one record, which the World owns: a new World starts from the values of a fresh
// process, so nothing needs resetting between tests. Each class's fields sit under the class's
// own name, so code reads as the design does:
//
//   ProcessState::of(world()).LevelState.CurrentLevel
//   ProcessState::of(world()).gameplay.count
//   ProcessState::of(world()).AdsManager.chk
//
// A new process-wide field is one line here, under its class's name.

#include <cstdint>

#include "engine/ref.h"
#include "progress/level_state.h"

namespace engine {
class World;
}

class AdsManager;
class AppOpenManager;
class CrossPromo;
class UsefulFunctions;

struct ProcessState {
  ::LevelState LevelState;

  struct {
    // Index (0, 1 or 2) of the character shown when the player left the shop; never stored.
    // Only the shop writes it; the house scene reads it to pick its per-character objects.
    int32_t count = 0;
    // Set when the shop asks for a free-coins video; nothing reads it.
    bool inappvid = false;
  } gameplay;

  struct {
    // The one live ad manager: set by the first one created, empty until then and once it is
    // gone.
    engine::Ref<::AdsManager> instance;
    // One of our own advertisements is taking the app to the background; never stored.
    bool chk = false;
  } AdsManager;

  struct {
    // The last app-open manager created; empty once its scene is gone.
    engine::Ref<::AppOpenManager> Instance;
    // Whether one has been created in this run: from then on a plain return from the background
    // may show an app-open advertisement, in any scene.
    bool created = false;
  } AppOpenManager;

  struct {
    // The one live promotion feed: set by the first one created, empty until then and once it
    // is gone.
    engine::Ref<::CrossPromo> ins;
  } CrossPromo;

  struct {
    // The house scene's quest utility, found on first use and kept while it exists.
    engine::Ref<::UsefulFunctions> _instance;
  } UsefulFunctions;

  struct {
    // Success panels opened in this run, and whether the rating panel has been offered.
    int successes = 0;
    bool offered = false;
  } RatingPrompt;

  struct {
    // The start-up bar has run in this process: later visits to the main menu show it at once.
    bool isShow = false;
  } loadinBarMainMenu;

  static ProcessState& of(engine::World& world);
};
