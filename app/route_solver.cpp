#include "app/route_solver.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/object_lookup.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/automation.h"

namespace app {

namespace {

using Kind = content::RouteStep::Kind;

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

glm::vec2 floor_of(glm::vec3 p) {
  return {p.x, p.z};
}

bool active(const Autoplayer& player, const std::string& name) {
  return player.shows(name);
}

// What a step is, for the failure line.
std::string describe(const content::RouteStep& s) {
  switch (s.kind) {
    case Kind::WalkTo:
      return "walk to " + s.target;
    case Kind::Tap:
      return "tap " + s.target;
    case Kind::WaitFor:
      return "wait for " + s.target + (s.active ? "" : " to go");
    case Kind::Push:
      return "push " + s.target + " to " + s.towards;
    case Kind::WalkInto:
      return "walk into " + s.target;
  }
  return "";
}

// A step that waits on the frame clock, which runs on while the game is paused.
class TimedStep : public PlayTask {
 protected:
  TimedStep(Autoplayer& player, double seconds) : player_(player), seconds_(seconds) {}
  double waited() {
    const double now = player_.world().time().unscaled_time;
    if (start_ < 0) start_ = now;
    return now - start_;
  }
  bool timed_out() { return waited() > seconds_; }

  Autoplayer& player_;
  double seconds_;

 private:
  double start_ = -1;
};

class TapStep : public TimedStep {
 public:
  TapStep(Autoplayer& player, const content::RouteStep& s, double seconds)
      : TimedStep(player, seconds), button_(s.target), unless_(s.unless) {}

  State step(std::string& why) override {
    if (!unless_.empty() && active(player_, unless_)) return State::Done;
    engine::Object* o = player_.find(button_);
    auto* button = o ? o->get_component<engine::Button>() : nullptr;
    std::string refused = o ? button_ + " has no button" : "no object named " + button_;
    // A refused tap changes nothing: it is only what a player would find trying it now.
    if (button && player_.tap(*button, refused)) return State::Done;
    if (timed_out()) {
      why = "not tappable within " + seconds_text(seconds_) + " s (" + refused + ")";
      return State::Failed;
    }
    return State::Running;
  }

 private:
  std::string button_;
  std::string unless_;
};

class WaitStep : public TimedStep {
 public:
  WaitStep(Autoplayer& player, const content::RouteStep& s, double seconds)
      : TimedStep(player, seconds), name_(s.target), want_(s.active) {}

  State step(std::string& why) override {
    if (active(player_, name_) == want_) return State::Done;
    if (timed_out()) {
      why = std::string("still ") + (want_ ? "inactive" : "active") + " after " +
            seconds_text(seconds_) + " s";
      return State::Failed;
    }
    return State::Running;
  }

 private:
  std::string name_;
  bool want_;
};

// Lines the character up behind the object, on the line from the goal through it, then walks
// into it towards the goal; lines up again whenever the object has rolled off that line.
class PushStep : public PlayTask {
 public:
  PushStep(Autoplayer& player, engine::Object& object, engine::Object& goal, std::string unless,
           const RouteLimits& limits)
      : player_(player),
        object_(object),
        goal_(goal),
        unless_(std::move(unless)),
        limits_(limits) {}

  State step(std::string& why) override {
    if (!unless_.empty() && active(player_, unless_)) return finish(State::Done);
    engine::Object* me = player_.player();
    engine::Object* object = object_.get();
    engine::Object* goal = goal_.get();
    if (!me || !object || !goal) {
      why = !me ? "no player character in the scene" : "the object or its goal is gone";
      return finish(State::Failed);
    }
    const glm::vec2 here = floor_of(me->position());
    const glm::vec2 at = floor_of(object->position());
    const glm::vec2 to = floor_of(goal->position());
    const float left = glm::length(to - at);
    if (left <= limits_.push_arrive_radius) return finish(State::Done);

    const double now = player_.world().time().time;
    if (progress_time_ < 0 || left < best_ - 0.5f) {
      best_ = left;
      progress_time_ = now;
    } else if (now - progress_time_ > limits_.push_stuck_seconds) {
      why = "it comes no closer (" + seconds_text(std::round(left * 10) / 10) + " m to go)";
      return finish(State::Failed);
    }

    const glm::vec2 dir = (to - at) / left;
    const glm::vec2 rel = here - at;
    const float along = glm::dot(rel, dir);  // negative behind the object
    const glm::vec2 side_offset = rel - along * dir;
    const float lateral = glm::length(side_offset);
    const glm::vec2 behind = at - dir * limits_.push_stand_off;
    const glm::vec3 forward = me->forward();
    auto error_to = [&](glm::vec2 aim) {
      const glm::vec2 d = aim - here;
      return heading_error_degrees(forward, {d.x, 0, d.y});
    };

    // Off the line behind it (or in front of it): line up again.
    if (phase_ != Phase::LineUp && (along > -0.2f || lateral > 0.6f)) phase_ = Phase::LineUp;
    if (phase_ == Phase::LineUp && glm::length(behind - here) < 0.15f) phase_ = Phase::Face;
    if (phase_ == Phase::Face && std::fabs(error_to(at + dir * 3.0f)) < 8.0f) phase_ = Phase::Drive;

    Steering steering;
    glm::vec2 aim = behind;
    switch (phase_) {
      case Phase::LineUp:
        if (along > -0.3f) {
          // Beside or in front of it: round it on the near side first, clear of it.
          const glm::vec2 perp(-dir.y, dir.x);
          const float side = glm::dot(side_offset, perp) >= 0 ? 1.0f : -1.0f;
          aim = at + perp * (side * limits_.push_stand_off * 1.2f) - dir * 0.5f;
        }
        break;
      case Phase::Face:
        // Turn on the spot towards the goal line.
        player_.set_stick({error_to(at + dir * 3.0f) > 0 ? 1.0f : -1.0f, 0.0f});
        return State::Running;
      case Phase::Drive:
        // Walk on through it along the line, aiming well past it so a small drift of the object
        // does not turn the character on the spot.
        aim = at + dir * 3.0f;
        steering.turn_on_spot_degrees = 60;
        break;
    }
    player_.set_stick(steer(error_to(aim), steering));
    return State::Running;
  }

