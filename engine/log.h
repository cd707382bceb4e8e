#pragma once
// The engine's diagnostic log: plain text lines, exactly as the game writes them.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/recent_window.h"

namespace engine {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  // Appends one line. Safe from any thread (the Android UI thread writes too); sinks run on the
  // writing thread, under the log's lock, so they must not write to the log themselves.
  void write(const std::string& line);
  // A line about a problem whoever runs the game must hear of even without a window (storage
  // that fails, progress that had to start from defaults): written as write() does, and also to
  // stderr when set_echo_problems is on and the log does not echo every line there already, so
  // it is said exactly once in every mode.
  void write_problem(const std::string& line);

  // The lines kept in memory, for tests and the automation driver: the last kKeptLines written
  // (the log file in the data dir has every line), oldest first.
  static constexpr std::size_t kKeptLines = 4096;
  std::vector<std::string> lines() const;
  // How many lines were written in all, kept or not.
  std::size_t size() const;
  // Whether a kept line is exactly `line`.
  bool contains(const std::string& line) const;
  // The kept lines written since index `from` (an earlier size()); `missed` (if given) is set to
  // how many lines after `from` are no longer kept.
  std::vector<std::string> since(std::size_t from, std::size_t* missed = nullptr) const;
  // How many of the lines written are no longer kept.
  std::size_t dropped() const;
  // For tests: keep at most `lines` lines from now on.
  void set_kept_lines(std::size_t lines);

  // A sink receives every line after it was added: stderr in a window, a file in the data dir.
  void add_sink(Sink sink);
  // Every line to stderr (a window), or only the problems (the game without one). Lines reach
  // stderr through printable(), one line each.
  void set_echo_stderr(bool on);
  void set_echo_problems(bool on);

 private:
  void append(const std::string& line, bool problem);

  mutable std::mutex mutex_;
  RecentWindow<std::string> lines_{kKeptLines};
  std::vector<Sink> sinks_;
  bool echo_stderr_ = false;
  bool echo_problems_ = false;
};

// `text` with every control byte (below 0x20, and 0x7F) written as \xNN, so it prints as one
// line that cannot move the cursor or recolour a terminal. Other bytes, UTF-8 included, stay.
std::string printable(std::string_view text);

// `text` cut to at most `max_bytes`, never inside a UTF-8 sequence, with "... (N bytes)" after it
// when it was longer: what an error line echoes of outside input (an option, a script line)
// stays a line a person can read, however long the input.
std::string clipped(std::string_view text, std::size_t max_bytes);

}  // namespace engine
