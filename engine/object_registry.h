#pragma once
// The objects and the scenes that hold them: the build list and its scene builders, the loaded
// scenes and the survivors' scene, loads at the end of a frame, object creation, look-ups, and
// destruction deferred to the end of the frame. Owned by the World, which passes through to it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/scene.h"

namespace engine {

class Component;
class HookLoops;
class Log;
class PictureWatch;
class Scheduler;
class ServiceRegistry;
class World;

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

class ObjectRegistry {
 public:
  // The parts it works with: `world` is only handed to the scenes and objects it makes.
  ObjectRegistry(World& world, Log& log, PictureWatch& picture, HookLoops& hooks,
                 Scheduler& scheduler, ServiceRegistry& services);
  ~ObjectRegistry();
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  // ---- Scenes.
  void set_build_list(std::vector<std::string> names);
  const std::vector<std::string>& build_list() const { return build_list_; }
  void register_scene(const std::string& name, SceneBuilder builder);
  bool has_scene(const std::string& name) const;
  void load_scene(const std::string& name, LoadMode mode);
  void load_scene(int build_index, LoadMode mode);
  std::shared_ptr<AsyncLoad> load_scene_async(const std::string& name, LoadMode mode);
  std::shared_ptr<AsyncLoad> load_scene_async(int build_index, LoadMode mode);
  Scene* load_scene_now(const std::string& name, LoadMode mode);
  Scene* load_scene_now(const std::string& name, const SceneBuilder& builder, LoadMode mode);
  Scene* active_scene() const { return active_scene_; }
  void set_active_scene(Scene* scene);
  std::vector<Scene*> loaded_scenes() const;
  Scene* find_loaded_scene(std::string_view name) const;
  // Frames an asynchronous load takes before its scene is built.
  int scene_frames_for_async_load = 6;
  void on_scene_loaded(Component& owner, std::function<void(Scene&, LoadMode)> handler);
  void keep_across_loads(Object& object);
  Scene& survivors() { return *survivors_; }
  bool building() const { return building_ != nullptr; }
  Scene* scene_being_built() const { return building_; }
  // The frame's end: the loads asked for, those whose time has come.
  void run_scene_loads();
  // Every scene unloaded, the loaded ones first (the world's teardown).
  void unload_all();

  // ---- Objects.
  Object& create_object(std::string name);
  Object& instantiate(Scene& scene, std::string name, const ObjectTemplate& recipe);
  Object& instantiate(Object& parent, std::string name, const ObjectTemplate& recipe);
  void destroy(Object& object);
  void destroy(Component& component);
  // The frame's end: what was destroyed is freed.
  void flush_destroyed();
  Object* find(std::string_view name_or_path) const;
  Object* find_with_tag(std::string_view tag) const;
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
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

 private:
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

  Scene* build_scene(const std::string& name, int build_index, const SceneBuilder& builder,
                     LoadMode mode);
  void unload_scene(Scene& scene);
  void free_object(std::unique_ptr<Object> object);
  void release_component(Component& c);
  int build_index_of(const std::string& name) const;
  // Every object depth first until `fn` returns true; whether it did.
  template <class Fn>
  bool visit_objects_until(const Fn& fn) const;

  World& world_;
  Log& log_;
  PictureWatch& picture_;
  HookLoops& hooks_;
  Scheduler& scheduler_;
  ServiceRegistry& services_;
  std::vector<std::string> build_list_;
  std::map<std::string, SceneBuilder> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> survivors_;
  Scene* active_scene_ = nullptr;
  Scene* building_ = nullptr;
  std::vector<PendingLoad> pending_loads_;
  std::vector<SceneListener> scene_listeners_;
  std::vector<Ref<Object>> destroy_objects_;
  std::vector<Ref<Component>> destroy_components_;

  // Counted by Object and Scene as their hierarchy and transforms change.
  friend class Object;
  friend class Scene;
  std::uint64_t hierarchy_serial_ = 0;
  std::uint64_t physics_moves_ = 0;
  std::uint64_t physics_lone_moves_ = 0;
};

}  // namespace engine
