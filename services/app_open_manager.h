#pragma once
// The app-open advertisement: loaded when its object starts, shown by the ad manager on a return
// from the background that none of our own advertisements caused.
//
// ShowAdIfReady depends on nothing but the app-open unit and the world's SDK, so it keeps
// working after the scene that held the AppOpenManager is gone: it is static, and Instance only
// records that one was created.

#include "engine/component.h"

namespace engine {
class World;
}

class AppOpenManager : public engine::Component {
 public:
  // The app-open advertisement's unit. Never logged.
  static constexpr const char* AppOpenAdUnitId = "7c41e09b3fa25d68";

  // The last AppOpenManager created; no duplicate check, no survival across scene loads. Once
  // its scene is gone it still says that one was created, but it must not be dereferenced.
  static AppOpenManager* Instance;

  // Shows the app-open advertisement if the SDK has one ready, otherwise asks for one. Nothing
  // without an SDK.
  static void ShowAdIfReady(engine::World& world);

 protected:
  void on_created() override;
  // Asks for an app-open advertisement, online or not.
  void on_start() override;
};
