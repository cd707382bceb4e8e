#include "services/init_with_default.h"

#include <memory>
#include <optional>

#include "engine/world.h"
#include "platform/analytics/analytics.h"
#include "platform/platform_services.h"
#include "progress/progress_store.h"

namespace {

platform::Analytics* analytics_of(engine::World& world) {
  auto* services = world.find_service<platform::PlatformServices>();
  return services ? services->analytics : nullptr;
}

}  // namespace

void InitWithDefault::on_start() {
  start_if_accepted();
}

void InitWithDefault::on_frame() {
  if (!started_) start_if_accepted();
}

void InitWithDefault::start_if_accepted() {
  if (!ProgressStore::policy_accepted(world().settings())) return;
  started_ = true;
  start_routine(start_up(), "InitWithDefault");
}

engine::Routine InitWithDefault::start_up() {
  platform::Analytics* analytics = analytics_of(world());
  if (!analytics) co_return;

  // The answers land in shared slots: if this object goes first, a late answer writes into a
  // slot nobody reads instead of into a freed routine.
  auto core = std::make_shared<std::optional<platform::AnalyticsResult>>();
  analytics->initialize_core([core](platform::AnalyticsResult r) { *core = std::move(r); });
  // The wait's condition captures a plain pointer: g++ 12 destroys a lambda temporary of a
  // co_await expression twice, which would drop the shared slot early.
  co_await engine::wait_until([slot = core.get()] { return slot->has_value(); });
  if (!(*core)->ok()) {
    report(*(*core)->failure);
    co_return;
  }

  // Asked again: the service may have been swapped while we waited.
  analytics = analytics_of(world());
  if (!analytics) co_return;
  auto consents = std::make_shared<std::optional<platform::ConsentResult>>();
  analytics->check_required_consents(
      [consents](platform::ConsentResult r) { *consents = std::move(r); });
  co_await engine::wait_until([slot = consents.get()] { return slot->has_value(); });
  if (!(*consents)->ok()) report(*(*consents)->failure);
}

void InitWithDefault::report(const platform::AnalyticsFailure& failure) {
  if (failure.kind == platform::AnalyticsError::ConsentCheck) {
    log(failure.message.empty() ? "Analytics consent check failed" : failure.message);
  } else {
    log("Analytics start-up failed: " +
        (failure.message.empty() ? std::string("unknown error") : failure.message));
  }
}
