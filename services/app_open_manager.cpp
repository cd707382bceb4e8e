#include "services/app_open_manager.h"

#include "engine/world.h"
#include "platform/ads/ad_mediation.h"
#include "platform/platform_services.h"
#include "progress/progress_store.h"
#include "services/services_process_state.h"

namespace {

// The SDK, or null when there is none or the player has not accepted the privacy policy.
platform::AdMediation* sdk_of(engine::World& world) {
  if (!ProgressStore::policy_accepted(world.settings())) return nullptr;
  auto* services = world.find_service<platform::PlatformServices>();
  return services ? services->ads : nullptr;
}

}  // namespace

void AppOpenManager::on_created() {
  auto& state = ServicesProcessState::of(world()).AppOpenManager;
  state.Instance = this;
  state.created = true;
}

void AppOpenManager::on_start() {
  load_if_accepted();
}

void AppOpenManager::on_frame() {
  if (!loaded_) load_if_accepted();
}

void AppOpenManager::load_if_accepted() {
  if (!ProgressStore::policy_accepted(world().settings())) return;
  loaded_ = true;
  if (platform::AdMediation* ads = sdk_of(world())) ads->load_app_open(AppOpenAdUnitId);
}

void AppOpenManager::ShowAdIfReady(engine::World& world) {
  platform::AdMediation* ads = sdk_of(world);
  if (!ads) return;
  // When none is ready, this call shows nothing; the load can only serve a later call.
  if (ads->is_app_open_ready(AppOpenAdUnitId))
    ads->show_app_open(AppOpenAdUnitId);
  else
    ads->load_app_open(AppOpenAdUnitId);
}
