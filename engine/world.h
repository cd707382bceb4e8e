#pragma once
// The world: loaded scenes, time, the frame loop, routines and delayed calls, services, and the
// application-wide pieces (log, stored settings, random numbers). One per running game; tests
// make their own.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/application.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/picture_watch.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/service.h"
#include "engine/time.h"

namespace engine {

class Settings;

enum class LoadMode { Single, Additive };

// An asynchronous scene load: progress rises from 0 to 0.9 over a few frames, then the scene is
// built at the end of a frame and `done` turns true with progress 1.
struct AsyncLoad {
  std::string scene;
  LoadMode mode = LoadMode::Single;
  float progress = 0;
  bool done = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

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

  // Runs the started hooks that are due: those of a scene loaded at the end of the last frame,
  // of objects switched on since. The frame runs them before its physics and frame hooks; input
  // runs them before it reaches any behaviour (UiSystem), so a press in a scene's first frame, or
  // between frames, finds the scene started. Main thread; harmless when none is due.
  void run_pending_starts();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void set_time_scale(double scale);
  double time_scale() const { return time_.time_scale; }

  // ---- The picture: whether a draw now could differ from the last one (engine/picture_watch.h).
  // Transforms, activations, scene builds, the time scale and input raise its flag; a window asks
  // it before drawing.
  PictureWatch& picture() { return picture_; }
  // Every component that is enabled on an active object, in creation order. Between frames.
  void for_each_live_component(const std::function<void(const Component&)>& fn);

  // ---- App pause: reaches every active, enabled component's on_app_pause. While the app is in
  // the background the shell runs no game frame.
  void send_app_pause(bool paused);
  bool in_background() const { return in_background_; }

  // ---- Scenes.
  // The build list: names by index.
  void set_build_list(std::vector<std::string> names);
  const std::vector<std::string>& build_list() const { return build_list_; }
  void register_scene(const std::string& name, SceneBuilder builder);
  bool has_scene(const std::string& name) const;
  // Loads at the end of the current frame. Unknown name or index: logs and does nothing.
  void load_scene(const std::string& name, LoadMode mode = LoadMode::Single);
  void load_scene(int build_index, LoadMode mode = LoadMode::Single);
  std::shared_ptr<AsyncLoad> load_scene_async(const std::string& name,
                                              LoadMode mode = LoadMode::Single);
  std::shared_ptr<AsyncLoad> load_scene_async(int build_index, LoadMode mode = LoadMode::Single);
  // Builds a scene right now (start-up and tests), outside any frame. Returns null if unknown.
  Scene* load_scene_now(const std::string& name, LoadMode mode = LoadMode::Single);
  // A scene outside the build list, built by `builder` right now (tests). Single replaces.
  Scene* load_scene_now(const std::string& name, const SceneBuilder& builder,
                        LoadMode mode = LoadMode::Single);
  Scene* active_scene() const { return active_scene_; }
  void set_active_scene(Scene* scene);
  std::vector<Scene*> loaded_scenes() const;  // in load order, survivors' scene excluded
  Scene* find_loaded_scene(std::string_view name) const;
  int scene_frames_for_async_load = 6;
  // The scene-loaded notification: after the new scene's created and enabled hooks. It ends when
  // `owner` is destroyed.
  void on_scene_loaded(Component& owner, std::function<void(Scene&, LoadMode)> handler);

  // Marks the root of `object` to survive every later scene load; it lives for the process.
  void keep_across_loads(Object& object);
  Scene& survivors() { return *survivors_; }

