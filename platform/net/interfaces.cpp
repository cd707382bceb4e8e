// Reachability on the desktop: the machine's network interfaces. (The browser's answer is in
// platform/browser/browser_platform.cpp.)

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/net/network.h"

namespace platform {

Reachability reachability_of(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK) || !i->ifa_addr) continue;
    // A link-layer entry alone (an interface up but never given an address) reaches nothing.
    const int family = i->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6) return Reachability::ViaLocalNetwork;
  }
  return Reachability::NotReachable;
}

Reachability system_reachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::NotReachable;
  const Reachability r = reachability_of(list);
  freeifaddrs(list);
  return r;
}

}  // namespace platform
