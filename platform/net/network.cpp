#include "platform/net/network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <utility>

namespace platform {

std::string to_string(Reachability r) {
  switch (r) {
    case Reachability::NotReachable:
      return "NotReachable";
    case Reachability::ViaCarrier:
      return "ViaCarrier";
    case Reachability::ViaLocalNetwork:
      return "ViaLocalNetwork";
  }
  return "NotReachable";
}

Reachability reachability_of(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK) || !i->ifa_addr) continue;
    // A link-layer entry alone (an interface up but never given an address) reaches nothing.
    const int family = i->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6) return Reachability::ViaLocalNetwork;
  }
  return Reachability::NotReachable;
}

Reachability desktop_reachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::NotReachable;
  const Reachability r = reachability_of(list);
  freeifaddrs(list);
  return r;
}

Network::Network(Probe probe) : probe_(probe ? std::move(probe) : Probe(desktop_reachability)) {}

Reachability Network::reachability() const {
  if (auto o = override_value()) return *o;
  return probe_();
}

bool Network::is_online() const {
  const Reachability r = reachability();
  return r == Reachability::ViaCarrier || r == Reachability::ViaLocalNetwork;
}

void Network::set_override(std::optional<Reachability> r) {
  override_.store(r ? static_cast<int>(*r) : -1);
}

std::optional<Reachability> Network::override_value() const {
  const int v = override_.load();
  if (v < 0) return std::nullopt;
  return static_cast<Reachability>(v);
}

}  // namespace platform