  // ---- Objects.
  // A new root object in the scene being built, else in the active scene.
  Object& create_object(std::string name);
  // Makes a configured object at run time, the way a scene build does: a new root of `scene`, or
  // a new last child of `parent`, held out of its scene while `recipe` fills it in, so no hook
  // ever sees it half configured. Then it joins: if it is active in the scene by now, every
  // created and enabled hook of it and its children runs before this returns, and the started
  // hooks run before their first frame hook, as for a loaded scene. A recipe that switches the
  // object off makes it join inactive; its hooks wait until it is switched on.
  Object& instantiate(Scene& scene, std::string name, const ObjectTemplate& recipe);
  Object& instantiate(Object& parent, std::string name, const ObjectTemplate& recipe);
  // Deferred to the end of the frame; from now on the object and its components take no part.
  void destroy(Object& object);
  void destroy(Component& component);
  // Path "A/B/C" from a scene root (any activation), or else the first active object of that name.
  Object* find(std::string_view name_or_path) const;
  Object* find_with_tag(std::string_view tag) const;  // active objects only
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  // Every object in every loaded scene, survivors included, depth first.
  void for_each_object(const std::function<void(Object&)>& fn) const;
  // Rises whenever an object is made or given another parent (a scene root included): while it
  // stands still, what a look-up by name or path found still holds, in the same order, but for
  // objects destroyed since.
  std::uint64_t hierarchy_serial() const { return hierarchy_serial_; }
  // Count moves (a write on the chain above) and layer changes of the objects physics watches
  // (Object::watch_for_physics): all of them, and those of objects whose colliders stand alone
  // (ride on no body). Physics skips colliders that cannot have moved since it last looked.
  std::uint64_t physics_moves() const { return physics_moves_; }
  std::uint64_t physics_lone_moves() const { return physics_lone_moves_; }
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

