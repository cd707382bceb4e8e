#pragma once
// The analytics service as the game sees it: a core start-up and a consent check, both
// asynchronous, and two ways to record an event. Implementations: FileAnalytics (shipped) and
// MemoryAnalytics (tests, driver).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

enum class AnalyticsError {
  ConsentCheck,  // the service's own consent-check error; the game logs it and goes on
  Other,         // anything else; left to the engine's log
};

struct AnalyticsFailure {
  AnalyticsError kind = AnalyticsError::Other;
  std::string message;
};

// Outcome of initialize_core: no failure means the core is up.
struct AnalyticsResult {
  std::optional<AnalyticsFailure> failure;
  bool ok() const { return !failure.has_value(); }
};

// Outcome of check_required_consents: the consent identifiers, or a failure (then no list).
struct ConsentResult {
  std::vector<std::string> consents;
  std::optional<AnalyticsFailure> failure;
  bool ok() const { return !failure.has_value(); }
};

// The game sends parameters as signed 32-bit integers or as text, nothing else.
using AnalyticsValue = std::variant<int, std::string>;

// One recorded event. A named event has no parameters; a parameter event has exactly one, but
// the service takes a map.
struct AnalyticsEvent {
  std::string name;
  std::map<std::string, AnalyticsValue> params;

  bool operator==(const AnalyticsEvent&) const = default;
};

// `{"name":N,"params":{P:V}}` on one line (empty params for a named event): the form the
// automation driver prints. Never throws; invalid UTF-8 in a name is replaced, not rejected.
std::string analytics_event_json(const AnalyticsEvent& event);

class Analytics {
 public:
  virtual ~Analytics() = default;

  // Starts the service core. `done` runs exactly once, on the main thread, during a later
  // MainQueue::drain, never inside this call.
  virtual void initialize_core(std::function<void(AnalyticsResult)> done) = 0;

  // Asks which consents the service requires. `done` runs exactly once, on the main thread,
  // during a later MainQueue::drain, never inside this call. A failure carries either
  // AnalyticsError::ConsentCheck or AnalyticsError::Other with a message.
  virtual void check_required_consents(std::function<void(ConsentResult)> done) = 0;

  // Records an event with one parameter at once, whether or not start-up has completed.
  // Main thread only.
  virtual void record_event(const std::string& name, const std::string& param,
                            const AnalyticsValue& value) = 0;

  // Records an event with a name only, at once, whether or not start-up has completed.
  // Main thread only.
  virtual void record_named_event(const std::string& name) = 0;
};

}  // namespace platform
