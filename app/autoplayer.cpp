#include "app/autoplayer.h"

#include <cmath>
#include <cstdio>

#include "app/object_lookup.h"
#include "app/route_solver.h"
#include "content/level_route.h"
#include "content/nav_graph.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/ads/local_ad_network.h"
#include "platform/automation.h"
#include "platform/joystick/cross_platform_input.h"

namespace app {

namespace {

constexpr float kPi = 3.14159265358979f;

std::string floor_point(glm::vec3 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.z);
  return buf;
}

// Height is left out, so a point above or below the character counts as reached once it is near on
// the floor.
float floor_distance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Keeps the target as a Ref, so that a target destroyed during the walk is noticed, and its name
// as a copy, so that the failure message can still give it.
class WalkTask : public PlayTask {
 public:
  WalkTask(Autoplayer& player, engine::Object& target, Steering steering)
      : player_(player), target_(target), name_(target.name()), steering_(steering) {}

  State step(std::string& why) override {
    engine::Object* me = player_.player();
    engine::Object* target = target_.get();
    if (!me || !target) {
      why = !me ? "no player character in the scene" : name_ + " is gone";
      return finish(State::Failed);
    }
    const glm::vec3 here = me->position();
    const glm::vec3 there = target->position();
    if (floor_distance(here, there) <= steering_.arrive_radius) return finish(State::Done);

    // Farther in one frame than anyone walks: carried over, so the old way no longer fits.
    if (planned_ && floor_distance(here, last_) > kJump) planned_ = false;
    last_ = here;
    if (!planned_) plan(*me, there);
    // The last waypoint is the target itself, which may move (a ball, the cat).
    route_.back() = there;
    // Skips every waypoint already within reach, but stops at the last one: next_ stays a valid
    // index, and only arrive_radius, tested above, ends the walk.
    while (next_ + 1 < route_.size() &&
           floor_distance(here, route_[next_]) <= steering_.waypoint_radius)
      ++next_;
    const glm::vec3 goal = route_[next_];

    const double now = player_.world().time().time;
    const float distance = floor_distance(here, goal);
    // Only a gain of more than half a metre on the best distance restarts the stuck clock. From a
    // best of 4.0, 3.6 changes nothing and 3.4 counts; slow progress still adds up, because the
    // best stays at 4.0 until then. A new waypoint starts afresh.
    if (progress_waypoint_ != next_ || distance < best_distance_ - 0.5f) {
      progress_waypoint_ = next_;
      best_distance_ = distance;
      progress_time_ = now;
    } else if (now - progress_time_ > steering_.stuck_seconds) {
      why = "stuck at " + floor_point(here) + " on the way to " + name_;
      return finish(State::Failed);
    }

    player_.set_stick(steer(heading_error_degrees(me->forward(), goal - here), steering_));
    return State::Running;
  }

 private:
  void plan(const engine::Object& me, glm::vec3 there) {
    planned_ = true;
    next_ = 0;
    // An index no route has, so the next comparison in step() sees a new waypoint and drops the
    // best distance of the old route.
    progress_waypoint_ = static_cast<std::size_t>(-1);
    const content::NavGraph* graph = nullptr;
    if (me.scene()) graph = player_.world().service<content::NavGraphs>().find(me.scene()->name());
    // Without a graph the target is the only waypoint. The route must hold at least one point,
    // since step() writes to its back().
    route_ = graph ? graph->route(me.position(), there) : std::vector<glm::vec3>{there};
    progress_time_ = player_.world().time().time;
  }

  // The stick holds its last position until changed, so every end of the walk comes through here;
  // otherwise the character would keep walking.
  State finish(State s) {
    player_.set_stick({0.0f, 0.0f});
    return s;
  }

  Autoplayer& player_;
  engine::Ref<engine::Object> target_;
  std::string name_;
  Steering steering_;
  static constexpr float kJump = 2.0f;
  bool planned_ = false;
  glm::vec3 last_{0.0f};
  std::vector<glm::vec3> route_;
  std::size_t next_ = 0;
  std::size_t progress_waypoint_ = static_cast<std::size_t>(-1);
  float best_distance_ = 0;
  double progress_time_ = 0;
};

}  // namespace