  // ---- Services.
  template <class T>
  T& service() {
    auto it = service_index_.find(std::type_index(typeid(T)));
    if (it != service_index_.end()) return static_cast<T&>(*services_[it->second]);
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    service_index_.emplace(std::type_index(typeid(T)), services_.size());
    services_.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* find_service() const {
    auto it = service_index_.find(std::type_index(typeid(T)));
    return it == service_index_.end() ? nullptr : static_cast<T*>(services_[it->second].get());
  }

  // ---- Process-wide values: the fields the game keeps for the whole run of the app (statics, in
  // its design). One record of each type T, made on first use and owned by this world, so a new
  // World starts from the values of a fresh process. Each game layer keeps the fields of its own
  // classes in a record of its own (progress/process_state.h, services/services_process_state.h,
  // ...), so no layer names a class above it. The records outlive every scene and service, so
  // hooks that run while the world tears down may still use them.
  template <class T>
  T& process_record() {
    for (auto& r : process_records_)
      if (*r.type == typeid(T)) return static_cast<ProcessRecordOf<T>&>(*r.record).value;
    auto owned = std::make_unique<ProcessRecordOf<T>>();
    T& value = owned->value;
    process_records_.push_back({&typeid(T), std::move(owned)});
    return value;
  }

  // ---- Application-wide pieces.
  Log& log() { return log_; }
  Settings& settings() { return *settings_; }
  // Replaces the stored settings (the shell opens the data dir's file).
  void set_settings(std::unique_ptr<Settings> settings);
  Random& random() { return random_; }
  Application& app() { return app_; }
  MainQueue& main_queue() { return main_queue_; }

  // ---- For Component: routines and delayed calls.
  RoutineId start_routine(Component& owner, Routine routine, std::string name);
  void stop_routine(Component& owner, RoutineId id);
  void stop_routines(Component& owner, const std::string* name);
  bool routine_running(const Component& owner, const std::string& name) const;
  std::size_t running_routines() const;
  void add_delayed_call(Component& owner, const std::string& name, double delay, double rate);
  void cancel_delayed_calls(Component& owner, const std::string* name);
  bool has_delayed_call(const Component& owner, const std::string& name) const;

  // ---- For Object and Component: lifecycle bookkeeping.
  void component_attached(Component& c);
  void component_live_changed(Component& c);
  // The component's ticking flag (live and started), kept beside it in the hook loops.
  void set_ticking(Component& c, bool ticking);
  bool building() const { return building_ != nullptr; }
  Scene* scene_being_built() const { return building_; }

 private:
  struct RunningRoutine;
  struct DelayedCall;
  struct PendingLoad {
    std::string scene;
    LoadMode mode;
    std::shared_ptr<AsyncLoad> async;
    int frames_waited = 0;
  };
  struct SceneListener {
    Ref<Component> owner;
    std::function<void(Scene&, LoadMode)> handler;
  };

  void begin_frame(double dt);
  void deliver_queue();
  void run_physics_steps();
  void run_frame_hooks();
  void run_routines();
  void run_delayed_calls();
  void run_animation();
  void run_late_frame_hooks();
  void flush_destroyed();
  void run_scene_loads();
  void flush_settings();

  Scene* build_scene(const std::string& name, int build_index, const SceneBuilder& builder,
                     LoadMode mode);
  void unload_scene(Scene& scene);
  void awaken(Object& root);
  void free_object(std::unique_ptr<Object> object);
  void release_component(Component& c);
  void resume(RunningRoutine& r);
  void arm(Wait& w) const;
  bool wait_over(const Wait& w) const;
  int build_index_of(const std::string& name) const;
  void compact();

  struct ProcessRecord {
    virtual ~ProcessRecord() = default;
  };
  template <class T>
  struct ProcessRecordOf : ProcessRecord {
    T value{};
  };
  struct ProcessRecordSlot {
    const std::type_info* type;
    std::unique_ptr<ProcessRecord> record;
  };

  // First, so they outlive the services and scenes below, whose teardown may still log or post.
  std::vector<ProcessRecordSlot> process_records_;
  Log log_;
  std::unique_ptr<Settings> settings_;
  Random random_;
  Application app_;
  MainQueue main_queue_;

  Time time_;
  PictureWatch picture_{*this};
  bool in_background_ = false;
  std::vector<std::string> build_list_;
  std::map<std::string, SceneBuilder> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> survivors_;
  Scene* active_scene_ = nullptr;
  Scene* building_ = nullptr;
  std::vector<PendingLoad> pending_loads_;
  std::vector<SceneListener> scene_listeners_;

  friend class Component;
  friend class Object;
  friend class Scene;
  std::uint64_t hierarchy_serial_ = 0;
  std::uint64_t physics_moves_ = 0;
  std::uint64_t physics_lone_moves_ = 0;

  // Every component in creation order; freed ones are collected in released_ and taken out of
  // it and the hook loops by compact(), which runs before any of them is walked again.
  std::vector<Component*> components_;
  std::vector<Component*> released_;
  // The hook loops: one entry per component whose class overrides the hook, in creation order,
  // the pointer and its ticking flag side by side, so a walk skips a resting component without
  // touching it. A component made while a loop is walked joins the loops after that walk (the
  // walk holds on to the list's storage).
  struct HookEntry {
    Component* component;
    bool ticking;
  };
  enum Hook { kFrameLoop, kPhysicsLoop, kLateLoop, kHookLoops };
  std::vector<HookEntry> hook_loops_[kHookLoops];
  std::vector<Component*> joining_;
  bool walking_ = false;
  void join_hook_loops(Component& c);
  template <class Call>
  void walk(Hook hook, Call&& call);
  std::vector<Ref<Component>> pending_starts_;
  std::vector<Ref<Object>> destroy_objects_;
  std::vector<Ref<Component>> destroy_components_;

  std::vector<std::unique_ptr<RunningRoutine>> routines_;
  RoutineId next_routine_id_ = 1;
  std::vector<std::unique_ptr<DelayedCall>> delayed_;
  std::uint64_t next_call_serial_ = 1;

  // Every object depth first until `fn` returns true; whether it did.
  template <class Fn>
  bool visit_objects_until(const Fn& fn) const;

  std::vector<std::unique_ptr<Service>> services_;
  std::map<std::type_index, std::size_t> service_index_;
  // By index: a hook may make a service on first use (a trigger handler that plays a sound),
  // which grows the list; new services join from the next call.
  template <class Fn>
  void for_each_service(Fn&& fn) {
    const std::size_t n = services_.size();
    for (std::size_t i = 0; i < n; ++i) fn(*services_[i]);
  }

  double physics_accumulator_ = 0;
};

}  // namespace engine
