#include "engine/hook_loops.h"

#include <algorithm>
#include <unordered_set>

#include "engine/component.h"

namespace engine {

void HookLoops::add(Component& c) {
  components_.push_back(&c);
  if (walking_)
    joining_.push_back(&c);
  else
    join(c);
}

void HookLoops::release(Component& c) {
  released_.push_back(&c);
}

void HookLoops::join(Component& c) {
  const std::uint8_t bits[kHookLoops] = {kFrameHook, kPhysicsHook, kLateHook};
  for (int h = 0; h < kHookLoops; ++h) {
    if (!(c.hooks_ & bits[h])) continue;
    c.hook_slot_[h] = static_cast<std::int32_t>(loops_[h].size());
    loops_[h].push_back({&c, c.ticking_});
  }
}

void HookLoops::set_ticking(Component& c, bool ticking) {
  c.ticking_ = ticking;
  for (int h = 0; h < kHookLoops; ++h)
    if (c.hook_slot_[h] >= 0)
      loops_[h][static_cast<std::size_t>(c.hook_slot_[h])].ticking = ticking;
}

void HookLoops::queue_start(Component& c) {
  if (c.live_ && !c.started_ && !c.start_pending_) {
    c.start_pending_ = true;
    pending_starts_.push_back(Ref<Component>(c));
  }
}

void HookLoops::run_pending_starts() {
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

template <class Call>
void HookLoops::walk(Hook hook, Call&& call) {
  // The entries as they stand: a hook may switch components on and off (their flags change in
  // place) but adds none to this list until the walk is over (see add).
  const HookEntry* entries = loops_[hook].data();
  const std::size_t n = loops_[hook].size();
  walking_ = true;
  for (std::size_t i = 0; i < n; ++i)
    if (entries[i].ticking) call(*entries[i].component);
  walking_ = false;
  if (!joining_.empty()) {
    std::vector<Component*> joining;
    joining.swap(joining_);
    for (Component* c : joining) join(*c);
  }
}

void HookLoops::run_frame_hooks() {
  walk(kFrameLoop, [](Component& c) { c.on_frame(); });
}

void HookLoops::run_physics_step_hooks() {
  walk(kPhysicsLoop, [](Component& c) { c.on_physics_step(); });
}

void HookLoops::run_late_frame_hooks() {
  walk(kLateLoop, [](Component& c) { c.on_late_frame(); });
}

void HookLoops::send_app_pause(bool paused) {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->live_) c->on_app_pause(paused);
  }
}

void HookLoops::for_each_live(const std::function<void(const Component&)>& fn) {
  compact();
  for (const Component* c : components_)
    if (c->live_) fn(*c);
}

void HookLoops::compact() {
  if (released_.empty()) return;
  // Pointers only, never dereferenced: the components are freed already.
  std::unordered_set<const Component*> gone(released_.begin(), released_.end());
  released_.clear();
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [&](Component* c) { return gone.count(c) > 0; }),
                    components_.end());
  for (int h = 0; h < kHookLoops; ++h) {
    auto& loop = loops_[h];
    loop.erase(std::remove_if(loop.begin(), loop.end(),
                              [&](const HookEntry& e) { return gone.count(e.component) > 0; }),
               loop.end());
    // Those left are alive: their places moved up.
    for (std::size_t i = 0; i < loop.size(); ++i)
      loop[i].component->hook_slot_[h] = static_cast<std::int32_t>(i);
  }
}

}  // namespace engine
