#include "services/app_open_manager.h"

#include "engine/world.h"
#include "platform/ads/ad_mediation.h"
#include "platform/platform_services.h"
#include "progress/process_state.h"

namespace {

platform::AdMediation* sdk_of(engine::World& world) {
  auto* services = world.find_service<platform::PlatformServices>();
  return services ? services->ads : nullptr;
}

}  // namespace

void AppOpenManager::on_created() {
  auto& state = ProcessState::of(world()).AppOpenManager;
  state.Instance = this;
  state.created = true;
}

void AppOpenManager::on_start() {
  if (platform::AdMediation* ads = sdk_of(world())) ads->load_app_open(AppOpenAdUnitId);
}

void AppOpenManager::ShowAdIfReady(engine::World& world) {
  platform::AdMediation* ads = sdk_of(world);
  if (!ads) return;
  if (ads->is_app_open_ready(AppOpenAdUnitId))
    ads->show_app_open(AppOpenAdUnitId);
  else
    ads->load_app_open(AppOpenAdUnitId);
}
