#pragma once
// The frame's hook loops: every component in creation order, and for each per-frame hook (frame,
// physics step, late frame) the components whose class overrides it, each beside its ticking
// flag, so a walk skips a resting component without touching it. Also the started hooks that
// are due. Owned by the World, which runs the loops in its frame's order.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Component;

class HookLoops {
 public:
  // A new component joins the loops its class overrides; one made while a loop is walked joins
  // after that walk (the walk holds on to the list's storage).
  void add(Component& c);
  // A freed component: taken out of every list by compact(), which runs before any of them is
  // walked again. Pointers only: the component is freed by then.
  void release(Component& c);
  void compact();

  // The component's ticking flag (live and started), kept beside it in the loops.
  void set_ticking(Component& c, bool ticking);
  // A component that went live before it started: its started hook is due.
  void queue_start(Component& c);
  // Runs the started hooks that are due: those of a scene loaded at the end of the last frame,
  // of objects switched on since. The frame runs them before its physics and frame hooks; input
  // runs them before it reaches any behaviour (UiSystem), so a press in a scene's first frame, or
  // between frames, finds the scene started. Main thread; harmless when none is due.
  void run_pending_starts();

  void run_frame_hooks();
  void run_physics_step_hooks();
  void run_late_frame_hooks();
  // Every live component's app-pause hook, in creation order.
  void send_app_pause(bool paused);
  // Every component that is live, in creation order. Between frames.
  void for_each_live(const std::function<void(const Component&)>& fn);

 private:
  struct HookEntry {
    Component* component;
    bool ticking;
  };
  enum Hook { kFrameLoop, kPhysicsLoop, kLateLoop, kHookLoops };

  void join(Component& c);
  template <class Call>
  void walk(Hook hook, Call&& call);

  std::vector<Component*> components_;
  std::vector<Component*> released_;
  std::vector<HookEntry> loops_[kHookLoops];
  std::vector<Component*> joining_;
  bool walking_ = false;
  std::vector<Ref<Component>> pending_starts_;
};

}  // namespace engine