// The difference is wrapped to take the shorter turn: from heading 170 to heading -170 it is -340,
// which becomes 20, a small turn to the right. A vector with almost no floor length has no
// heading, and 0 then means straight on.
float heading_error_degrees(glm::vec3 forward, glm::vec3 to) {
  const glm::vec2 f(forward.x, forward.z);
  const glm::vec2 t(to.x, to.z);
  if (glm::length(f) < 1e-6f || glm::length(t) < 1e-6f) return 0.0f;
  // Heading = atan2(x, z): 0 along +z, growing to the right (+x).
  float d = std::atan2(t.x, t.y) - std::atan2(f.x, f.y);
  while (d > kPi) d -= 2 * kPi;
  while (d < -kPi) d += 2 * kPi;
  return d * 180.0f / kPi;
}

// With the default limits, 40 gives (1, 0), -10 gives (-1, 1) and 5 gives (0, 1).
// turn_on_spot_degrees has to be the larger limit, or turning while walking is never chosen.
glm::vec2 steer(float error_degrees, const Steering& steering) {
  const float side = error_degrees > 0 ? 1.0f : -1.0f;
  const float size = std::fabs(error_degrees);
  if (size > steering.turn_on_spot_degrees) return {side, 0.0f};
  if (size > steering.walk_straight_degrees) return {side, 1.0f};
  return {0.0f, 1.0f};
}

Autoplayer::Autoplayer(engine::World& world) : world_(&world) {}

void Autoplayer::set_stick(glm::vec2 stick) {
  stick_ = stick;
  world_->service<platform::CrossPlatformInput>().set_stick(stick.x, stick.y);
}

void Autoplayer::tap_key(engine::Key key) {
  world_->service<engine::Input>().tap_key(key);
}

namespace {

// Where a finger lands on `button`: the middle of where it is pressed on the screen, in the ad
// network's screen units (the game area is the network's screen).
glm::vec2 finger_on(const engine::UiSystem& ui, const engine::Button& button) {
  const glm::vec2 c = ui.pressable(button.touched()).centre();
  return {c.x * platform::LocalAdNetwork::kScreenWidth,
          c.y * platform::LocalAdNetwork::kScreenHeight};
}

}  // namespace

bool Autoplayer::refused(engine::Button& button, std::string& why) const {
  engine::Object& o = button.object();
  auto& ui = world_->service<engine::UiSystem>();
  const auto* ads = world_->find_service<platform::LocalAdNetwork>();
  const glm::vec2 finger = finger_on(ui, button);
  if (world_->in_background()) {
    why = "the app is in the background";
  } else if (!o.active_in_hierarchy()) {
    why = o.path() + " is not active in the scene";
  } else if (!button.enabled()) {
    why = o.path() + "'s button is disabled";
  } else if (!button.interactable) {
    why = o.path() + " is not interactable";
  } else if (!ui.can_press(button)) {
    why = o.path() + " is not showing";
  } else if (ads && ads->banner_visible() && ads->banner_rect().contains(finger.x, finger.y)) {
    why = o.path() + " is under the banner advertisement";
  } else if (ads && ads->mrec_visible() && ads->mrec_rect().contains(finger.x, finger.y)) {
    why = o.path() + " is under the rectangle advertisement";
  } else {
    return false;
  }
  return true;
}

// True means the press is queued, not that it has happened. The button may be destroyed before the
// queue runs, so the Ref is asked again there and a vanished button is passed over.
bool Autoplayer::tap(engine::Button& button, std::string& why) {
  if (refused(button, why)) return false;
  auto& ui = world_->service<engine::UiSystem>();
  world_->main_queue().post([&ui, b = engine::Ref<engine::Button>(button)] {
    if (engine::Button* live = b.get()) ui.press(*live);
  });
  return true;
}

// Each name gets one lookup, kept from then on, so that later calls can reuse what it remembers.
engine::Object* Autoplayer::find(const std::string& name) const {
  auto it = lookups_.find(name);
  if (it == lookups_.end()) it = lookups_.emplace(name, NamedLookup(name)).first;
  return it->second.find(*world_);
}

