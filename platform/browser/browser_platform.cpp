#include "platform/browser/browser_platform.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, bw_browser_online, (), {
  if (typeof navigator === "undefined" || navigator.onLine === false) return 0;
  const c = navigator.connection;
  return c && c.type === "cellular" ? 1 : 2;
});

// The page opens no window but for a player's tap: the game handles a tap in the frame after it,
// well inside the browser's allowance for a tap to open a tab.
EM_JS(int, bw_browser_open_tab, (const char* url), {
  const w = window.open(UTF8ToString(url), "_blank");
  if (!w) return 0;
  w.opener = null;
  return 1;
});
// clang-format on

namespace platform {

Reachability system_reachability() {
  switch (bw_browser_online()) {
    case 1:
      return Reachability::ViaCarrier;
    case 2:
      return Reachability::ViaLocalNetwork;
    default:
      return Reachability::NotReachable;
  }
}

bool open_in_new_tab(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "no link";
    return false;
  }
  if (bw_browser_open_tab(argv.back().c_str())) return true;
  error = "the browser blocked it";
  return false;
}

}  // namespace platform
