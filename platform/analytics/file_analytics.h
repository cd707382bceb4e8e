#pragma once
// The shipped analytics service: every event becomes one JSON line appended to
// `<data-dir>/analytics.jsonl`: {"time":"2024-05-01T12:00:00.123Z","name":N,"params":{P:V}}.
//
// Each line is written at once, in one write, on the calling thread. The file is capped at
// engine::AppendFile::kDefaultLimit, with one older copy (analytics.jsonl.1). An append to a local
// file costs microseconds, far less than a frame, so there is no writer thread: the planned browser
// build wants no thread but the web worker. The file is an engine::AppendFile: a named pipe in
// its place does not block the start, and a line an earlier run left cut off does not swallow
// this run's first event.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/append_file.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/recent_window.h"
#include "platform/analytics/analytics.h"

namespace platform {

class FileAnalytics : public Analytics {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Creates `data_dir` if needed and opens the file for appending. If that fails, one line goes
  // to `log` (a problem line, with the real reason) and events are kept in memory only; start-up
  // still succeeds, since the game must not care where its events end up. An empty `data_dir`
  // keeps them in memory from the start, with no line: the caller has said why. `clock` stamps
  // each line (system time by default).
  FileAnalytics(const std::filesystem::path& data_dir, engine::MainQueue& queue, engine::Log& log,
                Clock clock = {});
  ~FileAnalytics() override;
  FileAnalytics(const FileAnalytics&) = delete;
  FileAnalytics& operator=(const FileAnalytics&) = delete;

  // Both complete successfully during a later MainQueue::drain; the consent list is empty,
  // the desktop asks the player for nothing.
  void initialize_core(std::function<void(AnalyticsResult)> done) override;
  void check_required_consents(std::function<void(ConsentResult)> done) override;

  // Main thread only. The line is on disk (flushed) when these return, unless writing failed.
  void record_event(const std::string& name, const std::string& param,
                    const AnalyticsValue& value) override;
  void record_named_event(const std::string& name) override;

  // The events of this run kept in memory, oldest first, whether or not they reached the file:
  // the last kKeptEvents (the file has the rest).
  static constexpr std::size_t kKeptEvents = 4096;
  const engine::RecentWindow<AnalyticsEvent>& events() const { return events_; }
  // For tests: keep at most `events` from now on.
  void set_kept_events(std::size_t events) { events_.set_keep(events); }
  // False once opening or a write has failed: from then on events stay in memory only.
  bool writing() const { return file_.is_open(); }
  // Empties the file and removes its older copy, to give the disk space to the player's progress
  // (engine::AppendFile::drop). Returns how many bytes that freed.
  std::uint64_t drop_file();
  const std::filesystem::path& path() const { return path_; }

 private:
  void record(AnalyticsEvent event);
  void stop_writing(const std::string& what, const std::string& why);

  engine::MainQueue& queue_;
  engine::Log& log_;
  Clock clock_;
  std::filesystem::path path_;
  engine::AppendFile file_;
  engine::RecentWindow<AnalyticsEvent> events_{kKeptEvents};
};

// One line of the file for `event` recorded at `t`, without the line break.
std::string analytics_line(const AnalyticsEvent& event, std::chrono::system_clock::time_point t);

// ISO-8601 UTC with milliseconds, e.g. "2024-05-01T12:00:00.123Z".
std::string iso8601_utc(std::chrono::system_clock::time_point t);

}  // namespace platform
