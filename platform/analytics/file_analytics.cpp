#include "platform/analytics/file_analytics.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/analytics/analytics_json.h"

namespace platform {

FileAnalytics::FileAnalytics(const std::filesystem::path& data_dir, engine::MainQueue& queue,
                             engine::Log& log, Clock clock)
    : queue_(queue),
      log_(log),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      path_(data_dir.empty() ? std::filesystem::path() : data_dir / "analytics.jsonl") {
  if (data_dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  std::string why;
  if (ec) {
    stop_writing("create " + data_dir.string(), ec.message());
    return;
  }
  const bool opened = file_.open(path_, why);
  const std::filesystem::path moved = file_.moved_link();
  if (!moved.empty()) {
    log_.write_problem("analytics: " + path_.string() + " was a symbolic link; moved it to " +
                       moved.string() + (opened ? " and started a new file" : ""));
  }
  if (!opened) stop_writing("open " + path_.string(), why);
}

FileAnalytics::~FileAnalytics() = default;

void FileAnalytics::initialize_core(std::function<void(AnalyticsResult)> done) {
  queue_.post([done = std::move(done)] {
    if (done) done(AnalyticsResult{});
  });
}

void FileAnalytics::check_required_consents(std::function<void(ConsentResult)> done) {
  queue_.post([done = std::move(done)] {
    // A default result has no failure and an empty list: the check succeeded and no consent is
    // required.
    if (done) done(ConsentResult{});
  });
}

void FileAnalytics::record_event(const std::string& name, const std::string& param,
                                 const AnalyticsValue& value) {
  record(AnalyticsEvent{name, {{param, value}}});
}

void FileAnalytics::record_named_event(const std::string& name) {
  record(AnalyticsEvent{name, {}});
}

void FileAnalytics::record(AnalyticsEvent event) {
  if (file_.is_open()) {
    std::string why;
    if (!file_.append_line(analytics_line(event, clock_()), why))
      stop_writing("write " + path_.string(), why);
  }
  // Comes last because the move gives the event away while the line above still reads it. It also
  // runs after a failed write, so memory misses nothing.
  events_.push_back(std::move(event));
}

std::uint64_t FileAnalytics::drop_file() {
  return file_.drop();
}

void FileAnalytics::stop_writing(const std::string& what, const std::string& why) {
  file_.close();
  log_.write_problem("analytics: cannot " + what + ": " + why + "; events stay in memory");
}

std::string analytics_line(const AnalyticsEvent& event, std::chrono::system_clock::time_point t) {
  nlohmann::ordered_json line;
  line["time"] = iso8601_utc(t);
  line["name"] = event.name;
  line["params"] = analytics_params_json(event.params);
  return dump_json_line(line);
}

std::string iso8601_utc(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // Rounds down rather than towards zero, which keeps the millisecond part within 0..999 before
  // 1970 too: -1 ms becomes second -1 plus 999 ms, printed as 1969-12-31T23:59:59.999Z.
  const auto ms = floor<milliseconds>(t.time_since_epoch());
  const auto secs = floor<seconds>(ms);
  const std::time_t tt = static_cast<std::time_t>(secs.count());
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[64];
  const auto rest = static_cast<int>((ms - secs).count());
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, rest);
  return buf;
}

}  // namespace platform
