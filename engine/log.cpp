/*
 * Stores each line in memory, then echoes it to stderr if the flags ask for it, then passes it to
 * the sinks, all in append() under one mutex. Holding the lock throughout gives every output the
 * same line order, and readers get copies that later writes cannot disturb.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::write(const std::string& line) {
  append(line, false);
}

void Log::write_problem(const std::string& line) {
  append(line, true);
}

void Log::append(const std::string& line, bool problem) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
  if (echo_stderr_ || (problem && echo_problems_))
    std::fprintf(stderr, "%s\n", printable(line).c_str());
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

void Log::set_echo_problems(bool on) {
  std::lock_guard lock(mutex_);
  echo_problems_ = on;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned matters: where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the <
  // 0x20 test and be escaped.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace engine
