#pragma once
// An analytics service that keeps every event in memory, in order, for tests and the automation
// driver. Start-up and the consent check succeed unless told to fail.

#include <optional>
#include <string>
#include <vector>

#include "engine/main_queue.h"
#include "platform/analytics/analytics.h"

namespace platform {

class MemoryAnalytics : public Analytics {
 public:
  // Completions are posted to `queue`, which must outlive this object's pending completions
  // (the queue, not this object: a completion still runs after the service is gone).
  explicit MemoryAnalytics(engine::MainQueue& queue);

  void initialize_core(std::function<void(AnalyticsResult)> done) override;
  void check_required_consents(std::function<void(ConsentResult)> done) override;
  void record_event(const std::string& name, const std::string& param,
                    const AnalyticsValue& value) override;
  void record_named_event(const std::string& name) override;

  // Switches, read when a call is made: from then on start-up (or the consent check) fails with
  // that failure; nullopt makes it succeed again.
  void set_initialize_failure(std::optional<AnalyticsFailure> failure);
  void set_consent_failure(std::optional<AnalyticsFailure> failure);
  // The list a successful consent check yields (empty by default).
  void set_consents(std::vector<std::string> consents);

  // Every event recorded so far, oldest first.
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  int initialize_calls() const { return initialize_calls_; }
  int consent_check_calls() const { return consent_check_calls_; }

 private:
  engine::MainQueue& queue_;
  std::optional<AnalyticsFailure> initialize_failure_;
  std::optional<AnalyticsFailure> consent_failure_;
  std::vector<std::string> consents_;
  std::vector<AnalyticsEvent> events_;
  int initialize_calls_ = 0;
  int consent_check_calls_ = 0;
};

}  // namespace platform
