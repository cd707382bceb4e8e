#pragma once
// The engine's diagnostic log: plain text lines, exactly as the game writes them.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  // Appends one line. Safe from any thread (the Android UI thread writes too); sinks run on the
  // writing thread, under the log's lock, so they must not write to the log themselves.
  void write(const std::string& line);

  // Every line written so far, for tests and the automation driver.
  std::vector<std::string> lines() const;
  std::size_t size() const;
  bool contains(const std::string& line) const;
  // Lines written since index `from` (an earlier size()).
  std::vector<std::string> since(std::size_t from) const;

  // A sink receives every line after it was added: stderr in a window, a file in the data dir.
  void add_sink(Sink sink);
  void set_echo_stderr(bool on);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<Sink> sinks_;
  bool echo_stderr_ = false;
};

}  // namespace engine
