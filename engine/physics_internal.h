#pragma once
// Inside the physics layer: the Bullet records behind colliders, bodies and joints, and the
// world that owns them. Only the physics .cpp files include this header.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/collider.h"
#include "engine/hinge_joint.h"
#include "engine/physics_world.h"
#include "engine/ref.h"
#include "engine/rigid_body.h"

namespace engine {
class Object;
}

namespace engine::detail {

inline btVector3 to_bt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 to_glm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion to_bt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat to_glm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// What a btCollisionObject's user index says its user pointer is.
enum ProxyKind : int { kColliderProxy = 1, kBodyProxy = 2 };

struct BodySlot;

// One live collider. A solid collider on a body is a child of the body's compound shape; every
// other collider (static ones, and triggers even when they ride on a body) is a collision
// object of its own. The shape's user pointer is this slot, which is how contact and cast
// results name the collider.
struct ColliderSlot {
  Collider* collider = nullptr;
  Object* object = nullptr;
  std::uint64_t serial = 0;  // join order, for a stable delivery order
  std::size_t index = 0;     // in Impl::colliders
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> standalone;   // null for a solid on a body
  BodySlot* body = nullptr;                        // the body it moves with
  btTransform local = btTransform::getIdentity();  // pose in the body's frame
  glm::vec3 dims{0.0f};  // scaled shape measures, to tell a rescale from a move
  std::uint64_t stamp = 0;
  int layer = 0;
  bool trigger = false;
  bool dirty = true;  // rebuild before the next use
};

// One live rigid body. Its compound holds the solid colliders attached to it (or a stand-in
// that touches nothing when there are none).
struct BodySlot {
  RigidBody* body = nullptr;
  Object* object = nullptr;
  std::size_t index = 0;  // in Impl::bodies
  int depth = 0;          // in the hierarchy: parents are written back before children
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  btSphereShape stand_in{0.05f};
  std::vector<ColliderSlot*> solids;
  std::vector<ColliderSlot*> triggers;
  std::uint64_t stamp = 0;
  int layer = 0;
  bool in_world = false;
  bool dirty = true;  // settings or shape changed: rebuild and re-add
  std::optional<btTransform> kinematic_target;
};

struct JointSlot {
  HingeJoint* joint = nullptr;
  std::unique_ptr<btHingeConstraint> hinge;
  BodySlot* a = nullptr;
  BodySlot* b = nullptr;  // null: the world
  bool dirty = true;
  bool warned = false;
};

struct OverlapPair {
  ColliderSlot* trigger;  // the trigger side (either one when both are triggers)
  ColliderSlot* other;
  std::uint64_t lo, hi;  // the two serials, ordered: the pair's identity
  bool operator<(const OverlapPair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  bool operator==(const OverlapPair& o) const { return lo == o.lo && hi == o.hi; }
};

// Private members of the physics components, for the physics .cpp files.
struct PhysicsAccess {
  using World = PhysicsWorld::Impl;
  static ColliderSlot*& slot(Collider& c) { return c.slot_; }
  static BodySlot*& slot(RigidBody& b) { return b.slot_; }
  static JointSlot*& slot(HingeJoint& j) { return j.slot_; }
  static glm::vec3& stored_velocity(RigidBody& b) { return b.velocity_; }
  static glm::vec3& stored_angular_velocity(RigidBody& b) { return b.angular_velocity_; }
  static PhysicsWorld::Impl& impl(PhysicsWorld& w);
};

// Shared by the physics components: the world's physics service (made on first use) and the
// one to tell about removals (null when there is none).
PhysicsWorld& physics_of(Component& c);
PhysicsWorld* existing_physics_of(Component& c);

// Changes the components report. "changed" marks the record for a rebuild before the next step
// or query (creating it when the component has just gone live); "left" removes it at once.
void collider_changed(Collider& c);
void collider_left(Collider& c);
void body_changed(RigidBody& b);
void body_left(RigidBody& b);
void joint_changed(HingeJoint& j);
void joint_left(HingeJoint& j);
// Applies the limit settings of a built joint (no rebuild).
void apply_joint_limits(JointSlot& slot, const HingeJoint& j);
// Linear and angular factors from the freeze flags.
void apply_constraints(btRigidBody& rb, std::uint32_t constraints);

}  // namespace engine::detail

namespace engine {

struct PhysicsWorld::Impl {
  explicit Impl(World& w);
  ~Impl();

