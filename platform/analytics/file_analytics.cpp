#include "platform/analytics/file_analytics.h"

#include <cerrno>
#include <cstring>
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
      path_(data_dir / "analytics.jsonl") {
  std::error_code ignored;  // a failure here shows up as a failed open just below
  std::filesystem::create_directories(data_dir, ignored);
  // "e": close-on-exec, so links opened with xdg-open do not inherit the file.
  file_ = std::fopen(path_.c_str(), "ae");
  if (!file_) stop_writing("open", errno);
}

FileAnalytics::~FileAnalytics() {
  if (file_) std::fclose(file_);
}

void FileAnalytics::initialize_core(std::function<void(AnalyticsResult)> done) {
  queue_.post([done = std::move(done)] {
    if (done) done(AnalyticsResult{});
  });
}

void FileAnalytics::check_required_consents(std::function<void(ConsentResult)> done) {
  queue_.post([done = std::move(done)] {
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
  if (file_) {
    nlohmann::ordered_json line;
    line["time"] = iso8601_utc(clock_());
    line["name"] = event.name;
    line["params"] = analytics_params_json(event.params);
    std::string text = dump_json_line(line);
    text += '\n';
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
      stop_writing("write", errno);
    }
  }
  events_.push_back(std::move(event));
}

void FileAnalytics::stop_writing(const char* what, int error) {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  log_.write(std::string("analytics: cannot ") + what + " " + path_.string() + ": " +
             (error ? std::strerror(error) : "unknown error") + "; events stay in memory");
}

std::string iso8601_utc(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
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
