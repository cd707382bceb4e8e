#pragma once
// The process-wide fields of the services' classes (statics, in the game's design), in one
// record the World owns, each under its class's name:
//
//   ServicesProcessState::of(world()).AdsManager.chk
//
// A new World is a new process: every field starts from its default.

#include "engine/ref.h"

namespace engine {
class World;
}

class AdsManager;
class AppOpenManager;
class CrossPromo;

struct ServicesProcessState {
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

  static ServicesProcessState& of(engine::World& world);
};
