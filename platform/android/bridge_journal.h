#pragma once
// What a bridge has shown: the short notices and the share requests, kept for the shell (which
// draws them) and for the driver and tests (which read them). Safe from any thread: notices are
// shown on the Android UI thread, the shell reads them on the main thread.

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// How long the shell keeps a notice on screen.
inline constexpr std::chrono::seconds kNoticeDuration{2};

struct Notice {
  std::string text;
  std::chrono::steady_clock::time_point shown_at;
  std::thread::id thread;  // the thread that showed it
};

struct ShareRequest {
  std::string subject;
  std::string text;
  std::chrono::steady_clock::time_point requested_at;
};

class BridgeJournal {
 public:
  // Records a notice shown now by the calling thread.
  void add_notice(const std::string& text);
  // Records a share screen asked for now.
  void add_share(const std::string& subject, const std::string& text);

  // Every notice's text, oldest first.
  std::vector<std::string> notices() const;
  std::vector<Notice> notice_records() const;
  // Texts of the notices still on screen at `now` (shown less than kNoticeDuration before).
  std::vector<std::string> visible_notices(std::chrono::steady_clock::time_point now) const;
  std::vector<ShareRequest> shares() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Notice> notices_;
  std::vector<ShareRequest> shares_;
};

}  // namespace platform
