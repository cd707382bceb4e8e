#pragma once
// The world: one per running game; tests make their own. A facade over the parts that do the
// work, each a class of its own: the objects and their scenes (engine/object_registry.h), the
// frame's hook loops (engine/hook_loops.h), the scheduler of routines and delayed calls
// (engine/scheduler.h), the services (engine/service_registry.h) and the process-wide records
// (engine/process_records.h). It keeps the frame's order, time, the picture's watch and the
// application-wide pieces (log, stored settings, random numbers), and passes through to the
// parts what game code asks of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/application.h"
#include "engine/component.h"
#include "engine/hook_loops.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/object_registry.h"
#include "engine/picture_watch.h"
#include "engine/process_records.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/service.h"
#include "engine/service_registry.h"
#include "engine/time.h"

namespace engine {

class Settings;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- The parts.
  ObjectRegistry& objects() { return objects_; }
  const ObjectRegistry& objects() const { return objects_; }
  HookLoops& hooks() { return hooks_; }
  Scheduler& scheduler() { return scheduler_; }
  const Scheduler& scheduler() const { return scheduler_; }
  ServiceRegistry& services() { return services_; }

  // ---- The frame, as its steps. frame() runs them all; a shell that draws in between calls
  // update() and then end_frame().
  //  1 main-thread queue (input events, service notifications)
  //  2 physics steps: 0.02 s of scaled time each, at most 8 a frame, none at time scale 0
  //  3 frame hooks, in creation order
  //  4 routines, then delayed calls, whose time has come
  //  5 animation
  //  6 late-frame hooks
  //  7 drawing (the draw hook)
  //  8 end of frame: destructions, then scene loads, then stored settings made durable
  void frame(double dt);
  void update(double dt);
  void end_frame();
  std::function<void()> draw_hook;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void set_time_scale(double scale);
  double time_scale() const { return time_.time_scale; }

  // ---- The picture: whether a draw now could differ from the last one (engine/picture_watch.h).
  // Transforms, activations, scene builds, the time scale and input raise its flag; a window asks
  // it before drawing.
  PictureWatch& picture() { return picture_; }

  // ---- App pause: reaches every active, enabled component's on_app_pause. While the app is in
  // the background the shell runs no game frame.
  void send_app_pause(bool paused);
  bool in_background() const { return in_background_; }

  // ---- Scenes (the object registry's).
  // The build list: names by index.
  void set_build_list(std::vector<std::string> names) { objects_.set_build_list(std::move(names)); }
  const std::vector<std::string>& build_list() const { return objects_.build_list(); }
  void register_scene(const std::string& name, SceneBuilder builder) {
    objects_.register_scene(name, std::move(builder));
  }
  bool has_scene(const std::string& name) const { return objects_.has_scene(name); }
  // Loads at the end of the current frame. Unknown name or index: logs and does nothing.
  void load_scene(const std::string& name, LoadMode mode = LoadMode::Single) {
    objects_.load_scene(name, mode);
  }
  void load_scene(int build_index, LoadMode mode = LoadMode::Single) {
    objects_.load_scene(build_index, mode);
  }
  std::shared_ptr<AsyncLoad> load_scene_async(const std::string& name,
                                              LoadMode mode = LoadMode::Single) {
    return objects_.load_scene_async(name, mode);
  }
  std::shared_ptr<AsyncLoad> load_scene_async(int build_index, LoadMode mode = LoadMode::Single) {
    return objects_.load_scene_async(build_index, mode);
  }
  // Builds a scene right now (start-up and tests), outside any frame. Returns null if unknown.
  Scene* load_scene_now(const std::string& name, LoadMode mode = LoadMode::Single) {
    return objects_.load_scene_now(name, mode);
  }
  // A scene outside the build list, built by `builder` right now (tests). Single replaces.
  Scene* load_scene_now(const std::string& name, const SceneBuilder& builder,
                        LoadMode mode = LoadMode::Single) {
    return objects_.load_scene_now(name, builder, mode);
  }
  Scene* active_scene() const { return objects_.active_scene(); }
  void set_active_scene(Scene* scene) { objects_.set_active_scene(scene); }
  // In load order, survivors' scene excluded.
  std::vector<Scene*> loaded_scenes() const { return objects_.loaded_scenes(); }
  Scene* find_loaded_scene(std::string_view name) const { return objects_.find_loaded_scene(name); }
  // The scene-loaded notification: after the new scene's created and enabled hooks. It ends when
  // `owner` is destroyed.
  void on_scene_loaded(Component& owner, std::function<void(Scene&, LoadMode)> handler) {
    objects_.on_scene_loaded(owner, std::move(handler));
  }
  // Marks the root of `object` to survive every later scene load; it lives for the process.
  void keep_across_loads(Object& object) { objects_.keep_across_loads(object); }
  Scene& survivors() { return objects_.survivors(); }

