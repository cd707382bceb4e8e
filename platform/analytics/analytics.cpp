/*
 * Formats an event as one JSON line; the ordered JSON type keeps name ahead of params.
 */
#include "platform/analytics/analytics.h"

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics_json.h"

namespace platform {

std::string analytics_event_json(const AnalyticsEvent& event) {
  nlohmann::ordered_json line;
  line["name"] = event.name;
  line["params"] = analytics_params_json(event.params);
  return dump_json_line(line);
}

}  // namespace platform
