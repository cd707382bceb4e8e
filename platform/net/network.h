#pragma once
// Whether the internet can be reached, asked afresh at every call: the game's "online" checks
// must see a cable pulled a second ago.

#include <atomic>
#include <functional>
#include <optional>
#include <string>

struct ifaddrs;

namespace platform {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalNetwork };

// "NotReachable", "ViaCarrier", "ViaLocalNetwork".
std::string to_string(Reachability r);

// The desktop rule over an interface list (as getifaddrs returns it): a local network when some
// interface is up, is not loopback and has an IPv4 or IPv6 address; otherwise not reachable.
// A desktop never reports a carrier.
Reachability reachability_of(const ifaddrs* list);

// The system's own answer, right now. On the desktop: reachability_of over the machine's
// interfaces, NotReachable if they cannot be read. In the browser: its online flag (offline is
// NotReachable; online is ViaCarrier when the browser says the connection is cellular, else
// ViaLocalNetwork).
Reachability system_reachability();

class Network {
 public:
  using Probe = std::function<Reachability()>;

  // `probe` answers when no override is set; the system's own answer by default.
  explicit Network(Probe probe = system_reachability);

  // The override if one is set, else a fresh probe. Safe from any thread.
  Reachability reachability() const;
  // Carrier or local network.
  bool is_online() const;

  // Set by --offline and the driver's `online` / `offline`; nullopt returns to the probe.
  // Safe from any thread.
  void set_override(std::optional<Reachability> r);
  std::optional<Reachability> override_value() const;

 private:
  Probe probe_;
  // -1: no override, else the Reachability value; atomic so a worker may ask too.
  std::atomic<int> override_{-1};
};

}  // namespace platform
