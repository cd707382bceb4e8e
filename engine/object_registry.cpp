#include "engine/object_registry.h"

#include <algorithm>
#include <iterator>

#include "engine/component.h"
#include "engine/hook_loops.h"
#include "engine/log.h"
#include "engine/picture_watch.h"
#include "engine/scheduler.h"
#include "engine/service_registry.h"

namespace engine {

ObjectRegistry::ObjectRegistry(World& world, Log& log, PictureWatch& picture, HookLoops& hooks,
                               Scheduler& scheduler, ServiceRegistry& services)
    : world_(world),
      log_(log),
      picture_(picture),
      hooks_(hooks),
      scheduler_(scheduler),
      services_(services),
      survivors_(std::make_unique<Scene>(world, "DontDestroyOnLoad", -1)) {}

ObjectRegistry::~ObjectRegistry() = default;

void ObjectRegistry::unload_all() {
  for (auto& s : scenes_) unload_scene(*s);
  scenes_.clear();
  unload_scene(*survivors_);
}

// ---------------------------------------------------------------------------------------------
// Objects

Object& ObjectRegistry::create_object(std::string name) {
  Scene* target = building_ ? building_ : active_scene_;
  if (!target) {
    // No scene yet (tests that skip loading): an empty one becomes active.
    scenes_.push_back(std::make_unique<Scene>(world_, "Untitled", -1));
    active_scene_ = target = scenes_.back().get();
  }
  return target->create_object(std::move(name));
}

Object& ObjectRegistry::instantiate(Scene& scene, std::string name, const ObjectTemplate& recipe) {
  Object& o = scene.add_root(std::move(name), true);
  if (recipe) recipe(o);
  o.release_hold();
  return o;
}

Object& ObjectRegistry::instantiate(Object& parent, std::string name,
                                    const ObjectTemplate& recipe) {
  Object& o = parent.add_child(std::move(name), true);
  if (recipe) recipe(o);
  o.release_hold();
  return o;
}

void ObjectRegistry::destroy(Object& object) {
  if (object.destroying_) return;
  object.destroying_ = true;
  // Switch the whole subtree off now: disable hooks run, routines stop, nothing else reaches it.
  const bool was_active = object.active_in_hierarchy_;
  if (was_active) object.refresh_active(false);
  std::function<void(Object&)> mark = [&](Object& o) {
    o.destroying_ = true;
    for (auto& c : o.components_) c->destroying_ = true;
    for (auto& ch : o.children_) mark(*ch);
  };
  mark(object);
  destroy_objects_.push_back(Ref<Object>(object));
}

void ObjectRegistry::destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  scheduler_.stop_routines(component, nullptr);
  component.update_live();
  destroy_components_.push_back(Ref<Component>(component));
}

void ObjectRegistry::release_component(Component& c) {
  if (c.created_) c.on_destroy();
  services_.for_each([&](Service& s) { s.on_component_destroyed(c); });
  scheduler_.stop_routines(c, nullptr);
  scheduler_.cancel_delayed_calls(c, nullptr);
  hooks_.release(c);
}

void ObjectRegistry::free_object(std::unique_ptr<Object> object) {
  std::function<void(Object&)> release = [&](Object& o) {
    for (auto& c : o.components_) release_component(*c);
    for (auto& ch : o.children_) release(*ch);
  };
  release(*object);
  object.reset();
}

void ObjectRegistry::flush_destroyed() {
  // Components first, then objects; either list may grow while we go (on_destroy hooks).
  while (!destroy_components_.empty() || !destroy_objects_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroy_components_);
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c) continue;
      Object& o = c->object();
      release_component(*c);
      auto& list = o.components_;
      auto it = std::find_if(list.begin(), list.end(),
                             [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    std::vector<Ref<Object>> objs;
    objs.swap(destroy_objects_);
    for (auto& ref : objs) {
      Object* o = ref.get();
      if (!o) continue;  // already freed with an ancestor
      std::unique_ptr<Object> owned;
      if (Object* p = o->parent_) {
        auto& siblings = p->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const std::unique_ptr<Object>& c) { return c.get() == o; });
        owned = std::move(*it);
        siblings.erase(it);
      } else if (o->scene_) {
        owned = o->scene_->take_root(*o);
      }
      if (owned) free_object(std::move(owned));
    }
  }
  hooks_.compact();
}

