/*
 * Checks how platform::Network combines a probe callback with an optional override, and how
 * platform::reachability_of judges a list of interfaces. The first two tests give Network a lambda
 * as its probe, so both the answer and the number of queries are in the test's hands. The last one
 * builds getifaddrs-style lists in memory and passes their head to the rule, so no result depends
 * on the interfaces of the machine running the tests.
 */
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/network.h"

using platform::Reachability;

namespace {

TEST(Network, OverrideWinsOverTheProbeUntilCleared) {
  struct Case {
    Reachability probe;
    std::optional<Reachability> override_value;
    Reachability expected;
    bool online;
  };
  // An override has to win in both directions: a ViaLocalNetwork probe under a NotReachable
  // override reads as offline, and the reverse pair reads as online.
  const Case cases[] = {
      {Reachability::ViaLocalNetwork, std::nullopt, Reachability::ViaLocalNetwork, true},
      {Reachability::NotReachable, std::nullopt, Reachability::NotReachable, false},
      {Reachability::ViaCarrier, std::nullopt, Reachability::ViaCarrier, true},
      {Reachability::ViaLocalNetwork, Reachability::NotReachable, Reachability::NotReachable,
       false},
      {Reachability::NotReachable, Reachability::ViaLocalNetwork, Reachability::ViaLocalNetwork,
       true},
      {Reachability::NotReachable, Reachability::ViaCarrier, Reachability::ViaCarrier, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::to_string(c.probe) + " / " +
                 (c.override_value ? platform::to_string(*c.override_value) : "none"));
    platform::Network net([&] { return c.probe; });
    net.set_override(c.override_value);
    EXPECT_EQ(net.reachability(), c.expected);
    EXPECT_EQ(net.is_online(), c.online);
    EXPECT_EQ(net.override_value(), c.override_value);
    // Clearing must bring the probe's own answer back. In the cases without an override it is a
    // second clearing, which must change nothing.
    net.set_override(std::nullopt);
    EXPECT_EQ(net.reachability(), c.probe);
  }
}

TEST(Network, AsksAfreshAtEveryCall) {
  Reachability now = Reachability::ViaLocalNetwork;
  int probes = 0;
  // Captured by reference, so a later change of `now` is what the next probe returns.
  platform::Network net([&] {
    ++probes;
    return now;
  });
  EXPECT_TRUE(net.is_online());
  now = Reachability::NotReachable;  // the cable is pulled
  EXPECT_FALSE(net.is_online());
  EXPECT_EQ(net.reachability(), Reachability::NotReachable);
  // Two is_online calls and one reachability call cost one probe each; a cached answer would leave
  // the count lower.
  EXPECT_EQ(probes, 3);
  // While overridden the machine is not asked at all.
  net.set_override(Reachability::ViaLocalNetwork);
  EXPECT_TRUE(net.is_online());
  EXPECT_EQ(probes, 3);
}

// A hand-built interface list, as getifaddrs would return it.
class InterfaceList {
 public:
  void add(const char* name, unsigned flags, std::optional<int> family) {
    entries_.push_back(Entry{});
    Entry& e = entries_.back();
    e.name = name;
    e.ifa.ifa_flags = flags;
    e.has_addr = family.has_value();
    // Without a family the address stays zeroed, and head() leaves the entry's address pointer
    // null.
    if (family) e.addr.ss_family = static_cast<sa_family_t>(*family);
  }
  // Links are made here, once the list stops growing and moving.
  const ifaddrs* head() {
    // The links point into the vector's own elements, so an add() after this may reallocate and
    // leave them dangling; call head() again after adding.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      entries_[i].ifa.ifa_name = entries_[i].name.data();
      entries_[i].ifa.ifa_addr =
          entries_[i].has_addr ? reinterpret_cast<sockaddr*>(&entries_[i].addr) : nullptr;
      entries_[i].ifa.ifa_next = i + 1 < entries_.size() ? &entries_[i + 1].ifa : nullptr;
    }
    return entries_.empty() ? nullptr : &entries_[0].ifa;
  }

 private:
  struct Entry {
    std::string name;
    ifaddrs ifa{};
    sockaddr_storage addr{};
    bool has_addr = false;
  };
  std::vector<Entry> entries_;
};

TEST(Network, DesktopRuleNeedsAnUpNonLoopbackInterfaceWithAnAddress) {
  struct Iface {
    const char* name;
    unsigned flags;
    std::optional<int> family;
  };
  struct Case {
    const char* label;
    std::vector<Iface> ifaces;
    Reachability expected;
  };
  const unsigned up = IFF_UP | IFF_RUNNING;
  const unsigned lo = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
  // In the last case three entries fail for three different reasons: lo is loopback, eth0 is down,
  // and eth1 has only a link-layer address. The result therefore rests on wlan0 alone.
  const Case cases[] = {
      {"no interfaces", {}, Reachability::NotReachable},
      {"loopback only", {{"lo", lo, AF_INET}, {"lo", lo, AF_INET6}}, Reachability::NotReachable},
      {"ethernet up, ipv4",
       {{"lo", lo, AF_INET}, {"eth0", up, AF_INET}},
       Reachability::ViaLocalNetwork},
      {"wifi up, ipv6 only", {{"wlan0", up, AF_INET6}}, Reachability::ViaLocalNetwork},
      {"ethernet down", {{"eth0", 0, AF_INET}}, Reachability::NotReachable},
      {"up with no address", {{"eth0", up, std::nullopt}}, Reachability::NotReachable},
      {"up with a link-layer entry only", {{"eth0", up, AF_PACKET}}, Reachability::NotReachable},
      {"one of several is enough",
       {{"lo", lo, AF_INET}, {"eth0", 0, AF_INET}, {"eth1", up, AF_PACKET}, {"wlan0", up, AF_INET}},
       Reachability::ViaLocalNetwork},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    InterfaceList list;
    for (const auto& i : c.ifaces) list.add(i.name, i.flags, i.family);
    EXPECT_EQ(platform::reachability_of(list.head()), c.expected);
  }
}

}  // namespace
