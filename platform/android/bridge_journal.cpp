/*
 * Appends notices and share requests to two lists behind one mutex. Readers get copies made under
 * the lock, so none of them holds a reference into a vector that another thread may be growing.
 */
#include "platform/android/bridge_journal.h"

namespace platform {

void BridgeJournal::add_notice(const std::string& text) {
  // Built before the lock is taken, which keeps the text copy out of the locked section.
  Notice n{text, std::chrono::steady_clock::now(), std::this_thread::get_id()};
  std::lock_guard lock(mutex_);
  notices_.push_back(std::move(n));
}

void BridgeJournal::add_share(const std::string& subject, const std::string& text) {
  ShareRequest s{subject, text, std::chrono::steady_clock::now()};
  std::lock_guard lock(mutex_);
  shares_.push_back(std::move(s));
}

std::vector<std::string> BridgeJournal::notices() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(notices_.size());
  for (const auto& n : notices_) out.push_back(n.text);
  return out;
}

std::vector<Notice> BridgeJournal::notice_records() const {
  std::lock_guard lock(mutex_);
  return notices_;
}

std::vector<std::string> BridgeJournal::visible_notices(
    std::chrono::steady_clock::time_point now) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& n : notices_) {
    // Shown at 10.0 s, a notice is listed at 11.9 s but not at 12.0 s.
    if (n.shown_at <= now && now - n.shown_at < kNoticeDuration) out.push_back(n.text);
  }
  return out;
}

std::vector<ShareRequest> BridgeJournal::shares() const {
  std::lock_guard lock(mutex_);
  return shares_;
}

}  // namespace platform