  // ---- Objects (the object registry's).
  // A new root object in the scene being built, else in the active scene.
  Object& create_object(std::string name) { return objects_.create_object(std::move(name)); }
  // Makes a configured object at run time, the way a scene build does: a new root of `scene`, or
  // a new last child of `parent`, held out of its scene while `recipe` fills it in, so no hook
  // ever sees it half configured. Then it joins: if it is active in the scene by now, every
  // created and enabled hook of it and its children runs before this returns, and the started
  // hooks run before their first frame hook, as for a loaded scene. A recipe that switches the
  // object off makes it join inactive; its hooks wait until it is switched on.
  Object& instantiate(Scene& scene, std::string name, const ObjectTemplate& recipe) {
    return objects_.instantiate(scene, std::move(name), recipe);
  }
  Object& instantiate(Object& parent, std::string name, const ObjectTemplate& recipe) {
    return objects_.instantiate(parent, std::move(name), recipe);
  }
  // Deferred to the end of the frame; from now on the object and its components take no part.
  void destroy(Object& object) { objects_.destroy(object); }
  void destroy(Component& component) { objects_.destroy(component); }
  // Path "A/B/C" from a scene root (any activation), or else the first active object of that name.
  Object* find(std::string_view name_or_path) const { return objects_.find(name_or_path); }
  // Active objects only.
  Object* find_with_tag(std::string_view tag) const { return objects_.find_with_tag(tag); }
  std::vector<Object*> find_all_with_tag(std::string_view tag) const {
    return objects_.find_all_with_tag(tag);
  }
  // Every object in every loaded scene, survivors included, depth first.
  void for_each_object(const std::function<void(Object&)>& fn) const {
    objects_.for_each_object(fn);
  }
  template <class T>
  T* find_object_of_type(bool include_inactive = false) const {
    T* found = nullptr;
    for_each_object([&](Object& o) {
      if (found || o.destroying() || (!include_inactive && !o.active_in_hierarchy())) return;
      found = o.get_component<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
    std::vector<T*> out;
    for_each_object([&](Object& o) {
      if (o.destroying() || (!include_inactive && !o.active_in_hierarchy())) return;
      for (T* t : o.get_components<T>()) out.push_back(t);
    });
    return out;
  }

  // ---- Services (the service registry's): one of each type, made on first use.
  template <class T>
  T& service() {
    return services_.get<T>(*this);
  }
  template <class T>
  T* find_service() const {
    return services_.find<T>();
  }

  // ---- Process-wide values (engine/process_records.h). The records outlive every scene and
  // service, so hooks that run while the world tears down may still use them.
  template <class T>
  T& process_record() {
    return process_records_.get<T>();
  }

  // ---- Application-wide pieces.
  Log& log() { return log_; }
  Settings& settings() { return *settings_; }
  // Replaces the stored settings (the shell opens the data dir's file).
  void set_settings(std::unique_ptr<Settings> settings);
  Random& random() { return random_; }
  Application& app() { return app_; }
  MainQueue& main_queue() { return main_queue_; }

  // ---- For Object and Component: lifecycle bookkeeping.
  // A component added to an object: it joins the hook loops, and its created hook runs now if
  // its object is active in a loaded scene.
  void component_attached(Component& c);
  // Enabled and active changed: the picture may change, and a first start may be due.
  void component_live_changed(Component& c);

 private:
  void run_physics_steps();
  void flush_settings();

  // First, so they outlive the parts below, whose teardown may still log or post.
  ProcessRecords process_records_;
  Log log_;
  std::unique_ptr<Settings> settings_;
  Random random_;
  Application app_;
  MainQueue main_queue_;

  Time time_;
  PictureWatch picture_{*this};
  bool in_background_ = false;
  double physics_accumulator_ = 0;

  // Made before the parts it works with (it only keeps them) and gone after them: a service
  // may still look an object up as it goes. The scenes are unloaded by then (see ~World).
  ObjectRegistry objects_{*this, log_, picture_, hooks_, scheduler_, services_};
  HookLoops hooks_;
  Scheduler scheduler_{time_, log_};
  // Last, so they go first.
  ServiceRegistry services_;
};

}  // namespace engine
