#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "engine/settings.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-7;
}

struct World::RunningRoutine {
  RoutineId id = 0;
  Ref<Component> owner;
  const Component* owner_raw = nullptr;  // for look-ups after the owner is gone
  std::string name;
  Routine routine;
  RoutineContext context;
  bool running = false;
  bool cancelled = false;
};

struct World::DelayedCall {
  Ref<Component> owner;
  const Component* owner_raw = nullptr;
  std::string name;
  double due = 0;
  double rate = 0;
  bool cancelled = false;
};

World::World() : settings_(std::make_unique<Settings>()) {
  survivors_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
}

World::~World() {
  // Tear down in a fixed order: routines first (their frames may hold Refs), then scenes.
  routines_.clear();
  delayed_.clear();
  for (auto& s : scenes_) unload_scene(*s);
  scenes_.clear();
  unload_scene(*survivors_);
  flush_settings();
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::frame(double dt) {
  update(dt);
  if (draw_hook) draw_hook();
  end_frame();
}

void World::update(double dt) {
  begin_frame(dt);
  for_each_service([](Service& s) { s.on_frame_begin(); });
  deliver_queue();
  run_pending_starts();
  run_physics_steps();
  run_pending_starts();
  run_frame_hooks();
  run_routines();
  run_delayed_calls();
  run_animation();
  run_late_frame_hooks();
  for_each_service([](Service& s) { s.on_frame_end(); });
}

void World::end_frame() {
  flush_destroyed();
  run_scene_loads();
  flush_settings();
}

void World::begin_frame(double dt) {
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  ++time_.frame;
  time_.unscaled_dt = dt;
  time_.dt = dt * time_.time_scale;
  time_.time += time_.dt;
  time_.unscaled_time += dt;
}

void World::set_time_scale(double scale) {
  if (!(scale >= 0) || !std::isfinite(scale)) scale = 0;
  if (scale != time_.time_scale) picture_.raise();
  time_.time_scale = scale;
}

void World::deliver_queue() {
  main_queue_.drain();
}

void World::run_pending_starts() {
  // Starts may make more components live; take them in batches until none is left.
  while (!pending_starts_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pending_starts_);
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      c->start_pending_ = false;
      if (c->started_ || !c->live_) continue;
      c->started_ = true;
      set_ticking(*c, c->live_);
      c->on_start();
    }
  }
}

void World::run_physics_steps() {
  if (time_.time_scale <= 0) return;
  physics_accumulator_ += time_.dt;
  int steps = 0;
  while (physics_accumulator_ + kTimeEpsilon >= Time::kFixedStep) {
    if (steps == Time::kMaxStepsPerFrame) {
      physics_accumulator_ = 0;  // too far behind: drop the backlog rather than spiral
      break;
    }
    physics_accumulator_ -= Time::kFixedStep;
    time_.fixed_time += Time::kFixedStep;
    time_.in_physics_step = true;
    // Components added by a hook join from the next step.
    walk(kPhysicsLoop, [](Component& c) { c.on_physics_step(); });
    for_each_service([](Service& s) { s.on_physics_step(Time::kFixedStep); });
    time_.in_physics_step = false;
    ++steps;
  }
}

void World::run_frame_hooks() {
  walk(kFrameLoop, [](Component& c) { c.on_frame(); });
}

void World::run_late_frame_hooks() {
  walk(kLateLoop, [](Component& c) { c.on_late_frame(); });
}

template <class Call>
void World::walk(Hook hook, Call&& call) {
  // The entries as they stand: a hook may switch components on and off (their flags change in
  // place) but adds none to this list until the walk is over (see component_attached).
  const HookEntry* entries = hook_loops_[hook].data();
  const std::size_t n = hook_loops_[hook].size();
  walking_ = true;
  for (std::size_t i = 0; i < n; ++i)
    if (entries[i].ticking) call(*entries[i].component);
  walking_ = false;
  if (!joining_.empty()) {
    std::vector<Component*> joining;
    joining.swap(joining_);
    for (Component* c : joining) join_hook_loops(*c);
  }
}

void World::set_ticking(Component& c, bool ticking) {
  c.ticking_ = ticking;
  for (int h = 0; h < kHookLoops; ++h)
    if (c.hook_slot_[h] >= 0)
      hook_loops_[h][static_cast<std::size_t>(c.hook_slot_[h])].ticking = ticking;
}

void World::join_hook_loops(Component& c) {
  const std::uint8_t bits[kHookLoops] = {kFrameHook, kPhysicsHook, kLateHook};
  for (int h = 0; h < kHookLoops; ++h) {
    if (!(c.hooks_ & bits[h])) continue;
    c.hook_slot_[h] = static_cast<std::int32_t>(hook_loops_[h].size());
    hook_loops_[h].push_back({&c, c.ticking_});
  }
}

void World::run_animation() {
  for_each_service([&](Service& s) { s.on_animate(time_.dt); });
}

