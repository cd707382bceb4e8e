/*
 * Stores events straight into a vector and answers the two start-up calls through the main queue.
 * The outcome is settled when a call is made: the failure or consent list of that moment is copied
 * into a result, which then travels with the posted task.
 */
#include "platform/analytics/memory_analytics.h"

#include <utility>

namespace platform {

MemoryAnalytics::MemoryAnalytics(engine::MainQueue& queue) : queue_(queue) {}

void MemoryAnalytics::initialize_core(std::function<void(AnalyticsResult)> done) {
  ++initialize_calls_;
  // A set_initialize_failure made before the posted task runs affects only later calls.
  AnalyticsResult result{initialize_failure_};
  // The task owns copies of everything it needs, so it is safe after this object is gone.
  queue_.post([done = std::move(done), result = std::move(result)] {
    if (done) done(result);
  });
}

void MemoryAnalytics::check_required_consents(std::function<void(ConsentResult)> done) {
  ++consent_check_calls_;
  ConsentResult result;
  // A set failure wins over a set list: the result then carries the failure and leaves its
  // consents as default-built.
  if (consent_failure_) {
    result.failure = consent_failure_;
  } else {
    result.consents = consents_;
  }
  queue_.post([done = std::move(done), result = std::move(result)] {
    if (done) done(result);
  });
}

void MemoryAnalytics::record_event(const std::string& name, const std::string& param,
                                   const AnalyticsValue& value) {
  events_.push_back(AnalyticsEvent{name, {{param, value}}});
}

void MemoryAnalytics::record_named_event(const std::string& name) {
  events_.push_back(AnalyticsEvent{name, {}});
}

void MemoryAnalytics::set_initialize_failure(std::optional<AnalyticsFailure> failure) {
  initialize_failure_ = std::move(failure);
}

void MemoryAnalytics::set_consent_failure(std::optional<AnalyticsFailure> failure) {
  consent_failure_ = std::move(failure);
}

void MemoryAnalytics::set_consents(std::vector<std::string> consents) {
  consents_ = std::move(consents);
}

}  // namespace platform
