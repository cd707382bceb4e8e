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
  return {lines_.begin(), lines_.end()};
}

std::size_t Log::size() const {
  std::lock_guard lock(mutex_);
  return lines_.total();
}

bool Log::contains(const std::string& line) const {
  std::lock_guard lock(mutex_);
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::vector<std::string> Log::since(std::size_t from, std::size_t* missed) const {
  std::lock_guard lock(mutex_);
  if (missed) *missed = lines_.first() > from ? lines_.first() - from : 0;
  return {lines_.from(from), lines_.end()};
}

std::size_t Log::dropped() const {
  std::lock_guard lock(mutex_);
  return lines_.first();
}

void Log::set_kept_lines(std::size_t lines) {
  std::lock_guard lock(mutex_);
  lines_.set_keep(lines);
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

std::string clipped(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t cut = max_bytes;
  // Back to the start of a UTF-8 sequence: its continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace engine
