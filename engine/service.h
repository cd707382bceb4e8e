#pragma once
// Engine services (physics, animation, audio, input, web ...) live in the world, one of each
// type, made on first use. The frame loop calls their hooks at fixed points of the frame, in the
// order the services were made.

namespace engine {

class Component;
class Object;
class World;

class Service {
 public:
  explicit Service(World& world) : world_(&world) {}
  virtual ~Service() = default;
  World& world() const { return *world_; }

  // Start of the frame, before input events are delivered.
  virtual void on_frame_begin() {}
  // Once per physics step, after every behaviour's physics-step hook.
  virtual void on_physics_step(double step) { (void)step; }
  // The animation step, after routines.
  virtual void on_animate(double dt) { (void)dt; }
  // After late-frame hooks, before drawing.
  virtual void on_frame_end() {}
  // A component is about to be freed; drop every pointer to it.
  virtual void on_component_destroyed(Component& c) { (void)c; }

 private:
  World* world_;
};

}  // namespace engine
