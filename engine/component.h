#pragma once
// Components and the hooks the engine calls on them. Every component can be a behaviour: it
// overrides the hooks it needs. Order inside one frame (see World::frame): input events, physics
// steps (physics-step hooks, then the physics world, then trigger enter/exit), frame hooks,
// routines and delayed calls, animation, late-frame hooks, drawing, end of frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/component_pool.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class Collider;
class LookDigest;
class Object;
class World;

// The per-frame hooks, as bits: which of them a component's class overrides.
enum HookBits : std::uint8_t { kFrameHook = 1, kPhysicsHook = 2, kLateHook = 4, kEveryHook = 7 };

// Per-frame hooks and the loops that call them: a component takes part in the frame, physics-step
// and late-frame loops only for the hooks its class overrides, decided when it is added
// (Object::add_component). The base versions do nothing, so an override may call them or not as
// it likes: a component never leaves a loop because of what its hook does. A class whose hooks
// cannot be seen from outside (final, or overriding them privately) takes part in all three.
class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override;

  // Components come from the component pool (see engine/component_pool.h).
  static void* operator new(std::size_t size) { return component_pool::allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept {
    component_pool::release(p, size);
  }

  Object& object() const { return *object_; }
  World& world() const;

  // A disabled component keeps its state but gets no frame, physics-step or late-frame hooks.
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, its object active in the scene, and not being destroyed.
  bool is_active_and_enabled() const { return live_; }

  // Writes one line to the engine log.
  void log(const std::string& line) const;

  // ---- Routines (see engine/routine.h). They run in the routine step of each frame, stop when
  // this component's object stops being active or is destroyed, or when stopped here.
  // Starting runs the routine at once up to its first wait. Returns an id for stop_routine.
  RoutineId start_routine(Routine routine, std::string name = {});
  // By name: the routine must have been registered with register_routine. Unknown name: logs and
  // returns 0.
  RoutineId start_routine(const std::string& name);
  void stop_routine(RoutineId id);
  void stop_routine(const std::string& name);  // every running routine started under that name
  void stop_all_routines();
  bool routine_running(const std::string& name) const;
  void register_routine(const std::string& name, std::function<Routine()> factory);

  // ---- Delayed calls by name, in scaled time; the method must be registered. They keep running
  // while the object is inactive and end when this component is destroyed.
  void register_method(const std::string& name, std::function<void()> method);
  void invoke(const std::string& name, double delay_seconds);
  void invoke_repeating(const std::string& name, double delay_seconds, double rate_seconds);
  void cancel_invoke(const std::string& name);
  void cancel_invoke();  // all of this component's delayed calls
  bool is_invoking(const std::string& name) const;
  // Calls a registered method now. Returns false (and logs) when there is none.
  bool call_method(const std::string& name);

  // Engine-side entry points for the services (physics, animation); game code does not call
  // them. They reach only a component that is enabled on an active object.
  void notify_trigger_enter(Collider& other) {
    if (live_) on_trigger_enter(other);
  }
  void notify_trigger_exit(Collider& other) {
    if (live_) on_trigger_exit(other);
  }
  void notify_animator_ik(int layer) {
    if (live_) on_animator_ik(layer);
  }

  // ---- The debug view (engine/debug_view.h) asks a behaviour what it acts on, to join it to
  // those objects with a line, and what sets it off, to write beside it. A zone's behaviour
  // answers; every other says nothing. Called while drawing: change nothing.
  virtual void debug_targets(std::vector<const Object*>& out) const { (void)out; }
  virtual std::string debug_label() const { return {}; }

  // ---- What a draw shows of this component, folded into `digest` (engine/picture_watch.h): a
  // window redraws a still picture only when it differs. Components that are drawn (widgets,
  // meshes, cameras, lights, effects) add every field a draw reads; a drawn field left out here
  // would not show when it alone changes. Called between frames while the component is live.
  virtual void fold_look(LookDigest& digest) const { (void)digest; }

 protected:
  // "When created": once, when the object is first active in a loaded scene, even if this
  // component is disabled. A scene's created hooks all run before any of its started hooks.
  virtual void on_created() {}
  // Each time the component becomes enabled with its object active (after on_created).
  virtual void on_enable() {}
  virtual void on_disable() {}
  // Once, before the first frame hook.
  virtual void on_start() {}
  // Once per frame while enabled and active.
  virtual void on_frame() {}
  // Once per fixed 0.02 s physics step of scaled time, before the physics world steps.
  virtual void on_physics_step() {}
  // Once per frame after animation.
  virtual void on_late_frame() {}
  // A rigid body entered or left a trigger volume this component's object takes part in; `other`
  // is the collider on the far side.
  virtual void on_trigger_enter(Collider& other) { (void)other; }
  virtual void on_trigger_exit(Collider& other) { (void)other; }
  // The app went to the background (true) or came back (false).
  virtual void on_app_pause(bool paused) { (void)paused; }
  // An animation controller on this object evaluates its IK for `layer`.
  virtual void on_animator_ik(int layer) { (void)layer; }
  // Just before the component is freed (object destroyed, component removed, scene unloaded).
  virtual void on_destroy() {}

 private:
  friend class Object;
  friend class World;
  friend class HookLoops;
  friend class ObjectRegistry;
  friend class Scheduler;

  void update_live();

  // Kept small: the frame loops walk over many components.
  Object* object_ = nullptr;
  // Where this component stands in the world's hook loops (frame, physics step, late frame),
  // -1 where it takes no part.
  std::int32_t hook_slot_[3] = {-1, -1, -1};
  bool enabled_ : 1 = true;
  bool created_ : 1 = false;
  bool started_ : 1 = false;
  bool start_pending_ : 1 = false;
  bool live_ : 1 = false;
  bool ticking_ : 1 = false;  // live_ && started_: what the hook loops test
  bool destroying_ : 1 = false;
  std::uint8_t hooks_ = kEveryHook;  // HookBits of the overridden hooks
  // Names for routines and methods, made on first registration: most components have none, and
  // a small component keeps the frame loop's walk over memory short.
  struct Names {
    std::unordered_map<std::string, std::function<Routine()>> routines;
    std::unordered_map<std::string, std::function<void()>> methods;
  };
  std::unique_ptr<Names> names_;
  Names& names();
};