namespace {

// Depth first from `o`, children by index so that children added on the way are seen too; stops
// as soon as `fn` returns true. Returns whether it stopped. No std::function per object: the
// autoplayer and the driver look objects up by name every frame.
template <class Fn>
bool walk_until(Object& o, const Fn& fn) {
  if (fn(o)) return true;
  const auto& children = o.children();
  for (std::size_t i = 0; i < children.size(); ++i)
    if (walk_until(*children[i], fn)) return true;
  return false;
}

}  // namespace

template <class Fn>
bool ObjectRegistry::visit_objects_until(const Fn& fn) const {
  for (auto& s : scenes_)
    for (std::size_t i = 0; i < s->roots_.size(); ++i)
      if (walk_until(*s->roots_[i], fn)) return true;
  for (std::size_t i = 0; i < survivors_->roots_.size(); ++i)
    if (walk_until(*survivors_->roots_[i], fn)) return true;
  return false;
}

Object* ObjectRegistry::find(std::string_view name_or_path) const {
  if (name_or_path.find('/') != std::string_view::npos) {
    for (auto& s : scenes_)
      if (Object* o = s->find(name_or_path)) return o;
    return survivors_->find(name_or_path);
  }
  Object* found = nullptr;
  visit_objects_until([&](Object& o) {
    if (o.name() == name_or_path && !o.destroying() && o.active_in_hierarchy()) found = &o;
    return found != nullptr;
  });
  return found;
}

Object* ObjectRegistry::find_with_tag(std::string_view tag) const {
  Object* found = nullptr;
  visit_objects_until([&](Object& o) {
    if (o.tag() == tag && !o.destroying() && o.active_in_hierarchy()) found = &o;
    return found != nullptr;
  });
  return found;
}

std::vector<Object*> ObjectRegistry::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  visit_objects_until([&](Object& o) {
    if (o.tag() == tag && !o.destroying() && o.active_in_hierarchy()) out.push_back(&o);
    return false;
  });
  return out;
}

void ObjectRegistry::for_each_object(const std::function<void(Object&)>& fn) const {
  visit_objects_until([&](Object& o) {
    fn(o);
    return false;
  });
}

void ObjectRegistry::keep_across_loads(Object& object) {
  Object& root = object.root();
  if (root.scene_ == survivors_.get() || !root.scene_) return;
  auto owned = root.scene_->take_root(root);
  if (owned) survivors_->adopt_root(std::move(owned));
}

// ---------------------------------------------------------------------------------------------
// Scenes

void ObjectRegistry::set_build_list(std::vector<std::string> names) {
  build_list_ = std::move(names);
}

void ObjectRegistry::register_scene(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

bool ObjectRegistry::has_scene(const std::string& name) const {
  return builders_.count(name) > 0;
}

int ObjectRegistry::build_index_of(const std::string& name) const {
  for (std::size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i] == name) return static_cast<int>(i);
  return -1;
}

void ObjectRegistry::load_scene(const std::string& name, LoadMode mode) {
  if (!has_scene(name)) {
    log_.write("Scene '" + name + "' is not in the build");
    return;
  }
  pending_loads_.push_back({name, mode, nullptr, 0});
}

void ObjectRegistry::load_scene(int build_index, LoadMode mode) {
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    log_.write("Scene index " + std::to_string(build_index) + " is not in the build");
    return;
  }
  load_scene(build_list_[static_cast<std::size_t>(build_index)], mode);
}

std::shared_ptr<AsyncLoad> ObjectRegistry::load_scene_async(const std::string& name,
                                                            LoadMode mode) {
  auto op = std::make_shared<AsyncLoad>();
  op->scene = name;
  op->mode = mode;
  if (!has_scene(name)) {
    log_.write("Scene '" + name + "' is not in the build");
    return op;  // never completes
  }
  pending_loads_.push_back({name, mode, op, 0});
  return op;
}

std::shared_ptr<AsyncLoad> ObjectRegistry::load_scene_async(int build_index, LoadMode mode) {
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    log_.write("Scene index " + std::to_string(build_index) + " is not in the build");
    auto op = std::make_shared<AsyncLoad>();
    op->mode = mode;
    return op;
  }
  return load_scene_async(build_list_[static_cast<std::size_t>(build_index)], mode);
}

