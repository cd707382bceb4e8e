#pragma once
// JSON pieces shared by the analytics recorders. Internal: include from .cpp files only, it
// brings the whole JSON library with it.

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/analytics/analytics.h"

namespace platform {

inline nlohmann::ordered_json analytics_params_json(
    const std::map<std::string, AnalyticsValue>& params) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, value] : params) {
    std::visit([&out, &key = key](const auto& v) { out[key] = v; }, value);
  }
  return out;
}

// Compact, one line. Bytes that are not UTF-8 become U+FFFD instead of throwing: an event name
// from scene data must never take the game down.
inline std::string dump_json_line(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform
