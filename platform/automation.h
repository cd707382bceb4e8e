#pragma once
// What the automation driver reads and pokes beyond the player's own inputs, filled in by the
// layers that own the data, so the driver in app/ never reaches into game code:
// - the ad network registers an AdAutomation to take `ads fill`, `ad watch|close|click`;
// - game code publishes read-outs of its process-wide state for the driver's `state` line.
// Reach it as `world.service<platform::Automation>()`. In a normal run nobody reads it; it costs
// nothing.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/service.h"

namespace platform {

// The driver's hand on the local ad network's full-screen advertisements. Main thread only.
class AdAutomation {
 public:
  virtual ~AdAutomation() = default;
  // Loads from now on succeed (true) or fail (false).
  virtual void set_fill(bool fill) = 0;
  // A full-screen advertisement (interstitial, rewarded video or app-open) is covering the screen.
  virtual bool showing() const = 0;
  // Lets the showing advertisement run to its end, as if the player had watched all of it (a
  // rewarded video pays), then closes it. The game's clocks stand still while it shows, so no
  // frame needs to run for it.
  virtual void watch_to_end() = 0;
  // Its close button: closes the showing advertisement now, paid or not.
  virtual void close() = 0;
  // A tap on the advertisement itself (a click-through).
  virtual void click() = 0;
};

// One field of a state read-out. A glm::vec3 prints as [x, y, z].
using StateValue = std::variant<bool, int, double, std::string, glm::vec3>;
// A record's fields in declaration order.
using StateFields = std::vector<std::pair<std::string, StateValue>>;

class Automation : public engine::Service {
 public:
  explicit Automation(engine::World& world) : engine::Service(world) {}

  // ---- The ad network. It registers itself when it starts and clears the hook (null) before it
  // goes. The driver's `ads fill` is kept here too, since a script may set it before the ad
  // network exists: the network reads ad_fill() when it registers and follows set_fill after.
  void set_ad_hook(AdAutomation* hook) { ad_hook_ = hook; }
  AdAutomation* ad_hook() const { return ad_hook_; }
  void set_ad_fill(bool fill) {
    ad_fill_ = fill;
    if (ad_hook_) ad_hook_->set_fill(fill);
  }
  // Nothing until a script says otherwise: the network's own fill rate applies.
  std::optional<bool> ad_fill() const { return ad_fill_; }

  // ---- State read-outs by key. The driver's `state` line takes "levelState" as a record and
  // "gameplayCount" as the value of its one field; a missing key prints as {} or 0. Registering a
  // key again replaces its provider.
  static constexpr const char* kLevelState = "levelState";
  static constexpr const char* kGameplayCount = "gameplayCount";
  void provide_state(const std::string& key, std::function<StateFields()> provider) {
    providers_[key] = std::move(provider);
  }
  // The record under `key`, read now; nothing when no provider is registered.
  std::optional<StateFields> read_state(const std::string& key) const {
    auto it = providers_.find(key);
    if (it == providers_.end() || !it->second) return std::nullopt;
    return it->second();
  }

 private:
  AdAutomation* ad_hook_ = nullptr;
  std::optional<bool> ad_fill_;
  std::map<std::string, std::function<StateFields()>> providers_;
};

}  // namespace platform
