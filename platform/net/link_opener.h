#pragma once
// Opening a link in the desktop's handler for it. Only web pages and the store's own scheme are
// let through; a store link is turned into the store's public web page, since a desktop has no
// store app to take it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"

namespace platform {

struct OpenedLink {
  std::string url;     // as the game asked for it
  std::string target;  // what the desktop opens: the same web address, or the store's web page

  bool operator==(const OpenedLink&) const = default;
};

class LinkOpener {
 public:
  // The store's web pages: its details pages are kStoreWebPage + "/apps/details?id=" + an app id.
  static constexpr const char* kStoreWebPage = "https://play.google.com/store";

  // Starts a program from an argument vector; false with `error` set if it could not start.
  using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

  // Launching starts disabled (headless); `launcher` is launch_detached unless a test swaps it.
  // `handler` is what links are handed to: the first item of the launcher's argument vector and
  // the name in the log line when it cannot start (the browser's is its new tab).
  explicit LinkOpener(engine::Log& log, Launcher launcher = {}, std::string handler = "xdg-open");

  // Window mode turns this on: accepted links are then handed to the handler (`xdg-open`).
  void set_launch_enabled(bool on) { launch_enabled_ = on; }
  bool launch_enabled() const { return launch_enabled_; }

  // Main thread only. Accepts http://, https:// (with a host) and the store's market://details
  // and market://search links; records every accepted link and, if launching is enabled, starts
  // `xdg-open TARGET` without waiting for it. Anything else is refused with one log line.
  // Returns whether the link was accepted.
  bool open(const std::string& url);

  // Every accepted link, oldest first (also in headless runs, where nothing is launched).
  const std::vector<OpenedLink>& opened() const { return opened_; }

  // The address the desktop would open for `url`, or nullopt if `url` is refused.
  // "market://details?id=X" becomes the store's web page ".../store/apps/details?id=X",
  // "market://search?q=Y" its search page ".../store/search?q=Y". A link must read as what it
  // opens, so these are refused too: user information before a web link's host ("user@"),
  // text that is not UTF-8 or holds a space, control, bidirectional or other invisible format
  // character, and a store details link (either form) whose "id" is not an application
  // identifier (letters, digits, '_' and '.').
  static std::optional<std::string> desktop_target(const std::string& url);

 private:
  engine::Log& log_;
  Launcher launcher_;
  std::string handler_;
  bool launch_enabled_ = false;
  std::vector<OpenedLink> opened_;
};

}  // namespace platform