  // ---- Records.
  void collider_changed(Collider& c);
  void collider_left(Collider& c);
  void body_changed(RigidBody& b);
  void body_left(RigidBody& b);
  void joint_changed(HingeJoint& j);
  void joint_left(HingeJoint& j);

  // ---- Keeping Bullet in step with the scene.
  // Everything pending (new, changed, moved) is applied; cheap when nothing changed.
  void sync();
  void rebuild_collider(detail::ColliderSlot& s);
  void detach_collider(detail::ColliderSlot& s);
  void update_collider_pose(detail::ColliderSlot& s);
  void rebuild_body(detail::BodySlot& b);
  void rebuild_joint(detail::JointSlot& j);
  void drop_joint(detail::JointSlot& j);
  detail::BodySlot* body_for(const Collider& c) const;
  btTransform collider_world_pose(const detail::ColliderSlot& s) const;
  btTransform body_pose(const detail::BodySlot& b) const;
  glm::vec3 collider_dims(const Collider& c, const Object& o) const;
  std::unique_ptr<btCollisionShape> make_shape(const Collider& c, const glm::vec3& dims) const;
  void add_standalone(detail::ColliderSlot& s);
  std::uint32_t mask_of_layer(int layer) const { return layer_masks[layer & 31]; }
  void sort_bodies();
  void look_at_collider(detail::ColliderSlot& s);

  // ---- The step.
  void step(double dt);
  void write_back();
  void apply_joint_bounce();
  std::vector<detail::OverlapPair> find_overlaps();
  void deliver(const std::vector<detail::OverlapPair>& pairs, bool enter);
  void purge_overlaps(const detail::ColliderSlot& s);

  // ---- Queries.
  bool accepts(const detail::ColliderSlot& s, std::uint32_t layer_mask, bool triggers) const;
  void warn_once(const char* what);

  // Bullet's own pools hold 4096 contact manifolds and 4096 pair algorithms, 4.5 MB written
  // through when a world is made (every scene load); a whole game's play needs a handful at a
  // time. Past the pool, Bullet takes memory from the heap.
  static btDefaultCollisionConstructionInfo small_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  World& world;
  // Declared before the Bullet world, which keeps a pointer to it.
  std::unique_ptr<btOverlapFilterCallback> pair_filter;
  btDefaultCollisionConfiguration config{small_pools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

  std::array<std::uint32_t, 32> layer_masks;
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};

  std::vector<std::unique_ptr<detail::ColliderSlot>> colliders;
  std::vector<std::unique_ptr<detail::BodySlot>> bodies;
  std::vector<std::unique_ptr<detail::JointSlot>> joints;
  std::vector<detail::BodySlot*> bodies_by_depth;
  bool bodies_unsorted = false;
  bool pending = false;  // some record is dirty
  // ObjectRegistry::physics_moves and physics_lone_moves as of the last look at the colliders that
  // ride on bodies, and at every collider (none yet: never equal).
  std::uint64_t seen_moves = ~std::uint64_t{0};
  std::uint64_t seen_lone_moves = ~std::uint64_t{0};
  // The colliders that ride on bodies, in the order of `colliders`; remade after any rebuild or
  // removal (stale: it may name freed records).
  std::vector<detail::ColliderSlot*> riders;
  bool riders_stale = true;
  std::uint64_t next_serial = 1;
  std::uint64_t steps = 0;
  std::vector<detail::OverlapPair> overlaps;  // sorted
  std::vector<const char*> warned;
};

}  // namespace engine

namespace engine::detail {
inline PhysicsWorld::Impl& PhysicsAccess::impl(PhysicsWorld& w) {
  return *w.impl_;
}
}  // namespace engine::detail
