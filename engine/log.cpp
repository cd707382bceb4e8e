#include "engine/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::write(const std::string& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
  if (echo_stderr_) std::fprintf(stderr, "%s\n", line.c_str());
  for (auto& s : sinks_) s(line);
}

std::vector<std::string> Log::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::size_t Log::size() const {
  std::lock_guard lock(mutex_);
  return lines_.size();
}

bool Log::contains(const std::string& line) const {
  std::lock_guard lock(mutex_);
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::vector<std::string> Log::since(std::size_t from) const {
  std::lock_guard lock(mutex_);
  if (from >= lines_.size()) return {};
  return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
}

void Log::add_sink(Sink sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void Log::set_echo_stderr(bool on) {
  std::lock_guard lock(mutex_);
  echo_stderr_ = on;
}

}  // namespace engine