void ObjectRegistry::run_scene_loads() {
  if (pending_loads_.empty()) return;
  std::vector<PendingLoad> queue;
  queue.swap(pending_loads_);
  std::vector<PendingLoad> still_waiting;
  for (auto& load : queue) {
    if (load.async) {
      ++load.frames_waited;
      const int frames = std::max(1, scene_frames_for_async_load);
      if (load.frames_waited < frames) {
        load.async->progress = std::min(0.9f, 0.9f * static_cast<float>(load.frames_waited) /
                                                  (frames - 1 > 0 ? frames - 1 : 1));
        still_waiting.push_back(std::move(load));
        continue;
      }
    }
    auto it = builders_.find(load.scene);
    build_scene(load.scene, build_index_of(load.scene), it->second, load.mode);
    if (load.async) {
      load.async->progress = 1.0f;
      load.async->done = true;
    }
  }
  // Loads asked for during this one (by created hooks) were appended meanwhile; keep both.
  still_waiting.insert(still_waiting.end(), std::make_move_iterator(pending_loads_.begin()),
                       std::make_move_iterator(pending_loads_.end()));
  pending_loads_ = std::move(still_waiting);
}

Scene* ObjectRegistry::load_scene_now(const std::string& name, LoadMode mode) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    log_.write("Scene '" + name + "' is not in the build");
    return nullptr;
  }
  return build_scene(name, build_index_of(name), it->second, mode);
}

Scene* ObjectRegistry::load_scene_now(const std::string& name, const SceneBuilder& builder,
                                      LoadMode mode) {
  return build_scene(name, build_index_of(name), builder, mode);
}

void ObjectRegistry::unload_scene(Scene& scene) {
  // Roots leave in order; each subtree is switched off (disable hooks), then freed.
  while (!scene.roots_.empty()) {
    Object& root = *scene.roots_.front();
    if (!root.destroying_) {
      root.destroying_ = true;
      root.refresh_active(false);
    }
    auto owned = scene.take_root(root);
    free_object(std::move(owned));
  }
}

Scene* ObjectRegistry::build_scene(const std::string& name, int build_index,
                                   const SceneBuilder& builder, LoadMode mode) {
  if (mode == LoadMode::Single) {
    // Routines of the old scenes must not outlive them: their owners go now.
    std::vector<std::unique_ptr<Scene>> old;
    old.swap(scenes_);
    active_scene_ = nullptr;
    for (auto& s : old) unload_scene(*s);
    hooks_.compact();
  }
  picture_.raise();
  scenes_.push_back(std::make_unique<Scene>(world_, name, build_index));
  Scene* scene = scenes_.back().get();
  Scene* outer = building_;
  building_ = scene;
  if (builder) builder(*scene);
  building_ = outer;
  if (mode == LoadMode::Single || !active_scene_) active_scene_ = scene;
  // Created and enabled hooks of the whole scene, root by root, in creation order.
  // A snapshot: a created hook may move its root to the survivors or make new roots (those
  // are awake already).
  std::vector<Ref<Object>> roots;
  for (auto& r : scene->roots_) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (Object* o = r.get(); o && !o->destroying_) o->refresh_active(true);
  // Then the notification, to a copy of the listeners: a handler may add or drop some.
  auto listeners = scene_listeners_;
  for (auto& l : listeners)
    if (Component* c = l.owner.get(); c && !c->destroying_) l.handler(*scene, mode);
  scene_listeners_.erase(std::remove_if(scene_listeners_.begin(), scene_listeners_.end(),
                                        [](const SceneListener& l) { return !l.owner; }),
                         scene_listeners_.end());
  return scene;
}

void ObjectRegistry::set_active_scene(Scene* scene) {
  if (scene) active_scene_ = scene;
}

std::vector<Scene*> ObjectRegistry::loaded_scenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* ObjectRegistry::find_loaded_scene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

void ObjectRegistry::on_scene_loaded(Component& owner,
                                     std::function<void(Scene&, LoadMode)> handler) {
  scene_listeners_.push_back({Ref<Component>(owner), std::move(handler)});
}

}  // namespace engine
