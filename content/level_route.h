#pragma once
// How the autoplay player wins a level: a list of steps a player takes, written by the content
// that builds the level and played by the solver in app/, which turns each step into the player's
// own inputs (the stick, taps on showing buttons). Objects are named as the driver names them
// (app/object_lookup.h): a path suffix or a name, the first active match first.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/service.h"

namespace content {

struct RouteStep {
  enum class Kind {
    // Walk the character to `target` along the scene's walking graph.
    WalkTo,
    // Tap the button `target` as soon as it shows (an action or make button, a panel's button);
    // when `unless` is set and that object is active, the step is done without a tap.
    Tap,
    // Wait until `target` is active (or, with `active` false, inactive).
    WaitFor,
    // Walk the object `target` along the floor into `towards` by walking into it from behind;
    // when `unless` is set, the step is also done once that object is active (the ball is in:
    // the success burst shows).
    Push,
    // Walk the character into `target`, a volume that may go the moment it is entered (a
    // one-shot volume removes itself, and may take the character out of play with it): done
    // once it has arrived or the volume is gone or switched off.
    WalkInto,
  };
  Kind kind = Kind::WaitFor;
  std::string target;
  std::string unless;   // Tap, Push
  std::string towards;  // Push
  bool active = true;   // WaitFor
  // Seconds of frame time the step may take before the route counts as stuck; 0 for the
  // solver's default.
  double seconds = 0;
};

inline RouteStep walk_to(std::string place) {
  RouteStep s;
  s.kind = RouteStep::Kind::WalkTo;
  s.target = std::move(place);
  return s;
}
inline RouteStep walk_into(std::string volume) {
  RouteStep s;
  s.kind = RouteStep::Kind::WalkInto;
  s.target = std::move(volume);
  return s;
}
inline RouteStep tap(std::string button, std::string unless = {}, double seconds = 0) {
  RouteStep s;
  s.kind = RouteStep::Kind::Tap;
  s.target = std::move(button);
  s.unless = std::move(unless);
  s.seconds = seconds;
  return s;
}
inline RouteStep wait_for(std::string object, double seconds = 0) {
  RouteStep s;
  s.kind = RouteStep::Kind::WaitFor;
  s.target = std::move(object);
  s.seconds = seconds;
  return s;
}
inline RouteStep wait_gone(std::string object, double seconds = 0) {
  RouteStep s = wait_for(std::move(object), seconds);
  s.active = false;
  return s;
}
inline RouteStep push(std::string object, std::string towards, std::string unless = {}) {
  RouteStep s;
  s.kind = RouteStep::Kind::Push;
  s.target = std::move(object);
  s.towards = std::move(towards);
  s.unless = std::move(unless);
  return s;
}

struct LevelRoute {
  std::vector<RouteStep> steps;
  // The steps end with the level won; false for a route that reaches only part of its level.
  bool wins = false;
  // Any of these active means the level is lost (its failure panels): the route stops there.
  std::vector<std::string> lost_when;
};

// The routes of the story's levels by level number; content registers them with the scenes.
class LevelRoutes : public engine::Service {
 public:
  explicit LevelRoutes(engine::World& world) : engine::Service(world) {}
  void set(int level, LevelRoute route) { routes_[level] = std::move(route); }
  // Null when the level has none.
  const LevelRoute* find(int level) const {
    auto it = routes_.find(level);
    return it == routes_.end() ? nullptr : &it->second;
  }
  // Every level with a route, in order.
  std::vector<int> levels() const {
    std::vector<int> out;
    for (const auto& entry : routes_) out.push_back(entry.first);
    return out;
  }

 private:
  std::map<int, LevelRoute> routes_;
};

}  // namespace content
