#include "engine/object.h"

#include <algorithm>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/component.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

namespace {
// One counter for the whole process: stamps only need to grow.
std::uint64_t g_transform_clock = 0;
}  // namespace

Object::Object(World& world, Scene* scene, std::string name)
    : world_(&world), scene_(scene), name_(std::move(name)) {
  chain_stamp_ = ++g_transform_clock;
  ++world.objects().hierarchy_serial_;
}

Object::~Object() = default;

void Object::set_tag(std::string tag) {
  // The renderer reads one tag (the player's, for its round shadow).
  if (tag != tag_) world_->picture().raise();
  tag_ = std::move(tag);
}

// Out-of-range layers are clamped, and only a real change counts as a physics move: asking for 40
// on layer 31 counts nothing.
void Object::set_layer(int layer) {
  const int clamped = std::clamp(layer, 0, 31);
  if (clamped != layer_) count_physics_move();
  layer_ = clamped;
}

void Object::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_active(parent_allows_active());
}

bool Object::parent_allows_active() const {
  if (held_) return false;
  if (parent_) return parent_->active_in_hierarchy_;
  return scene_ && world_->objects().scene_being_built() != scene_;
}

void Object::release_hold() {
  held_ = false;
  refresh_active(parent_allows_active());
}

void Object::refresh_active(bool parent_active) {
  const bool now = parent_active && active_self_ && !destroying_ && !held_;
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  world_->picture().raise();
  // Index loops: a hook may add components or children while we walk.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (now && !c.created_ && !c.destroying_) {
      c.created_ = true;
      c.on_created();
      if (!active_in_hierarchy_) return;  // the created hook switched us off again
    }
    if (!now) world_->scheduler().stop_routines(c, nullptr);
    c.update_live();
    if (active_in_hierarchy_ != now) return;
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    children_[i]->refresh_active(active_in_hierarchy_);
    if (active_in_hierarchy_ != now) return;
  }
}

Object* Object::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

