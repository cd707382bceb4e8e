#pragma once
// The browser's side of the platform services that have a desktop counterpart in platform/net:
// where an accepted link goes. (Whether the internet can be reached is Network's own
// system_reachability, whose browser half is in the .cpp file.)

#include <string>
#include <vector>

#include "platform/net/network.h"

namespace platform {

// A LinkOpener::Launcher for the browser: opens the link (the last item of `argv`, after the
// handler's name) in a new tab, cut off from the game's page (no opener). False, with `error`,
// when the browser blocks the new tab.
bool open_in_new_tab(const std::vector<std::string>& argv, std::string& error);

}  // namespace platform
