#include "engine/scheduler.h"

#include <algorithm>
#include <iterator>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-7;
}

struct Scheduler::RunningRoutine {
  RoutineId id = 0;
  Ref<Component> owner;
  const Component* owner_raw = nullptr;  // for look-ups after the owner is gone
  std::string name;
  Routine routine;
  RoutineContext context;
  bool running = false;
  bool cancelled = false;
};

struct Scheduler::DelayedCall {
  Ref<Component> owner;
  const Component* owner_raw = nullptr;
  std::string name;
  double due = 0;
  double rate = 0;
  bool cancelled = false;
};

Scheduler::Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}

Scheduler::~Scheduler() = default;

void Scheduler::clear() {
  routines_.clear();
  delayed_.clear();
}

// ---------------------------------------------------------------------------------------------
// Routines

void Scheduler::arm(Wait& w) const {
  if (w.armed) return;
  w.armed = true;
  switch (w.kind) {
    case Wait::Kind::ScaledSeconds:
      w.due = time_.time + w.seconds;
      break;
    case Wait::Kind::RealSeconds:
      w.due = time_.unscaled_time + w.seconds;
      break;
    case Wait::Kind::Frames:
      w.due_frame = time_.frame + w.frames;
      break;
    case Wait::Kind::None:
    case Wait::Kind::Until:
      break;
  }
}

bool Scheduler::wait_over(const Wait& w) const {
  switch (w.kind) {
    case Wait::Kind::ScaledSeconds:
      return time_.time + kTimeEpsilon >= w.due;
    case Wait::Kind::RealSeconds:
      return time_.unscaled_time + kTimeEpsilon >= w.due;
    case Wait::Kind::Frames:
      return time_.frame >= w.due_frame;
    case Wait::Kind::Until:
      return !w.condition || w.condition();
    case Wait::Kind::None:
      return true;
  }
  return true;
}

RoutineId Scheduler::start_routine(Component& owner, Routine routine, std::string name) {
  if (!routine.valid()) return 0;
  if (!owner.object().active_in_hierarchy() || owner.destroying_) {
    log_.write("Routine '" + name + "' not started: " + owner.object().name() + " is inactive");
    return 0;
  }
  auto r = std::make_unique<RunningRoutine>();
  r->id = next_routine_id_++;
  r->owner = Ref<Component>(owner);
  r->owner_raw = &owner;
  r->name = std::move(name);
  r->routine = std::move(routine);
  RunningRoutine& ref = *r;
  routines_.push_back(std::move(r));
  const RoutineId id = ref.id;
  // `ref` stays valid: routines_ holds unique_ptrs and entries leave only in the sweep.
  ref.running = true;
  ref.routine.begin(ref.context);
  ref.running = false;
  arm(ref.context.wait);
  return id;
}

void Scheduler::resume(RunningRoutine& r) {
  r.context.wait = Wait{};
  r.running = true;
  r.context.leaf.resume();
  r.running = false;
  arm(r.context.wait);
}

void Scheduler::run_routines() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RunningRoutine* r = routines_[i].get();
    if (r->cancelled || r->routine.done()) continue;
    Component* owner = r->owner.get();
    if (!owner || owner->destroying_ || !owner->object().active_in_hierarchy()) {
      r->cancelled = true;
      continue;
    }
    if (!wait_over(r->context.wait)) continue;
    resume(*r);
  }
  // Sweep finished and stopped routines. Their frames are destroyed outside the list, since a
  // local's destructor may start another routine.
  std::vector<std::unique_ptr<RunningRoutine>> dead;
  auto keep = std::stable_partition(routines_.begin(), routines_.end(), [](const auto& r) {
    return !(r->cancelled || r->routine.done()) || r->running;
  });
  std::move(keep, routines_.end(), std::back_inserter(dead));
  routines_.erase(keep, routines_.end());
  dead.clear();
}

void Scheduler::stop_routine(Component& owner, RoutineId id) {
  for (auto& r : routines_)
    if (r->owner_raw == &owner && r->id == id) r->cancelled = true;
}

void Scheduler::stop_routines(Component& owner, const std::string* name) {
  for (auto& r : routines_)
    if (r->owner_raw == &owner && (!name || r->name == *name)) r->cancelled = true;
}

bool Scheduler::routine_running(const Component& owner, const std::string& name) const {
  for (auto& r : routines_)
    if (r->owner_raw == &owner && r->name == name && !r->cancelled && !r->routine.done())
      return true;
  return false;
}

std::size_t Scheduler::running_routines() const {
  std::size_t n = 0;
  for (auto& r : routines_)
    if (!r->cancelled && !r->routine.done()) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Scheduler::add_delayed_call(Component& owner, const std::string& name, double delay,
                                 double rate) {
  auto call = std::make_unique<DelayedCall>();
  call->owner = Ref<Component>(owner);
  call->owner_raw = &owner;
  call->name = name;
  call->due = time_.time + std::max(0.0, delay);
  call->rate = rate;
  delayed_.push_back(std::move(call));
}

void Scheduler::run_delayed_calls() {
  const std::size_t n = delayed_.size();
  for (std::size_t i = 0; i < n; ++i) {
    DelayedCall* call = delayed_[i].get();
    if (call->cancelled) continue;
    Component* owner = call->owner.get();
    if (!owner || owner->destroying_) {
      call->cancelled = true;
      continue;
    }
    if (time_.time + kTimeEpsilon < call->due) continue;
    if (call->rate > 0)
      call->due += call->rate;
    else
      call->cancelled = true;
    const std::string name = call->name;  // the call may cancel (and so reuse) this entry
    owner->call_method(name);
  }
  delayed_.erase(
      std::remove_if(delayed_.begin(), delayed_.end(), [](const auto& c) { return c->cancelled; }),
      delayed_.end());
}

void Scheduler::cancel_delayed_calls(Component& owner, const std::string* name) {
  for (auto& c : delayed_)
    if (c->owner_raw == &owner && (!name || c->name == *name)) c->cancelled = true;
}

bool Scheduler::has_delayed_call(const Component& owner, const std::string& name) const {
  for (auto& c : delayed_)
    if (c->owner_raw == &owner && c->name == name && !c->cancelled && c->owner) return true;
  return false;
}

}  // namespace engine