 private:
  State finish(State s) {
    player_.set_stick({0.0f, 0.0f});
    return s;
  }

  Autoplayer& player_;
  engine::Ref<engine::Object> object_;
  engine::Ref<engine::Object> goal_;
  std::string unless_;
  enum class Phase { LineUp, Face, Drive };
  RouteLimits limits_;
  Phase phase_ = Phase::LineUp;
  float best_ = 0;
  double progress_time_ = -1;
};

// A walk to a volume that counts its going as having arrived.
class WalkIntoStep : public PlayTask {
 public:
  WalkIntoStep(Autoplayer& player, engine::Object& volume)
      : player_(player), volume_(volume), walk_(player.walk_to(volume)) {}

  State step(std::string& why) override {
    engine::Object* v = volume_.get();
    if (!v || v->destroying() || !v->active_in_hierarchy()) {
      player_.set_stick({0.0f, 0.0f});
      return State::Done;
    }
    return walk_->step(why);
  }

 private:
  Autoplayer& player_;
  engine::Ref<engine::Object> volume_;
  std::unique_ptr<PlayTask> walk_;
};

class RouteTask : public PlayTask {
 public:
  RouteTask(Autoplayer& player, content::LevelRoute route, RouteLimits limits)
      : player_(player), route_(std::move(route)), limits_(limits) {}

  State step(std::string& why) override {
    // A player sees a scene only once its first frame has run: the first call lets one run, so
    // whatever the scene's start-up switches on or off is as the player would see it.
    if (!looked_) {
      looked_ = true;
      return State::Running;
    }
    engine::World& world = player_.world();
    if (const std::string* lost = lost_shows()) {
      why = "the level is lost (" + *lost + " shows)";
      return finish(State::Failed);
    }
    if (platform::AdAutomation* ads = world.service<platform::Automation>().ad_hook();
        ads && ads->showing()) {
      ads->close();
      return State::Running;
    }
    while (next_ < route_.steps.size()) {
      const content::RouteStep& s = route_.steps[next_];
      if (!current_ && !(current_ = begin(s, why))) {
        why = describe(s) + ": " + why;
        return finish(State::Failed);
      }
      const State state = current_->step(why);
      if (state == State::Running) return State::Running;
      current_.reset();
      if (state == State::Failed) {
        why = describe(s) + ": " + why;
        return finish(State::Failed);
      }
      // The next step starts in the same frame.
      ++next_;
    }
    return finish(State::Done);
  }

 private:
  std::unique_ptr<PlayTask> begin(const content::RouteStep& s, std::string& why) {
    const double seconds = s.seconds > 0 ? s.seconds : limits_.wait_seconds;
    switch (s.kind) {
      case Kind::Tap:
        return std::make_unique<TapStep>(player_, s, seconds);
      case Kind::WaitFor:
        return std::make_unique<WaitStep>(player_, s, seconds);
      case Kind::WalkTo:
        if (engine::Object* o = player_.find(s.target)) return player_.walk_to(*o);
        why = "no object named " + s.target;
        return nullptr;
      case Kind::WalkInto:
        if (engine::Object* o = player_.find(s.target)) return walk_into(player_, *o);
        why = "no object named " + s.target;
        return nullptr;
      case Kind::Push: {
        engine::Object* o = player_.find(s.target);
        engine::Object* goal = player_.find(s.towards);
        if (o && goal) return std::make_unique<PushStep>(player_, *o, *goal, s.unless, limits_);
        why = "no object named " + (o ? s.towards : s.target);
        return nullptr;
      }
    }
    why = "a step of no known kind";
    return nullptr;
  }

  State finish(State s) {
    player_.set_stick({0.0f, 0.0f});
    return s;
  }

  // The name of a lost_when object that shows, or null.
  const std::string* lost_shows() const {
    for (const std::string& lost : route_.lost_when)
      if (active(player_, lost)) return &lost;
    return nullptr;
  }

  Autoplayer& player_;
  content::LevelRoute route_;
  RouteLimits limits_;
  bool looked_ = false;
  std::size_t next_ = 0;
  std::unique_ptr<PlayTask> current_;
};

}  // namespace

std::unique_ptr<PlayTask> walk_into(Autoplayer& player, engine::Object& volume) {
  return std::make_unique<WalkIntoStep>(player, volume);
}

std::unique_ptr<PlayTask> play_route(Autoplayer& player, content::LevelRoute route,
                                     RouteLimits limits) {
  return std::make_unique<RouteTask>(player, std::move(route), limits);
}

}  // namespace app