// ---------------------------------------------------------------------------------------------
// Routines

void World::arm(Wait& w) const {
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

bool World::wait_over(const Wait& w) const {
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

RoutineId World::start_routine(Component& owner, Routine routine, std::string name) {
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

void World::resume(RunningRoutine& r) {
  r.context.wait = Wait{};
  r.running = true;
  r.context.leaf.resume();
  r.running = false;
  arm(r.context.wait);
}

void World::run_routines() {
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

void World::stop_routine(Component& owner, RoutineId id) {
  for (auto& r : routines_)
    if (r->owner_raw == &owner && r->id == id) r->cancelled = true;
}

void World::stop_routines(Component& owner, const std::string* name) {
  for (auto& r : routines_)
    if (r->owner_raw == &owner && (!name || r->name == *name)) r->cancelled = true;
}

bool World::routine_running(const Component& owner, const std::string& name) const {
  for (auto& r : routines_)
    if (r->owner_raw == &owner && r->name == name && !r->cancelled && !r->routine.done())
      return true;
  return false;
}

std::size_t World::running_routines() const {
  std::size_t n = 0;
  for (auto& r : routines_)
    if (!r->cancelled && !r->routine.done()) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void World::add_delayed_call(Component& owner, const std::string& name, double delay, double rate) {
  auto call = std::make_unique<DelayedCall>();
  call->owner = Ref<Component>(owner);
  call->owner_raw = &owner;
  call->name = name;
  call->due = time_.time + std::max(0.0, delay);
  call->rate = rate;
  delayed_.push_back(std::move(call));
}

void World::run_delayed_calls() {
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

void World::cancel_delayed_calls(Component& owner, const std::string* name) {
  for (auto& c : delayed_)
    if (c->owner_raw == &owner && (!name || c->name == *name)) c->cancelled = true;
}

bool World::has_delayed_call(const Component& owner, const std::string& name) const {
  for (auto& c : delayed_)
    if (c->owner_raw == &owner && c->name == name && !c->cancelled && c->owner) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Components and objects

void World::component_attached(Component& c) {
  components_.push_back(&c);
  if (walking_)
    joining_.push_back(&c);
  else
    join_hook_loops(c);
  Object& o = c.object();
  if (o.active_in_hierarchy() && !o.destroying()) {
    c.created_ = true;
    c.on_created();
    c.update_live();
  }
}

void World::component_live_changed(Component& c) {
  picture_.raise();
  if (c.live_ && !c.started_ && !c.start_pending_) {
    c.start_pending_ = true;
    pending_starts_.push_back(Ref<Component>(c));
  }
}

Object& World::create_object(std::string name) {
  Scene* target = building_ ? building_ : active_scene_;
  if (!target) {
    // No scene yet (tests that skip loading): an empty one becomes active.
    scenes_.push_back(std::make_unique<Scene>(*this, "Untitled", -1));
    active_scene_ = target = scenes_.back().get();
  }
  return target->create_object(std::move(name));
}

Object& World::instantiate(Scene& scene, std::string name, const ObjectTemplate& recipe) {
  Object& o = scene.add_root(std::move(name), true);
  if (recipe) recipe(o);
  o.release_hold();
  return o;
}

Object& World::instantiate(Object& parent, std::string name, const ObjectTemplate& recipe) {
  Object& o = parent.add_child(std::move(name), true);
  if (recipe) recipe(o);
  o.release_hold();
  return o;
}

void World::destroy(Object& object) {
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

void World::destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  stop_routines(component, nullptr);
  component.update_live();
  destroy_components_.push_back(Ref<Component>(component));
}

void World::release_component(Component& c) {
  if (c.created_) c.on_destroy();
  for_each_service([&](Service& s) { s.on_component_destroyed(c); });
  stop_routines(c, nullptr);
  cancel_delayed_calls(c, nullptr);
  released_.push_back(&c);
}

void World::free_object(std::unique_ptr<Object> object) {
  std::function<void(Object&)> release = [&](Object& o) {
    for (auto& c : o.components_) release_component(*c);
    for (auto& ch : o.children_) release(*ch);
  };
  release(*object);
  object.reset();
}

void World::flush_destroyed() {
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
  compact();
}

void World::for_each_live_component(const std::function<void(const Component&)>& fn) {
  compact();
  for (const Component* c : components_)
    if (c->live_) fn(*c);
}

void World::compact() {
  if (released_.empty()) return;
  // Pointers only, never dereferenced: the components are freed already.
  std::unordered_set<const Component*> gone(released_.begin(), released_.end());
  released_.clear();
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [&](Component* c) { return gone.count(c) > 0; }),
                    components_.end());
  for (int h = 0; h < kHookLoops; ++h) {
    auto& loop = hook_loops_[h];
    loop.erase(std::remove_if(loop.begin(), loop.end(),
                              [&](const HookEntry& e) { return gone.count(e.component) > 0; }),
               loop.end());
    // Those left are alive: their places moved up.
    for (std::size_t i = 0; i < loop.size(); ++i)
      loop[i].component->hook_slot_[h] = static_cast<std::int32_t>(i);
  }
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
bool World::visit_objects_until(const Fn& fn) const {
  for (auto& s : scenes_)
    for (std::size_t i = 0; i < s->roots_.size(); ++i)
      if (walk_until(*s->roots_[i], fn)) return true;
  for (std::size_t i = 0; i < survivors_->roots_.size(); ++i)
    if (walk_until(*survivors_->roots_[i], fn)) return true;
  return false;
}

Object* World::find(std::string_view name_or_path) const {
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

Object* World::find_with_tag(std::string_view tag) const {
  Object* found = nullptr;
  visit_objects_until([&](Object& o) {
    if (o.tag() == tag && !o.destroying() && o.active_in_hierarchy()) found = &o;
    return found != nullptr;
  });
  return found;
}

std::vector<Object*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  visit_objects_until([&](Object& o) {
    if (o.tag() == tag && !o.destroying() && o.active_in_hierarchy()) out.push_back(&o);
    return false;
  });
  return out;
}

void World::for_each_object(const std::function<void(Object&)>& fn) const {
  visit_objects_until([&](Object& o) {
    fn(o);
    return false;
  });
}

void World::keep_across_loads(Object& object) {
  Object& root = object.root();
  if (root.scene_ == survivors_.get() || !root.scene_) return;
  auto owned = root.scene_->take_root(root);
  if (owned) survivors_->adopt_root(std::move(owned));
}

// ---------------------------------------------------------------------------------------------
// App pause

void World::send_app_pause(bool paused) {
  in_background_ = paused;
  // A phone may end a backgrounded app without warning: what was stored must be on disk now.
  if (paused) flush_settings();
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->live_) c->on_app_pause(paused);
  }
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::set_build_list(std::vector<std::string> names) {
  build_list_ = std::move(names);
}

void World::register_scene(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

bool World::has_scene(const std::string& name) const {
  return builders_.count(name) > 0;
}

int World::build_index_of(const std::string& name) const {
  for (std::size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i] == name) return static_cast<int>(i);
  return -1;
}

void World::load_scene(const std::string& name, LoadMode mode) {
  if (!has_scene(name)) {
    log_.write("Scene '" + name + "' is not in the build");
    return;
  }
  pending_loads_.push_back({name, mode, nullptr, 0});
}

void World::load_scene(int build_index, LoadMode mode) {
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    log_.write("Scene index " + std::to_string(build_index) + " is not in the build");
    return;
  }
  load_scene(build_list_[static_cast<std::size_t>(build_index)], mode);
}

std::shared_ptr<AsyncLoad> World::load_scene_async(const std::string& name, LoadMode mode) {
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

std::shared_ptr<AsyncLoad> World::load_scene_async(int build_index, LoadMode mode) {
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    log_.write("Scene index " + std::to_string(build_index) + " is not in the build");
    auto op = std::make_shared<AsyncLoad>();
    op->mode = mode;
    return op;
  }
  return load_scene_async(build_list_[static_cast<std::size_t>(build_index)], mode);
}

void World::run_scene_loads() {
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

Scene* World::load_scene_now(const std::string& name, LoadMode mode) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    log_.write("Scene '" + name + "' is not in the build");
    return nullptr;
  }
  return build_scene(name, build_index_of(name), it->second, mode);
}

Scene* World::load_scene_now(const std::string& name, const SceneBuilder& builder, LoadMode mode) {
  return build_scene(name, build_index_of(name), builder, mode);
}

void World::unload_scene(Scene& scene) {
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

Scene* World::build_scene(const std::string& name, int build_index, const SceneBuilder& builder,
                          LoadMode mode) {
  if (mode == LoadMode::Single) {
    // Routines of the old scenes must not outlive them: their owners go now.
    std::vector<std::unique_ptr<Scene>> old;
    old.swap(scenes_);
    active_scene_ = nullptr;
    for (auto& s : old) unload_scene(*s);
    compact();
  }
  picture_.raise();
  scenes_.push_back(std::make_unique<Scene>(*this, name, build_index));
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

void World::set_active_scene(Scene* scene) {
  if (scene) active_scene_ = scene;
}

std::vector<Scene*> World::loaded_scenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* World::find_loaded_scene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

void World::on_scene_loaded(Component& owner, std::function<void(Scene&, LoadMode)> handler) {
  scene_listeners_.push_back({Ref<Component>(owner), std::move(handler)});
}

// ---------------------------------------------------------------------------------------------
// Settings

void World::set_settings(std::unique_ptr<Settings> settings) {
  if (settings) settings_ = std::move(settings);
}

void World::flush_settings() {
  if (settings_ && settings_->dirty()) settings_->save();
}

}  // namespace engine