namespace detail {

// T's hooks, seen from a class derived from it (where protected overrides are in reach): the
// type of &HookPeek::on_frame names the class that declares the version T has, which is
// Component itself when T does not override it.
template <class T>
struct HookPeek : T {
  template <class U = HookPeek>
  static constexpr std::uint8_t bits() {
    std::uint8_t b = 0;
    if constexpr (requires { &U::on_frame; }) {
      if (!std::is_same_v<decltype(&U::on_frame), void (Component::*)()>) b |= kFrameHook;
    } else {
      b |= kFrameHook;
    }
    if constexpr (requires { &U::on_physics_step; }) {
      if (!std::is_same_v<decltype(&U::on_physics_step), void (Component::*)()>) b |= kPhysicsHook;
    } else {
      b |= kPhysicsHook;
    }
    if constexpr (requires { &U::on_late_frame; }) {
      if (!std::is_same_v<decltype(&U::on_late_frame), void (Component::*)()>) b |= kLateHook;
    } else {
      b |= kLateHook;
    }
    return b;
  }
};

}  // namespace detail

// The hooks a component class overrides (all of them when that cannot be seen).
template <class T>
constexpr std::uint8_t overridden_hooks() {
  static_assert(std::is_base_of_v<Component, T>);
  if constexpr (std::is_final_v<T>)
    return kEveryHook;
  else
    return detail::HookPeek<T>::bits();
}

}  // namespace engine
