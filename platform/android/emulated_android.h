#pragma once
// An Android device played on the desktop (`--android LEVEL`): it reports the given API level,
// and a real second thread stands in for the Android UI thread, so a notice runs off the game's
// thread as it would on a phone. Notices and share requests are recorded for the shell to draw
// (a notice for kNoticeDuration, the share screen as an overlay).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/log.h"
#include "platform/android/android_bridge.h"
#include "platform/net/link_opener.h"

namespace platform {

class EmulatedAndroid : public AndroidBridge {
 public:
  // Starts the UI thread. `log` and `links` must outlive the bridge.
  EmulatedAndroid(int api_level, engine::Log& log, LinkOpener& links);
  // Stops the UI thread: the task running finishes, tasks still queued are dropped unrun.
  ~EmulatedAndroid() override;
  EmulatedAndroid(const EmulatedAndroid&) = delete;
  EmulatedAndroid& operator=(const EmulatedAndroid&) = delete;

  bool is_android() const override { return true; }
  // The API level for "SDK_INT" of "android.os.Build$VERSION"; nullopt for any other field.
  std::optional<int> get_static_int(const std::string& class_name,
                                    const std::string& field) override;
  // Queues `work` for the UI thread (runs it at once if called on the UI thread). Safe from any
  // thread. Tasks run one at a time, in order.
  void run_on_ui_thread(std::function<void()> work) override;
  void show_toast(const std::string& text) override;
  void share(const std::string& subject, const std::string& text) override;
  void open_store_link(const std::string& url) override;
  const BridgeJournal& journal() const override { return journal_; }

  int api_level() const { return api_level_; }
  std::thread::id ui_thread_id() const { return ui_thread_.get_id(); }

  // Blocks until the UI thread has run everything queued so far, so tests and the headless
  // driver see notices deterministically. Returns at once on the UI thread itself.
  void wait_idle();

 private:
  void ui_loop();

  const int api_level_;
  engine::Log& log_;
  LinkOpener& links_;
  BridgeJournal journal_;

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread ui_thread_;  // last: starts once everything above exists
};

}  // namespace platform
