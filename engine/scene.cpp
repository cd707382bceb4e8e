#include "engine/scene.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

Scene::Scene(World& world, std::string name, int build_index)
    : world_(&world), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() = default;

Object& Scene::create_object(std::string name) {
  return add_root(std::move(name), false);
}

Object& Scene::add_root(std::string name, bool held) {
  auto owned = std::make_unique<Object>(*world_, this, std::move(name));
  Object& ref = *owned;
  // Set before refresh_active runs, by which time the root is also in roots_.
  ref.held_ = held;
  roots_.push_back(std::move(owned));
  ref.refresh_active(ref.parent_allows_active());
  return ref;
}

Object* Scene::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    // Root names may repeat: if this root lacks the rest of the path, the next one of the same
    // name is tried.
    if (Object* o = r->find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

std::unique_ptr<Object> Scene::take_root(Object& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [&](const std::unique_ptr<Object>& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void Scene::adopt_root(std::unique_ptr<Object> root) {
  ++world_->objects().hierarchy_serial_;
  root->parent_ = nullptr;
  root->set_scene_recursive(this);
  roots_.push_back(std::move(root));
}

}  // namespace engine
