#include "house/mc_panel_on.h"

#include "engine/world.h"
#include "services/ads_manager.h"
#include "services/services_process_state.h"

namespace {
constexpr const char* kDelayToMcOn = "delay_to_MC_On";
}

void Mc_Panel_On::on_created() {
  // invoke() finds the method by this name, so it is registered before on_start() runs.
  register_method(kDelayToMcOn, [this] { delay_to_MC_On(); });
}

void Mc_Panel_On::on_start() {
  invoke(kDelayToMcOn, 1.9);
}

void Mc_Panel_On::delay_to_MC_On() {
  if (engine::Object* off = StarsOff.get()) off->set_active(false);
  if (engine::Object* on = MC_On.get()) on->set_active(true);
  world().set_time_scale(0);
  if (AdsManager* ads = ServicesProcessState::of(world()).AdsManager.instance.get())
    ads->ShowNative();
}
