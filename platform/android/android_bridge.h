#pragma once
// The game's bridge to the Android system: the API level, the short notice, the share screen
// and store links. DesktopBridge is the plain desktop (not Android); EmulatedAndroid plays a
// device for `--android LEVEL`.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/bridge_journal.h"

namespace platform {

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;

  virtual bool is_android() const = 0;

  // A static int field of an Android class, e.g. ("android.os.Build$VERSION", "SDK_INT") for
  // the API level. nullopt when it cannot be read: not Android, or no such class or field.
  virtual std::optional<int> get_static_int(const std::string& class_name,
                                            const std::string& field) = 0;

  // Hands `work` to the Android UI thread; it runs there later (or at once, if the caller is
  // already on that thread). Call from the main thread.
  virtual void run_on_ui_thread(std::function<void()> work) = 0;

  // Shows a short notice. UI thread only: called from any other thread it logs a line and shows
  // nothing, as the device refuses it.
  virtual void show_toast(const std::string& text) = 0;

  // Opens the system's share screen for plain text. Main thread.
  virtual void share(const std::string& subject, const std::string& text) = 0;

  // Opens a store link (the store's own scheme, or its web page). Main thread.
  virtual void open_store_link(const std::string& url) = 0;

  // What this bridge has shown, for the shell, the driver and tests.
  virtual const BridgeJournal& journal() const = 0;
  std::vector<std::string> notices() const { return journal().notices(); }
  std::vector<ShareRequest> shares() const { return journal().shares(); }
};

}  // namespace platform
