/*
 * Decides which links may leave the game, rewrites store links to web addresses and hands the
 * result to a launcher. open() gets its verdict from desktop_target(), which needs no instance,
 * then records the link before any launch.
 */
#include "platform/net/link_opener.h"

#include <cctype>
#include <utility>

#include "engine/web.h"
#include "platform/net/process_launch.h"

namespace platform {

namespace {

// `prefix` must be lower case, since only `s` is lowered. The cast is needed because tolower is
// undefined for negative char values.
bool starts_with_nocase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// Spaces and control bytes have no place in a link, and refusing them keeps log lines and the
// opener's argument one clean token.
bool has_bad_bytes(const std::string& s) {
  for (unsigned char c : s) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

// The value of `key` in a query string "a=1&key=v", if present and not empty.
bool has_query_value(const std::string& query, const std::string& key) {
  std::size_t pos = 0;
  // The last part sets pos to size + 1, which ends the loop; an empty query still gets one pass.
  while (pos <= query.size()) {
    std::size_t end = query.find('&', pos);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(pos, end - pos);
    // For key "id", "id=" is too short to count, "id=a" passes and "grid=5" fails the prefix test.
    if (part.size() > key.size() + 1 && part.compare(0, key.size() + 1, key + "=") == 0) {
      return true;
    }
    pos = end + 1;
  }
  return false;
}

}  // namespace

LinkOpener::LinkOpener(engine::Log& log, Launcher launcher, std::string handler)
    : log_(log),
      launcher_(launcher ? std::move(launcher) : Launcher(launch_detached)),
      handler_(std::move(handler)) {}

std::optional<std::string> LinkOpener::desktop_target(const std::string& url) {
  if (url.empty() || has_bad_bytes(url)) return std::nullopt;
  if (engine::is_web_address(url)) return url;
  if (starts_with_nocase(url, "market://")) {
    const std::string rest = url.substr(9);
    if (rest.compare(0, 8, "details?") == 0 && has_query_value(rest.substr(8), "id")) {
      return std::string(LinkOpener::kStoreWebPage) + "/apps/" + rest;
    }
    if (rest.compare(0, 7, "search?") == 0 && has_query_value(rest.substr(7), "q")) {
      return std::string(LinkOpener::kStoreWebPage) + "/" + rest;
    }
  }
  return std::nullopt;
}

bool LinkOpener::open(const std::string& url) {
  auto target = desktop_target(url);
  if (!target) {
    log_.write("open link refused: \"" + engine::printable(url) + "\"");
    return false;
  }
  opened_.push_back(OpenedLink{url, *target});
  // A failed start is only logged: the link stays recorded and counts as accepted.
  if (launch_enabled_) {
    std::string error;
    if (!launcher_({handler_, *target}, error)) {
      log_.write("open link: cannot start " + handler_ + ": " + error);
    }
  }
  return true;
}

}  // namespace platform