int Object::sibling_index() const {
  if (parent_) {
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
  } else if (scene_) {
    for (std::size_t i = 0; i < scene_->roots_.size(); ++i)
      if (scene_->roots_[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

Object& Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

Object& Object::create_child(std::string name) {
  return add_child(std::move(name), false);
}

Object& Object::add_child(std::string name, bool held) {
  auto owned = std::make_unique<Object>(*world_, scene_, std::move(name));
  Object& ref = *owned;
  // Parent, hold and ownership are all in place before the refresh. The reference stays good
  // because moving the unique_ptr does not move the object.
  ref.parent_ = this;
  ref.held_ = held;
  children_.push_back(std::move(owned));
  ref.refresh_active(ref.parent_allows_active());
  return ref;
}

void Object::set_scene_recursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->set_scene_recursive(scene);
}

void Object::set_parent(Object* parent, bool keep_world) {
  if (parent == parent_ || parent == this || (parent && is_ancestor_of(*parent))) return;
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  std::unique_ptr<Object> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::unique_ptr<Object>& c) { return c.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else if (scene_) {
    self = scene_->take_root(*this);
  }
  if (!self) return;
  ++world_->objects().hierarchy_serial_;
  parent_ = parent;
  if (parent) {
    if (parent->scene_ != scene_) set_scene_recursive(parent->scene_);
    parent->children_.push_back(std::move(self));
  } else {
    scene_->adopt_root(std::move(self));
  }
  if (keep_world) set_position_and_rotation(wp, wr);
  mark_moved();
  world_->picture().raise();
  refresh_active(parent_allows_active());
}

// "arm/hand" looks for a child "arm", then for "hand" below it. An empty path gives the object
// itself. Only the first sibling of a given name is followed, even if a later namesake holds the
// rest of the path.
Object* Object::find(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(cur);
}

// Depth first: a match deep under the first child wins over a direct second child of the same
// name.
Object* Object::find_descendant(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (Object* o = c->find_descendant(name)) return o;
  }
  return nullptr;
}

// Begins with the root's own name, whereas find() on that root expects a path starting at its
// children.
std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Object::is_ancestor_of(const Object& other) const {
  for (const Object* o = other.parent_; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

void Object::mark_moved() {
  stamp_subtree(++g_transform_clock);
}

void Object::count_physics_move() {
  if (!physics_watch_) return;
  ++world_->objects().physics_moves_;
  if (physics_watch_ == 2) ++world_->objects().physics_lone_moves_;
}

void Object::stamp_subtree(std::uint64_t stamp) {
  // The newest stamp of all: it is the chain's newest for every object below, whatever they had.
  chain_stamp_ = stamp;
  count_physics_move();
  for (auto& c : children_) c->stamp_subtree(stamp);
}

// A write of the value already there still counts as a move for physics (it teleports a body
// back to it), but shows nothing new.
void Object::set_local_position(const glm::vec3& p) {
  if (p != local_position_) world_->picture().moved();
  local_position_ = p;
  mark_moved();
}

void Object::set_local_rotation(const glm::quat& q) {
  const glm::quat n = glm::normalize(q);
  if (n != local_rotation_) world_->picture().moved();
  local_rotation_ = n;
  mark_moved();
}

void Object::set_local_scale(const glm::vec3& s) {
  if (s != local_scale_) world_->picture().moved();
  local_scale_ = s;
  mark_moved();
}

namespace {
glm::quat quat_from_euler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  // z first, then x, then y, each about the fixed axes.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

float wrap_degrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // fmod keeps the sign, so -90 becomes 270 above. A tiny negative such as -0.000001 rounds to
  // exactly 360 when added, and this turns it into 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

void Object::set_local_euler(const glm::vec3& degrees) {
  set_local_rotation(quat_from_euler(degrees));
}

glm::mat4 Object::world_matrix() const {
  // Kept between calls: most objects stand still, and positions are asked for every frame (the
  // cameras, physics, the autoplayer) through chains of parents.
  if (chain_stamp_ != world_stamp_) {
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_) *
                        glm::mat4_cast(local_rotation_) * glm::scale(glm::mat4(1.0f), local_scale_);
    world_cache_ = parent_ ? parent_->world_matrix() * m : m;
    // With a chain stamp of 7 and a cache from 5, the matrix is rebuilt and marked 7; later calls
    // return it until something in the chain moves.
    world_stamp_ = chain_stamp_;
  }
  return world_cache_;
}

glm::vec3 Object::position() const {
  return parent_ ? glm::vec3(parent_->world_matrix() * glm::vec4(local_position_, 1.0f))
                 : local_position_;
}

// Multiplies rotations only, so scale never enters. It has its own stamp because the matrix cache
// may be refreshed at a different time.
glm::quat Object::rotation() const {
  if (!parent_) return local_rotation_;
  if (chain_stamp_ != rotation_stamp_) {
    rotation_cache_ = parent_->rotation() * local_rotation_;
    rotation_stamp_ = chain_stamp_;
  }
  return rotation_cache_;
}

// Multiplies per axis and ignores rotation between the levels, so it is approximate when a rotated
// object sits under a non-uniform scale.
glm::vec3 Object::lossy_scale() const {
  return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

void Object::set_position(const glm::vec3& p) {
  const glm::vec3 local =
      parent_ ? glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(p, 1.0f)) : p;
  if (local != local_position_) world_->picture().moved();
  local_position_ = local;
  mark_moved();
}

void Object::set_rotation(const glm::quat& q) {
  const glm::quat local = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  if (local != local_rotation_) world_->picture().moved();
  local_rotation_ = local;
  mark_moved();
}

void Object::set_position_and_rotation(const glm::vec3& p, const glm::quat& q) {
  set_position(p);
  set_rotation(q);
}

glm::vec3 Object::euler_angles() const {
  const glm::mat4 m = glm::mat4_cast(rotation());
  float y = 0, x = 0, z = 0;
  // The YXZ order must match the product in quat_from_euler(), or angles read here would not give
  // the same rotation when set again.
  glm::extractEulerAngleYXZ(m, y, x, z);
  return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)),
          wrap_degrees(glm::degrees(z))};
}

void Object::set_euler_angles(const glm::vec3& degrees) {
  set_rotation(quat_from_euler(degrees));
}

glm::vec3 Object::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Object::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Object::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Object::transform_point(const glm::vec3& local) const {
  return glm::vec3(world_matrix() * glm::vec4(local, 1.0f));
}
// Uses the rotation alone, so a direction keeps its length whatever the scale, unlike
// transform_point().
glm::vec3 Object::transform_direction(const glm::vec3& local) const {
  return rotation() * local;
}
glm::vec3 Object::inverse_transform_point(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(world_matrix()) * glm::vec4(world, 1.0f));
}
glm::vec3 Object::inverse_transform_direction(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Object::look_at(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 dir = target - position();
  // The limit is on the squared distance: a target closer than about 0.000001 gives no direction,
  // and the rotation stays as it was.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 u = up;
  if (std::abs(glm::dot(dir, glm::normalize(u))) > 0.9999f) u = glm::vec3(0, 0, 1);
  // Our forward is +z: build the basis directly (x = up × forward keeps x on the right).
  const glm::vec3 x = glm::normalize(glm::cross(u, dir));
  const glm::vec3 y = glm::cross(dir, x);
  set_rotation(glm::quat_cast(glm::mat3(x, y, dir)));
}

void Object::attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
  Component& c = *component;
  c.object_ = this;
  c.hooks_ = hooks;
  components_.push_back(std::move(component));
  // Told last, when the component already has its owner and hooks and is in the list.
  world_->component_attached(c);
}

}  // namespace engine
