#pragma once
// The bridge on a plain desktop: not Android, so no Android field can be read. Notices and
// share requests show nothing but are recorded; store links go to the link opener.

#include <thread>

#include "engine/log.h"
#include "platform/android/android_bridge.h"
#include "platform/net/link_opener.h"

namespace platform {

class DesktopBridge : public AndroidBridge {
 public:
  // The constructing thread (the main thread) counts as the UI thread. `log` and `links` must
  // outlive the bridge.
  DesktopBridge(engine::Log& log, LinkOpener& links);

  bool is_android() const override { return false; }
  // Always nullopt.
  std::optional<int> get_static_int(const std::string& class_name,
                                    const std::string& field) override;
  // Runs `work` at once on the calling thread: the desktop's UI thread is the main thread.
  void run_on_ui_thread(std::function<void()> work) override;
  void show_toast(const std::string& text) override;
  void share(const std::string& subject, const std::string& text) override;
  void open_store_link(const std::string& url) override;
  const BridgeJournal& journal() const override { return journal_; }

 private:
  engine::Log& log_;
  LinkOpener& links_;
  std::thread::id ui_thread_;
  BridgeJournal journal_;
};

}  // namespace platform