bool Autoplayer::tap(const std::string& name, std::string& why) {
  engine::Object* o = find(name);
  auto* button = o ? o->get_component<engine::Button>() : nullptr;
  if (!button) {
    why = o ? name + " has no button" : "no object named " + name;
    return false;
  }
  return tap(*button, why);
}

bool Autoplayer::can_tap(const std::string& name) const {
  engine::Object* o = find(name);
  auto* button = o ? o->get_component<engine::Button>() : nullptr;
  std::string why;
  return button && !refused(*button, why);
}

// Being active does not mean a tap would be taken; can_tap() answers that.
bool Autoplayer::shows(const std::string& name) const {
  engine::Object* o = find(name);
  return o && o->active_in_hierarchy();
}

std::string Autoplayer::text_of(const std::string& name) const {
  engine::Object* o = find(name);
  auto* text = o ? o->get_component<engine::Text>() : nullptr;
  return text ? text->text : std::string();
}

// A rewarded video changes from Counting to Closable once no seconds are left, which is the sign
// for the caller to stop waiting and close it.
Autoplayer::Cover Autoplayer::covered() const {
  const auto* ads = world_->find_service<platform::LocalAdNetwork>();
  if (!ads || !ads->showing()) return Cover::None;
  if (ads->showing_ad() == platform::LocalAdNetwork::Showing::Rewarded &&
      ads->rewarded_seconds_left() > 0)
    return Cover::Counting;
  return Cover::Closable;
}

// Does not look at the countdown: a caller that wants the reward has to wait until covered() gives
// Closable.
bool Autoplayer::close_cover() {
  auto* ads = world_->find_service<platform::LocalAdNetwork>();
  if (!ads || !ads->showing()) return false;
  ads->close();
  return true;
}

// A null result is stored as well, so the next call searches again and picks up a character that
// appears later.
engine::Object* Autoplayer::player() const {
  // The character stays the one steered while it is in play: a look-up walks the whole world.
  if (engine::Object* o = player_.get();
      o && !o->destroying() && o->tag() == "Player" && o->active_in_hierarchy())
    return o;
  engine::Object* found = world_->find_with_tag("Player");
  player_ = found;
  return found;
}

// The task keeps a reference to this Autoplayer, which must outlive it.
std::unique_ptr<PlayTask> Autoplayer::walk_to(engine::Object& target, Steering steering) {
  return std::make_unique<WalkTask>(*this, target, steering);
}

std::vector<int> Autoplayer::solvable_levels() const {
  std::vector<int> out;
  const auto& routes = world_->service<content::LevelRoutes>();
  for (int level : routes.levels())
    if (routes.find(level)->wins) out.push_back(level);
  return out;
}

namespace {

// Plays whichever level the game shows once the scene has had a frame to set it up.
class CurrentLevelTask : public PlayTask {
 public:
  explicit CurrentLevelTask(Autoplayer& player) : player_(player) {}

  State step(std::string& why) override {
    if (!looked_) {
      looked_ = true;
      return State::Running;
    }
    if (!level_) {
      // The level is looked up once and kept, so a later change of the current level does not
      // switch the route being played.
      level_ = player_.solve_level(player_.current_level(), why);
      if (!level_) return State::Failed;
    }
    return level_->step(why);
  }

 private:
  Autoplayer& player_;
  bool looked_ = false;
  std::unique_ptr<PlayTask> level_;
};

}  // namespace

// Relies on the published level state; a missing state, or one without a whole-number
// CurrentLevel, gives 0.
int Autoplayer::current_level() const {
  if (auto fields =
          world_->service<platform::Automation>().read_state(platform::Automation::kLevelState)) {
    for (const auto& [name, value] : *fields)
      if (name == "CurrentLevel" && std::holds_alternative<int>(value)) return std::get<int>(value);
  }
  return 0;
}

std::unique_ptr<PlayTask> Autoplayer::solve(std::string&) {
  return std::make_unique<CurrentLevelTask>(*this);
}

std::unique_ptr<PlayTask> Autoplayer::solve_level(int level, std::string& why) {
  const content::LevelRoute* route = world_->service<content::LevelRoutes>().find(level);
  if (!route) {
    why = "no route for this level";
    return nullptr;
  }
  return play_route(*this, *route);
}

}  // namespace app
