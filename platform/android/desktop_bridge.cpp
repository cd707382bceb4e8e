/*
 * Does everything in the caller's own thread: UI work runs inside the call, notices and shares go
 * to the journal, and store links pass to the opener.
 */
#include "platform/android/desktop_bridge.h"

namespace platform {

DesktopBridge::DesktopBridge(engine::Log& log, LinkOpener& links)
    : log_(log), links_(links), ui_thread_(std::this_thread::get_id()) {}

std::optional<int> DesktopBridge::get_static_int(const std::string&, const std::string&) {
  return std::nullopt;
}

void DesktopBridge::run_on_ui_thread(std::function<void()> work) {
  // No thread switch happens here, so a show_toast inside `work` passes its thread check only if
  // the caller is on the constructing thread.
  if (work) work();
}

void DesktopBridge::show_toast(const std::string& text) {
  if (std::this_thread::get_id() != ui_thread_) {
    log_.write("show_toast called off the UI thread, notice dropped: " + text);
    return;
  }
  journal_.add_notice(text);
}

void DesktopBridge::share(const std::string& subject, const std::string& text) {
  journal_.add_share(subject, text);
}

void DesktopBridge::open_store_link(const std::string& url) {
  links_.open(url);
}

}  // namespace platform
