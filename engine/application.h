#pragma once
// What the game asks of the application around it: identity, quitting, links, reachability.
// The shell and platform/ fill in the hand-offs; unset ones do nothing.

#include <functional>
#include <string>

namespace engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalNetwork };

// How the game asks to be held. The desktop window is always landscape; a phone build turns the
// screen to match.
enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

struct Application {
  std::string version = BW_VERSION;
  std::string identifier = "com.brindlewick.game";
  bool quit_requested = false;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  std::function<void(const std::string&)> open_link_handler;
  std::function<Reachability()> reachability_handler;

  void quit() { quit_requested = true; }
  void open_link(const std::string& url) const {
    if (open_link_handler) open_link_handler(url);
  }
  // Tested afresh at each call.
  Reachability reachability() const {
    return reachability_handler ? reachability_handler() : Reachability::NotReachable;
  }
};

}  // namespace engine
