/*
 * Answers reachability from an override if one is set, else from the probe. The override is held
 * as a single atomic int, so setting and reading it need no lock.
 */
#include "platform/net/network.h"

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

Network::Network(Probe probe) : probe_(probe ? std::move(probe) : Probe(system_reachability)) {}

Reachability Network::reachability() const {
  if (auto o = override_value()) return *o;
  return probe_();
}

bool Network::is_online() const {
  const Reachability r = reachability();
  return r == Reachability::ViaCarrier || r == Reachability::ViaLocalNetwork;
}

void Network::set_override(std::optional<Reachability> r) {
  // The enumerators start at 0, which leaves -1 free to mark no override.
  override_.store(r ? static_cast<int>(*r) : -1);
}

std::optional<Reachability> Network::override_value() const {
  // Loaded once, so the test and the cast see the same value.
  const int v = override_.load();
  if (v < 0) return std::nullopt;
  return static_cast<Reachability>(v);
}

}  // namespace platform
