#pragma once
// Scene objects: name, tag, physics layer, own active flag, parent, ordered children, transform
// and components. The world owns objects through their scene; game code holds Refs.
//
// Axes: x right, y up, z forward (the character faces +z at yaw 0; positive yaw turns right).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/ref.h"

namespace engine {

class Component;
class Object;
class Scene;
class World;

// A recipe for an object made at run time (an effect, a carried item, an icon): it fills in a
// fresh object - its components and their fields, its children, its placement. See
// World::instantiate.
using ObjectTemplate = std::function<void(Object&)>;

class Object : public Tracked {
 public:
  Object(World& world, Scene* scene, std::string name);
  ~Object() override;

  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  int layer() const { return layer_; }
  void set_layer(int layer);  // 0..31; out of range is clamped

  // Active flags. Active in the scene = own flag and every ancestor's. Changing it runs the
  // enable/disable hooks (and created hooks the first time) of every affected component at once,
  // and stops the routines of behaviours whose object stops being active.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  // Destroy was asked for: the object is gone at the end of this frame and takes no part before.
  bool destroying() const { return destroying_; }

  // Hierarchy. Child index = order in children().
  Object* parent() const { return parent_; }
  std::size_t child_count() const { return children_.size(); }
  Object* child(std::size_t index) const;  // nullptr when out of range
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  int sibling_index() const;
  Object& root();
  // A new active child at the end of the child list.
  Object& create_child(std::string name);
  // Moves this object under `parent` (nullptr: a root of its scene). With keep_world the world
  // placement stays as it was.
  void set_parent(Object* parent, bool keep_world = true);
  // Relative path "A/B/C" below this object; exact, case-sensitive names.
  Object* find(std::string_view path) const;
  // First descendant (depth first, any activation) with that name.
  Object* find_descendant(std::string_view name) const;
  // Path from the scene root, "Root/A/B".
  std::string path() const;
  bool is_ancestor_of(const Object& other) const;

  // Transform, local to the parent.
  const glm::vec3& local_position() const { return local_position_; }
  const glm::quat& local_rotation() const { return local_rotation_; }
  const glm::vec3& local_scale() const { return local_scale_; }
  void set_local_position(const glm::vec3& p);
  void set_local_rotation(const glm::quat& q);
  void set_local_scale(const glm::vec3& s);
  void set_local_euler(const glm::vec3& degrees);
  // World placement.
  glm::mat4 world_matrix() const;
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossy_scale() const;
  void set_position(const glm::vec3& p);
  void set_rotation(const glm::quat& q);
  void set_position_and_rotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 euler_angles() const;  // degrees, applied z, then x, then y
  void set_euler_angles(const glm::vec3& degrees);
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  glm::vec3 transform_point(const glm::vec3& local) const;
  glm::vec3 transform_direction(const glm::vec3& local) const;
  glm::vec3 inverse_transform_point(const glm::vec3& world) const;
  glm::vec3 inverse_transform_direction(const glm::vec3& world) const;
  // Turns the object so its forward axis points at `target` (up stays as close to `up` as it can).
  void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
  // Bumped on every write to this object's transform or an ancestor's (and by a new parent), so
  // physics can tell a teleport from its own motion. A write pushes its stamp down the subtree:
  // writes are a few a frame, reads hundreds a physics step.
  std::uint64_t transform_stamp() const { return chain_stamp_; }
  // From now on every move of this object (its own or up its chain) and every new layer is
  // counted in ObjectRegistry::physics_moves, and in physics_lone_moves too unless its colliders
  // ride on a body. Physics calls it whenever it builds a collider of this object; it is never
  // undone (a count too many only costs physics one look).
  void watch_for_physics(bool rides_on_body) { physics_watch_ = rides_on_body ? 1 : 2; }

  // Components, in the order they were added. Adding one to an object that is already active in
  // a loaded scene runs its created and enabled hooks at once, inside this call, before the
  // caller has set a single field. So a scene builder adds components while its scene is being
  // built (the hooks wait for the build's end), and an object made at run time comes from
  // World::instantiate, which holds it until its recipe has filled it in. The per-frame hooks T
  // overrides decide which of the world's hook loops the component takes part in (see
  // engine/component.h).
  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned), overridden_hooks<T>());
    return ref;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then each ancestor.
  template <class T>
  T* get_component_in_parent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->get_component<T>()) return t;
    return nullptr;
  }
  // Self first, then descendants depth first; inactive ones only when asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto& c : children_)
      if (auto* t = c->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& c : children_) c->get_components_in_children<T>(out, include_inactive);
  }

 private:
  friend class ObjectRegistry;
  friend class Scene;
  friend class Component;

  void attach(std::unique_ptr<Component> component, std::uint8_t hooks);
  Object& add_child(std::string name, bool held);
  // Whether the parent (for a root: its scene, built and loaded) lets this object be active in
  // the scene. A held object is out until World::instantiate lets it go.
  bool parent_allows_active() const;
  void release_hold();
  void refresh_active(bool parent_active);
  void mark_moved();
  void stamp_subtree(std::uint64_t stamp);
  void count_physics_move();
  void set_scene_recursive(Scene* scene);

  World* world_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // set when placed in a scene
  bool destroying_ = false;
  bool held_ = false;
  std::uint8_t physics_watch_ = 0;  // 0 not watched, 1 rides on a body, 2 stands alone
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  // The newest write on the chain from here up to the root (this object made counts as one).
  std::uint64_t chain_stamp_ = 0;
  // world_matrix() and rotation() as of transform_stamp() == their stamp (0: never worked out;
  // stamps start at 1). Any write in the chain above raises the stamp past them.
  mutable glm::mat4 world_cache_{1.0f};
  mutable std::uint64_t world_stamp_ = 0;
  mutable glm::quat rotation_cache_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable std::uint64_t rotation_stamp_ = 0;
};

}  // namespace engine
