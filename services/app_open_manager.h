#pragma once
// The app-open advertisement: loaded when its object starts, shown by the ad manager on a return
// from the background that none of our own advertisements caused. The last one created is the
// process state's AppOpenManager.Instance, a handle that reads empty once its scene is gone;
// showing needs nothing but the unit, so app-open advertisements go on after the menu unloads.
// Nothing is asked for or shown before the player has accepted the privacy policy: the first
// load waits for the answer.

#include "engine/component.h"

class AppOpenManager : public engine::Component {
 public:
  // The app-open advertisement's unit. Never logged.
  static constexpr const char* AppOpenAdUnitId = "7c41e09b3fa25d68";

  // Shows the app-open advertisement if the SDK has one ready, otherwise asks for one. Nothing
  // without an SDK or before the policy is accepted. Reads no field of a manager, so it is safe
  // after its scene is gone.
  static void ShowAdIfReady(engine::World& world);

 protected:
  // Becomes Instance: no duplicate check, no survival across scene loads.
  void on_created() override;
  // Asks for an app-open advertisement, online or not, once the policy is accepted.
  void on_start() override;
  // Until then, looks for the answer once a frame.
  void on_frame() override;

 private:
  void load_if_accepted();
  bool loaded_ = false;
};
