#include "engine/physics_world.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/object.h"
#include "engine/physics_internal.h"
#include "engine/world.h"

namespace engine {

using detail::BodySlot;
using detail::ColliderSlot;
using detail::JointSlot;
using detail::OverlapPair;
using detail::PhysicsAccess;
using detail::to_bt;
using detail::to_glm;

namespace {

// All bits set, so it matches a group or mask that has at least one bit of its own.
constexpr int kEveryGroup = -1;

// Bullet takes signed filters. Only the bit pattern matters, since the filters are combined with
// bitwise and; the highest layer landing in the sign bit does no harm.
int as_filter(std::uint32_t bits) {
  return static_cast<int>(bits);
}

// The user index says which record type the user pointer holds, so both must be set together
// before an object enters the broadphase. The result is null for a collider that rides on no body.
BodySlot* body_of_proxy(const btCollisionObject* o) {
  switch (o->getUserIndex()) {
    case detail::kBodyProxy:
      return static_cast<BodySlot*>(o->getUserPointer());
    case detail::kColliderProxy:
      return static_cast<ColliderSlot*>(o->getUserPointer())->body;
    default:
      return nullptr;
  }
}

bool is_trigger_object(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Keeps only the broadphase pairs that can matter: two solids of which one can move, or a
// trigger and something that rides on a body. Static-static pairs (a house full of furniture
// standing in trigger volumes) never reach the pair cache.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Both sides must accept each other. A body without solids is added with group 0 and mask 0,
    // so it is turned away here.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const BodySlot* ba = body_of_proxy(a);
    // The null test matters: two colliders without a body would otherwise compare equal and count
    // as the same body.
    if (ba && ba == body_of_proxy(b)) return false;  // a body never meets its own colliders
    const int fa = a->getCollisionFlags();
    const int fb = b->getCollisionFlags();
    const bool ta = fa & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const bool tb = fb & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const bool sa = fa & btCollisionObject::CF_STATIC_OBJECT;
    const bool sb = fb & btCollisionObject::CF_STATIC_OBJECT;
    // A trigger that rides on a body is kinematic, not static. So a standing trigger and a wall
    // give false, a standing trigger and a riding trigger give true, and a riding trigger and a
    // wall give false.
    if (ta || tb) return (ta && !sb) || (tb && !sa);
    const int fixed = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
    return !((fa & fixed) && (fb & fixed));
  }
};

// Trigger pairs get no contacts during the step; the overlap pass tests them afterwards, at the
// poses the step produced.
void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                   const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (is_trigger_object(a) || is_trigger_object(b)) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Compares positions within 1e-5 units and rotations by the quaternion dot product. The outer abs
// treats q and -q as the same rotation. The dot is the cosine of half the angle between them, so
// the tolerance of 1e-5 lets through differences up to about half a degree.
bool close_transforms(const btTransform& a, const btTransform& b) {
  constexpr btScalar kEps = 1e-5f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kEps * kEps) return false;
  const btQuaternion qa = a.getRotation();
  const btQuaternion qb = b.getRotation();
  return std::abs(std::abs(qa.dot(qb)) - 1.0f) < kEps;
}

// Keeps the order of the remaining items, which matters for a body's solids because the first one
// supplies its friction and bounciness. An item that is not in the list is ignored.
template <class T>
void erase_one(std::vector<T*>& v, T* item) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it != v.end()) v.erase(it);
}

// A root object has depth 0, its child 1, its grandchild 2.
int depth_of(const Object& o) {
  int d = 0;
  for (const Object* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// Contact points of one pair, as the colliders they belong to (compound children included).
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  std::vector<std::pair<ColliderSlot*, ColliderSlot*>> hits;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() >= 0) return 0;  // closest-point results include separated shapes
    // The wrapper holds the child shape that was hit, not the compound around it, so the pointer
    // set on each shape in rebuild_collider leads to the exact collider.
    auto* a = static_cast<ColliderSlot*>(w0->getCollisionShape()->getUserPointer());
    auto* b = static_cast<ColliderSlot*>(w1->getCollisionShape()->getUserPointer());
    if (!a || !b) return 0;  // a body's stand-in shape
    // Only drops repeats that follow each other, as several points of one contact do.
    // find_overlaps removes the remaining duplicates after sorting.
    if (hits.empty() || hits.back() != std::make_pair(a, b)) hits.emplace_back(a, b);
    return 0;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entry points for the components

namespace detail {

PhysicsWorld& physics_of(Component& c) {
  return c.world().service<PhysicsWorld>();
}

// May be null. The functions for leaving components use this one, because without a physics
// service there is no record to take down.
PhysicsWorld* existing_physics_of(Component& c) {
  return c.world().find_service<PhysicsWorld>();
}

void collider_changed(Collider& c) {
  PhysicsAccess::impl(physics_of(c)).collider_changed(c);
}
void collider_left(Collider& c) {
  if (PhysicsWorld* w = existing_physics_of(c)) PhysicsAccess::impl(*w).collider_left(c);
}
void body_changed(RigidBody& b) {
  PhysicsAccess::impl(physics_of(b)).body_changed(b);
}
void body_left(RigidBody& b) {
  if (PhysicsWorld* w = existing_physics_of(b)) PhysicsAccess::impl(*w).body_left(b);
}
void joint_changed(HingeJoint& j) {
  PhysicsAccess::impl(physics_of(j)).joint_changed(j);
}
void joint_left(HingeJoint& j) {
  if (PhysicsWorld* w = existing_physics_of(j)) PhysicsAccess::impl(*w).joint_left(j);
}

void apply_constraints(btRigidBody& rb, std::uint32_t c) {
  // A frozen axis gets factor 0 and a free one 1. With only FreezePositionY set, lin is (1, 0, 1),
  // and a velocity of (2, 3, 4) becomes (2, 0, 4).
  const auto keep = [&](std::uint32_t flag) { return (c & flag) ? btScalar(0) : btScalar(1); };
  const btVector3 lin(keep(RigidBody::FreezePositionX), keep(RigidBody::FreezePositionY),
                      keep(RigidBody::FreezePositionZ));
  const btVector3 ang(keep(RigidBody::FreezeRotationX), keep(RigidBody::FreezeRotationY),
                      keep(RigidBody::FreezeRotationZ));
  rb.setLinearFactor(lin);
  rb.setAngularFactor(ang);
  // The factors only scale what is added from now on; the frozen share of the current motion
  // goes too, or a frozen body would coast on.
  rb.setLinearVelocity(rb.getLinearVelocity() * lin);
  rb.setAngularVelocity(rb.getAngularVelocity() * ang);
  rb.activate(true);
}

// Does nothing until rebuild_joint has made the hinge, and rebuild_joint calls this itself once it
// has. Limits are stored in degrees and Bullet wants radians: 90 becomes about 1.571.
void apply_joint_limits(JointSlot& slot, const HingeJoint& j) {
  if (!slot.hinge) return;
  const JointLimits& l = j.limits();
  if (j.use_limits())
    slot.hinge->setLimit(glm::radians(l.min), glm::radians(l.max), 0.9f, 0.6f, l.bounciness);
  else
    slot.hinge->setLimit(1.0f, -1.0f);  // an empty range: no limit
  if (slot.a) slot.a->rb->activate(true);
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The world

PhysicsWorld::Impl::Impl(World& w) : world(w) {
  layer_masks.fill(kAllLayers);
  pair_filter = std::make_unique<PairFilter>();
  // Bullet keeps only the raw pointer, so the filter is owned by this object and must live as long
  // as the pair cache uses it.
  dynamics.getPairCache()->setOverlapFilterCallback(pair_filter.get());
  dispatcher.setNearCallback(near_callback);
  dynamics.setGravity(to_bt(gravity));
  // Static objects keep their boxes until we move them ourselves.
  dynamics.setForceUpdateAllAabbs(false);
}

// Takes everything out of Bullet while the dynamics world still exists, joints first because their
// constraints refer to the bodies. Clearing each component's slot means that a component which
// outlives this world holds no dangling pointer, and a later leave call finds null and returns.
PhysicsWorld::Impl::~Impl() {
  for (auto& j : joints) {
    drop_joint(*j);
    PhysicsAccess::slot(*j->joint) = nullptr;
  }
  for (auto& c : colliders) {
    if (c->standalone && c->standalone->getBroadphaseHandle())
      dynamics.removeCollisionObject(c->standalone.get());
    PhysicsAccess::slot(*c->collider) = nullptr;
  }
  for (auto& b : bodies) {
    if (b->in_world) dynamics.removeRigidBody(b->rb.get());
    PhysicsAccess::slot(*b->body) = nullptr;
  }
}

PhysicsWorld::PhysicsWorld(World& world) : Service(world), impl_(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_layer_collision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) {
    world().log().write("Physics layers " + std::to_string(a) + " and " + std::to_string(b) +
                        " are not both within 0..31");
    return;
  }
  Impl& m = *impl_;
  // The matrix is kept symmetric, so testing one direction is enough. An unchanged setting returns
  // here and spares the rebuild of the solids and bodies below.
  if (layer_collision(a, b) == collide) return;
  if (collide) {
    m.layer_masks[a] |= layer_bit(b);
    m.layer_masks[b] |= layer_bit(a);
  } else {
    m.layer_masks[a] &= ~layer_bit(b);
    m.layer_masks[b] &= ~layer_bit(a);
  }
  // Broadphase filters are fixed when an object is added: re-add everything solid.
  for (auto& c : m.colliders)
    if (!c->trigger) c->dirty = true;
  // Bodies need the mark as well, since solids riding on one share the body's broadphase entry and
  // have none of their own.
  for (auto& body : m.bodies) body->dirty = true;
  m.pending = true;
}

bool PhysicsWorld::layer_collision(int a, int b) const {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
  return (impl_->layer_masks[a] & layer_bit(b)) != 0;
}

glm::vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::set_gravity(const glm::vec3& g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    world().log().write("Physics gravity must be finite");
    return;
  }
  impl_->gravity = g;
  impl_->dynamics.setGravity(to_bt(g));
  // Bodies are created with the world's gravity disabled, so the call on the dynamics world does
  // not reach them and each one is set here. A body that has no btRigidBody yet picks up the
  // stored value in rebuild_body.
  for (auto& b : impl_->bodies)
    if (b->rb && b->body->use_gravity()) b->rb->setGravity(to_bt(g));
}

std::size_t PhysicsWorld::overlap_count() const {
  return impl_->overlaps.size();
}

std::uint64_t PhysicsWorld::step_count() const {
  return impl_->steps;
}

void PhysicsWorld::on_physics_step(double step) {
  impl_->step(step);
}

// Calling a leave function a second time is harmless: each returns at once when the component's
// slot is already null.
void PhysicsWorld::on_component_destroyed(Component& c) {
  // Normally gone already through the disable and destroy hooks; this catches the rest.
  if (auto* col = dynamic_cast<Collider*>(&c))
    impl_->collider_left(*col);
  else if (auto* body = dynamic_cast<RigidBody*>(&c))
    impl_->body_left(*body);
  else if (auto* joint = dynamic_cast<HingeJoint*>(&c))
    impl_->joint_left(*joint);
}

// ---------------------------------------------------------------------------------------------
// Records

void PhysicsWorld::Impl::collider_changed(Collider& c) {
  // A reference to the pointer stored in the component, so assigning it below links the component
  // to its new record. No shape is made here; that waits for the next sync, and several changes
  // before it cost one rebuild.
  ColliderSlot*& slot = PhysicsAccess::slot(c);
  if (!slot) {
    auto s = std::make_unique<ColliderSlot>();
    s->collider = &c;
    s->object = &c.object();
    s->serial = next_serial++;
    s->index = colliders.size();
    slot = s.get();
    colliders.push_back(std::move(s));
  }
  slot->dirty = true;
  pending = true;
}

void PhysicsWorld::Impl::collider_left(Collider& c) {
  ColliderSlot* s = PhysicsAccess::slot(c);
  if (!s) return;
  // Must come before the record is freed, as overlaps refers to it by address. Pairs removed here
  // never show up as exits, so a collider that leaves ends its overlaps without a notification.
  purge_overlaps(*s);
  detach_collider(*s);
  PhysicsAccess::slot(c) = nullptr;
  // Constant-time removal: the last record moves into the gap and takes over its index. If this
  // record is the last one, the unique_ptr is moved onto itself, which leaves it intact, and
  // pop_back then frees it.
  const std::size_t i = s->index;
  colliders[i] = std::move(colliders.back());
  colliders[i]->index = i;
  colliders.pop_back();
  // The riders list may still contain the freed pointer, so it must be rebuilt before it is walked
  // again.
  riders_stale = true;
}

// A first call creates the record and also marks what the new body may affect; later calls only
// ask for a rebuild of the body itself.
void PhysicsWorld::Impl::body_changed(RigidBody& b) {
  BodySlot*& slot = PhysicsAccess::slot(b);
  if (!slot) {
    auto s = std::make_unique<BodySlot>();
    s->body = &b;
    s->object = &b.object();
    s->index = bodies.size();
    slot = s.get();
    bodies.push_back(std::move(s));
    bodies_unsorted = true;
    // Colliders below may move with it now, and joints may have been waiting for it.
    std::vector<Collider*> below;
    b.object().get_components_in_children<Collider>(below);
    // This also marks colliders that belong to a nearer body further down. That costs a rebuild
    // but does no harm, since body_for looks up the right owner again.
    for (Collider* c : below)
      if (ColliderSlot* cs = PhysicsAccess::slot(*c)) cs->dirty = true;
    for (auto& j : joints)
      if (&j->joint->object() == &b.object() || j->joint->connected_body() == &b) j->dirty = true;
  }
  slot->dirty = true;
  pending = true;
}

void PhysicsWorld::Impl::body_left(RigidBody& b) {
  BodySlot* s = PhysicsAccess::slot(b);
  if (!s) return;
  // A hinge holds references to its btRigidBody objects, so it has to go before the body is freed.
  // The joint stays marked dirty and is tried again at the next sync.
  for (auto& j : joints)
    if (j->a == s || j->b == s) {
      drop_joint(*j);
      j->dirty = true;
    }
  // Its colliders turn static (or join a body further up) at the next sync.
  for (ColliderSlot* c : s->solids) {
    c->body = nullptr;
    c->dirty = true;
  }
  for (ColliderSlot* c : s->triggers) {
    c->body = nullptr;
    c->dirty = true;
  }
  pending = true;
  // Kept in the component so that rebuild_body can give the motion back if the body returns with a
  // new record.
  if (s->rb) {
    PhysicsAccess::stored_velocity(b) = to_glm(s->rb->getLinearVelocity());
    PhysicsAccess::stored_angular_velocity(b) = to_glm(s->rb->getAngularVelocity());
  }
  if (s->in_world) dynamics.removeRigidBody(s->rb.get());
  PhysicsAccess::slot(b) = nullptr;
  const std::size_t i = s->index;
  bodies[i] = std::move(bodies.back());
  bodies[i]->index = i;
  bodies.pop_back();
  // bodies_by_depth still holds the freed pointer until sort_bodies runs. sync checks this flag
  // before it walks the list.
  bodies_unsorted = true;
}

void PhysicsWorld::Impl::joint_changed(HingeJoint& j) {
  JointSlot*& slot = PhysicsAccess::slot(j);
  if (!slot) {
    joints.push_back(std::make_unique<JointSlot>());
    slot = joints.back().get();
    slot->joint = &j;
  }
  slot->dirty = true;
  pending = true;
}

void PhysicsWorld::Impl::joint_left(HingeJoint& j) {
  JointSlot* s = PhysicsAccess::slot(j);
  if (!s) return;
  drop_joint(*s);
  PhysicsAccess::slot(j) = nullptr;
  // Frees the record, which is why the component's slot is cleared first.
  joints.erase(std::find_if(joints.begin(), joints.end(),
                            [&](const std::unique_ptr<JointSlot>& p) { return p.get() == s; }));
}

// Orders bodies from the root down. write_back depends on it: writing a parent moves its children,
// so a child body must be written after its parent to end up at its own simulated pose.
void PhysicsWorld::Impl::sort_bodies() {
  bodies_by_depth.clear();
  for (auto& b : bodies) {
    b->depth = depth_of(*b->object);
    bodies_by_depth.push_back(b.get());
  }
  std::stable_sort(bodies_by_depth.begin(), bodies_by_depth.end(),
                   [](const BodySlot* a, const BodySlot* b) { return a->depth < b->depth; });
  bodies_unsorted = false;
}

// ---------------------------------------------------------------------------------------------
// Keeping Bullet in step with the scene

BodySlot* PhysicsWorld::Impl::body_for(const Collider& c) const {
  // Walks from the collider's own object upwards and takes the nearest body that has a record. A
  // RigidBody without one is passed over, so the collider can join a body further up.
  for (const Object* o = &c.object(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<RigidBody*>(comp.get()))
        if (BodySlot* s = PhysicsAccess::slot(*rb)) return s;
  return nullptr;
}

btTransform PhysicsWorld::Impl::collider_world_pose(const ColliderSlot& s) const {
  const Object& o = *s.object;
  return btTransform(to_bt(o.rotation()), to_bt(o.transform_point(s.collider->center())));
}

// Position and rotation only. Scale is left out because a btTransform is rigid here; it reaches
// Bullet through collider_dims instead.
btTransform PhysicsWorld::Impl::body_pose(const BodySlot& b) const {
  return btTransform(to_bt(b.object->rotation()), to_bt(b.object->position()));
}

// Packs the scaled size into one vector whose meaning depends on the kind: half extents for a box,
// radius in x for a sphere, and radius, full height and axis index for a capsule. look_at_collider
// compares this vector to notice a change of size, and make_shape unpacks it. Taking the absolute
// scale keeps mirrored objects at positive sizes.
glm::vec3 PhysicsWorld::Impl::collider_dims(const Collider& c, const Object& o) const {
  const glm::vec3 scale = glm::abs(o.lossy_scale());
  switch (c.kind()) {
    case Collider::Kind::Box:
      return 0.5f * static_cast<const BoxCollider&>(c).size() * scale;
    case Collider::Kind::Sphere:
      return {
          static_cast<const SphereCollider&>(c).radius() * std::max({scale.x, scale.y, scale.z}), 0,
          0};
    case Collider::Kind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      const int a = static_cast<int>(cap.axis());
      // The radius follows the larger of the two scales across the axis. With axis 1, radius 0.5,
      // height 2 and scale (1, 3, 2), across is 2 and the result is (1, 6, 1).
      const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
      return {cap.radius() * across, cap.height() * scale[a], static_cast<float>(a)};
    }
  }
  return glm::vec3(0.0f);
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::make_shape(const Collider& c,
                                                                 const glm::vec3& dims) const {
  // Lower bound for half extents and radii, so that a zero size or scale still gives a shape with
  // some volume.
  constexpr float kSmallest = 1e-4f;
  switch (c.kind()) {
    case Collider::Kind::Box: {
      const glm::vec3 half = glm::max(dims, glm::vec3(kSmallest));
      auto box = std::make_unique<btBoxShape>(to_bt(half));
      // Bullet keeps its margin inside the box but rounds the edges with it; a thin board needs
      // a thinner one, and a trigger (no contacts to keep stable) a sharp one.
      const float margin = c.is_trigger() ? 0.002f : 0.04f;
      // A solid board with half extents (0.5, 0.01, 0.5) gets a margin of 0.005 instead of 0.04,
      // half of its thinnest half extent.
      box->setMargin(std::min(margin, 0.5f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case Collider::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(dims.x, kSmallest));
    case Collider::Kind::Capsule: {
      const float r = std::max(dims.x, kSmallest);
      // Bullet's capsule height excludes the two round ends. Height 6 with radius 1 leaves 4; a
      // height below twice the radius gives 0, which is a plain sphere.
      const float straight = std::max(0.0f, dims.y - 2.0f * r);
      switch (static_cast<int>(dims.z)) {
        case 0:
          return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2:
          return std::make_unique<btCapsuleShapeZ>(r, straight);
        default:
          return std::make_unique<btCapsuleShape>(r, straight);
      }
    }
  }
  return std::make_unique<btSphereShape>(kSmallest);
}

// Undoes both ways a collider can be present in Bullet: as an object of its own or as a child of a
// body's compound. The shape itself stays alive, so the caller may replace or free it afterwards.
// Calling this on a collider that is in neither place does nothing.
void PhysicsWorld::Impl::detach_collider(ColliderSlot& s) {
  if (s.standalone && s.standalone->getBroadphaseHandle())
    dynamics.removeCollisionObject(s.standalone.get());
  if (BodySlot* b = s.body) {
    if (std::find(b->solids.begin(), b->solids.end(), &s) != b->solids.end()) {
      erase_one(b->solids, &s);
      // The compound must not keep a shape we are about to free; the body is rebuilt (mass,
      // box) at the next sync.
      if (b->compound) b->compound->removeChildShape(s.shape.get());
      b->dirty = true;
      pending = true;
    }
    erase_one(b->triggers, &s);
    s.body = nullptr;
  }
}

// Expects the shape, layer, trigger flag and body of the record to be set, and the object not to
// be in the dynamics world; rebuild_collider takes care of both. The btCollisionObject is reused
// when there is one.
void PhysicsWorld::Impl::add_standalone(ColliderSlot& s) {
  if (!s.standalone) s.standalone = std::make_unique<btCollisionObject>();
  btCollisionObject& co = *s.standalone;
  co.setCollisionShape(s.shape.get());
  co.setUserPointer(&s);
  co.setUserIndex(detail::kColliderProxy);
  int flags = s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  // A trigger riding on a body moves every step; everything else stays put until moved.
  flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  co.setCollisionFlags(flags);
  co.setFriction(s.collider->friction());
  co.setRestitution(s.collider->bounciness());
  const btTransform pose = collider_world_pose(s);
  co.setWorldTransform(pose);
  co.setInterpolationWorldTransform(pose);
  // Bullet refreshes boxes only for active objects while forced updates are off. A riding trigger
  // therefore stays awake, while a standing collider sleeps and has its box updated by hand in
  // update_collider_pose.
  co.forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // Triggers meet everything in the broadphase; the overlap pass applies the layer matrix per
  // collider.
  const int group = s.trigger ? kEveryGroup : as_filter(layer_bit(s.layer));
  const int mask = s.trigger ? kEveryGroup : as_filter(mask_of_layer(s.layer));
  dynamics.addCollisionObject(&co, group, mask);
}

void PhysicsWorld::Impl::rebuild_collider(ColliderSlot& s) {
  // Has to run first, while the old shape is still alive and the old body is still known.
  detach_collider(s);
  // Cleared after the detach and before the component is read, so the record counts as up to date
  // with the values taken below.
  s.dirty = false;
  const Collider& c = *s.collider;
  const Object& o = *s.object;
  s.trigger = c.is_trigger();
  s.layer = o.layer();
  s.stamp = o.transform_stamp();
  s.dims = collider_dims(c, o);
  s.shape = make_shape(c, s.dims);
  s.shape->setUserPointer(&s);
  BodySlot* b = body_for(c);
  if (b) {
    s.body = b;
    // The pose relative to the body. With an unrotated body at (1, 0, 0) and a collider centre at
    // (1, 2, 0), the local origin is (0, 2, 0). rebuild_body places the child shape with it, and
    // write_back uses it to carry triggers along.
    s.local = body_pose(*b).inverse() * collider_world_pose(s);
  }
  s.object->watch_for_physics(b != nullptr);
  if (b && !s.trigger) {
    // A solid on a body is a child of the body's shape: a collision object of its own from
    // before (it stood alone, or was a trigger) would keep the freed shape and take its moves.
    s.standalone.reset();
    b->solids.push_back(&s);
    b->dirty = true;
  } else {
    if (b) b->triggers.push_back(&s);
    add_standalone(s);
  }
}

// Handles a move that needs no new shape. A solid on a body only matters if it shifted relative to
// that body; when the whole body moved, the local pose is unchanged and the compound is left
// alone. Objects with a standalone proxy get the new world pose directly.
void PhysicsWorld::Impl::update_collider_pose(ColliderSlot& s) {
  const btTransform pose = collider_world_pose(s);
  if (BodySlot* b = s.body) {
    const btTransform local = body_pose(*b).inverse() * pose;
    const bool moved_on_body = !close_transforms(local, s.local);
    s.local = local;
    if (!s.standalone) {
      if (moved_on_body && b->compound) {
        for (int i = 0; i < b->compound->getNumChildShapes(); ++i)
          if (b->compound->getChildShape(i) == s.shape.get())
            b->compound->updateChildTransform(i, local, true);
        if (b->in_world) dynamics.updateSingleAabb(b->rb.get());
      }
      return;
    }
  }
  s.standalone->setWorldTransform(pose);
  dynamics.updateSingleAabb(s.standalone.get());
}

void PhysicsWorld::Impl::rebuild_body(BodySlot& b) {
  b.dirty = false;
  const RigidBody& body = *b.body;
  // Filters and the static or moving classification are fixed when a body is added, so it is taken
  // out, changed and added again at the end.
  if (b.in_world) {
    dynamics.removeRigidBody(b.rb.get());
    b.in_world = false;
  }
  // Bullet does not own the child shapes of a compound; they belong to the collider records, which
  // is why detach_collider has to remove them by hand.
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
  for (ColliderSlot* s : b.solids) compound->addChildShape(s->local, s->shape.get());
  // Keeps the compound from being empty. The zero filters given below prevent this shape from
  // touching anything.
  if (b.solids.empty()) compound->addChildShape(btTransform::getIdentity(), &b.stand_in);

  const bool kinematic = body.is_kinematic();
  const btScalar mass = kinematic ? 0.0f : body.mass();
  btVector3 inertia(0, 0, 0);
  if (mass > 0) compound->calculateLocalInertia(mass, inertia);
  if (!b.rb) {
    // No motion state is passed: sync and write_back exchange poses with the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setLinearVelocity(to_bt(PhysicsAccess::stored_velocity(*b.body)));
    b.rb->setAngularVelocity(to_bt(PhysicsAccess::stored_angular_velocity(*b.body)));
  } else {
    // Reusing the btRigidBody keeps its velocity and keeps the hinges that refer to it valid
    // across a rebuild.
    b.rb->setCollisionShape(compound.get());
    b.rb->setMassProps(mass, inertia);
  }
  // Frees the previous compound, which is only possible now that the body points at the new one.
  b.compound = std::move(compound);
  btRigidBody& rb = *b.rb;
  rb.setUserPointer(&b);
  rb.setUserIndex(detail::kBodyProxy);
  // setMassProps marks a massless body static; a kinematic one must stay in the moving set so
  // Bullet derives its velocity from its moves.
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  // We set every body's gravity ourselves; no gyroscopic term, so frozen axes stay frozen.
  rb.setFlags((rb.getFlags() | BT_DISABLE_WORLD_GRAVITY) &
              ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  rb.setGravity(body.use_gravity() && !kinematic ? to_bt(gravity) : btVector3(0, 0, 0));
  rb.setDamping(body.drag(), body.angular_drag());
  if (!b.solids.empty()) {
    // Bullet stores friction and restitution per collision object, not per child shape, so the
    // first solid decides for the whole body.
    rb.setFriction(b.solids.front()->collider->friction());
    rb.setRestitution(b.solids.front()->collider->bounciness());
  }
  detail::apply_constraints(rb, kinematic ? 0u : body.constraints());
  if (kinematic) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
  const btTransform pose = body_pose(b);
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  // The world-space inertia depends on the orientation, so this has to follow the new transform
  // and mass.
  rb.updateInertiaTensor();
  rb.forceActivationState(DISABLE_DEACTIVATION);
  const bool touches = !b.solids.empty();
  b.layer = b.object->layer();
  dynamics.addRigidBody(&rb, touches ? as_filter(layer_bit(b.layer)) : 0,
                        touches ? as_filter(mask_of_layer(b.layer)) : 0);
  b.in_world = true;
  b.stamp = b.object->transform_stamp();
}

void PhysicsWorld::Impl::drop_joint(JointSlot& j) {
  if (j.hinge) {
    dynamics.removeConstraint(j.hinge.get());
    j.hinge.reset();
  }
  // The record survives without a hinge; other code tests the hinge pointer before it uses a and
  // b.
  j.a = j.b = nullptr;
}

// Needs its bodies to be in the dynamics world already, so sync calls it after the bodies have
// been rebuilt. A joint that cannot be made keeps its record and waits for the next time it is
// marked dirty.
void PhysicsWorld::Impl::rebuild_joint(JointSlot& j) {
  drop_joint(j);
  j.dirty = false;
  HingeJoint& hinge = *j.joint;
  Object& o = hinge.object();
  RigidBody* own = o.get_component<RigidBody>();
  BodySlot* a = own ? PhysicsAccess::slot(*own) : nullptr;
  RigidBody* other = hinge.connected_body();
  BodySlot* b = other ? PhysicsAccess::slot(*other) : nullptr;
  if (!a || !a->in_world || (other && (!b || !b->in_world))) {
    // Logs once per failure: the flag is cleared when the hinge is finally made, so a later
    // failure is reported again.
    if (!j.warned)
      world.log().write("HingeJoint on " + o.name() +
                        (a ? " has a connected body that is not simulated"
                           : " needs an enabled RigidBody on its object"));
    j.warned = true;
    return;
  }
  const glm::vec3 axis_local = glm::normalize(hinge.axis());
  btVector3 p, q;
  // Finds two directions perpendicular to the axis. The matrix constructor takes its values row by
  // row, so the layout below makes p, q and the axis its three columns.
  btPlaneSpace1(to_bt(axis_local), p, q);
  // The hinge turns about the frame's z axis.
  const btMatrix3x3 basis(p.x(), q.x(), axis_local.x, p.y(), q.y(), axis_local.y, p.z(), q.z(),
                          axis_local.z);
  const btTransform body_a = body_pose(*a);
  const btVector3 pivot = body_a.inverse() * to_bt(o.transform_point(hinge.anchor()));
  const btTransform frame_a(basis, pivot);
  const btTransform in_world = body_a * frame_a;
  // Frame B matches frame A as things stand, so the joint's angle starts at 0.
  const btTransform frame_b = b ? body_pose(*b).inverse() * in_world : in_world;
  btRigidBody& rb_b = b ? *b->rb : btTypedConstraint::getFixedBody();
  j.hinge = std::make_unique<btHingeConstraint>(*a->rb, rb_b, frame_a, frame_b);
  j.a = a;
  j.b = b;
  j.warned = false;
  detail::apply_joint_limits(j, hinge);
  // The second argument turns off collisions between the two linked bodies, which often overlap at
  // the hinge.
  dynamics.addConstraint(j.hinge.get(), true);
}

// The cheap check for one collider. An unchanged stamp and layer end it early; a plain move is
// applied in place; anything that alters the shape, the owner or the filters is left to a rebuild.
void PhysicsWorld::Impl::look_at_collider(ColliderSlot& s) {
  if (s.dirty) return;
  const std::uint64_t stamp = s.object->transform_stamp();
  const int layer = s.object->layer();
  if (stamp == s.stamp && layer == s.layer) return;
  if (layer != s.layer || body_for(*s.collider) != s.body ||
      collider_dims(*s.collider, *s.object) != s.dims) {
    s.dirty = true;  // re-parented, re-layered or rescaled: rebuild
    pending = true;
    return;
  }
  update_collider_pose(s);
  s.stamp = stamp;
}

void PhysicsWorld::Impl::sync() {
  if (bodies_unsorted) sort_bodies();
  // Transforms written since the last step are teleports.
  for (BodySlot* b : bodies_by_depth) {
    if (b->dirty || !b->in_world) continue;
    if (b->object->layer() != b->layer) {
      b->dirty = true;
      pending = true;
      continue;
    }
    const std::uint64_t stamp = b->object->transform_stamp();
    if (stamp != b->stamp) {
      const btTransform pose = body_pose(*b);
      b->rb->setWorldTransform(pose);
      b->rb->setInterpolationWorldTransform(pose);
      b->rb->activate(true);
      dynamics.updateSingleAabb(b->rb.get());
      b->stamp = stamp;
      // Re-parented, perhaps: parents must still be written back before their children.
      if (depth_of(*b->object) != b->depth) bodies_unsorted = true;
    }
    if (b->kinematic_target) {
      // Only the world transform: Bullet turns the difference into the body's velocity.
      b->rb->setWorldTransform(*b->kinematic_target);
      dynamics.updateSingleAabb(b->rb.get());
    }
  }
  // A collider is looked at only when an object it sits on may have moved or changed layer since
  // we last looked: most of the house never moves, and every cast asks for a sync. Skipping the
  // ones that stand still keeps the order of the updates that remain.
  if (pending || world.objects().physics_lone_moves() != seen_lone_moves) {
    for (auto& up : colliders) look_at_collider(*up);
  } else if (world.objects().physics_moves() != seen_moves) {
    if (riders_stale) {
      riders.clear();
      for (auto& up : colliders)
        if (up->body) riders.push_back(up.get());
      riders_stale = false;
    }
    for (ColliderSlot* s : riders) look_at_collider(*s);
  }
  // What is left (rebuilds) writes no object.
  seen_moves = world.objects().physics_moves();
  seen_lone_moves = world.objects().physics_lone_moves();
  if (!pending) return;
  pending = false;
  riders_stale = true;
  for (auto& up : colliders)
    if (up->dirty) rebuild_collider(*up);
  if (bodies_unsorted) sort_bodies();
  for (BodySlot* b : bodies_by_depth)
    if (b->dirty) rebuild_body(*b);
  for (auto& j : joints)
    if (j->dirty) rebuild_joint(*j);
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Impl::step(double dt) {
  sync();
  apply_joint_bounce();
  // No sub-stepping: the engine's fixed step is Bullet's step.
  dynamics.stepSimulation(static_cast<btScalar>(dt), 0);
  ++steps;
  write_back();

  // Both lists are sorted and free of duplicates, as set_difference requires. If the old list is
  // A, B and the new one B, C, then A is an exit and C an enter, while B is not reported.
  std::vector<OverlapPair> now = find_overlaps();
  std::vector<OverlapPair> exits;
  std::vector<OverlapPair> enters;
  std::set_difference(overlaps.begin(), overlaps.end(), now.begin(), now.end(),
                      std::back_inserter(exits));
  std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(),
                      std::back_inserter(enters));
  // Stored before any handler runs, so a collider switched off by a handler is purged from the
  // current list and not from an outdated one.
  overlaps = std::move(now);
  deliver(exits, false);
  deliver(enters, true);
}

void PhysicsWorld::Impl::write_back() {
  for (BodySlot* b : bodies_by_depth) {
    if (!b->in_world) continue;
    // sync has already put such a body where its object is, so there is nothing to bring back.
    if (b->body->is_kinematic() && !b->kinematic_target) continue;
    // A target counts for one step only; without a new one the body stays where it is.
    b->kinematic_target.reset();
    const btTransform& t = b->rb->getWorldTransform();
    b->object->set_position_and_rotation(to_glm(t.getOrigin()), to_glm(t.getRotation()));
    // Our own write is not a teleport; neither are the moves it makes below the body.
    b->stamp = b->object->transform_stamp();
    for (ColliderSlot* s : b->solids) s->stamp = s->object->transform_stamp();
    for (ColliderSlot* s : b->triggers) {
      // A riding trigger is not part of the body's shape, so Bullet does not move it. It must
      // follow here, before find_overlaps tests it.
      s->standalone->setWorldTransform(t * s->local);
      s->stamp = s->object->transform_stamp();
    }
  }
}

// Applies the minimum bounce speed by switching the limit's restitution before each step. Joints
// without bounciness or without a minimum keep what apply_joint_limits gave them.
void PhysicsWorld::Impl::apply_joint_bounce() {
  for (auto& j : joints) {
    if (!j->hinge || !j->joint->use_limits()) continue;
    const JointLimits& l = j->joint->limits();
    if (l.bounciness <= 0 || l.bounce_min_velocity <= 0) continue;
    // Column 2 is the hinge axis in the frame of body a; the body's rotation turns it into world
    // space.
    const btVector3 axis =
        j->a->rb->getWorldTransform().getBasis() * j->hinge->getAFrame().getBasis().getColumn(2);
    btVector3 w = j->a->rb->getAngularVelocity();
    if (j->b) w -= j->b->rb->getAngularVelocity();
    // Speed of a relative to b about the axis, in degrees per second. With a minimum of 30, 0.5
    // rad/s is about 28.6 and does not bounce, while 0.6 rad/s is about 34.4 and does.
    const float speed = glm::degrees(std::abs(w.dot(axis)));
    j->hinge->setLimit(glm::radians(l.min), glm::radians(l.max), 0.9f, 0.6f,
                       speed >= l.bounce_min_velocity ? l.bounciness : 0.0f);
  }
}

// Lists the trigger overlaps after the step, sorted and without duplicates. The broadphase pairs
// are only candidates; each one involving a trigger object gets an exact contact test, which then
// names the individual colliders.
std::vector<OverlapPair> PhysicsWorld::Impl::find_overlaps() {
  // Boxes and pairs at the poses the step just produced (Bullet's own are from before it).
  dynamics.updateAabbs();
  dynamics.computeOverlappingPairs();
  std::vector<OverlapPair> out;
  OverlapCollector collector;
  btBroadphasePairArray& pairs = dynamics.getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (!is_trigger_object(a) && !is_trigger_object(b)) continue;
    // The collector is shared by all pairs, so hits of the previous pair must be cleared.
    collector.hits.clear();
    dynamics.contactPairTest(a, b, collector);
    for (auto [x, y] : collector.hits) {
      if (x == y || (x->body && x->body == y->body)) continue;
      // A trigger senses only what rides on a body; standing scenery is ignored.
      const bool x_senses = x->trigger && y->body;
      const bool y_senses = y->trigger && x->body;
      if (!x_senses && !y_senses) continue;
      // Triggers enter the broadphase with every group set, so this is where the layer matrix
      // takes effect for them.
      if (!(layer_masks[x->layer] & layer_bit(y->layer))) continue;
      // Two triggers that both sense: the one standing still (else the older) is the zone.
      bool x_is_zone = x_senses;
      // Sensing both ways means that both ride on a body, so here the serial decides: with serials
      // 3 and 7, 3 is the zone. A trigger standing still is already chosen by the line above,
      // because only one side senses then.
      if (x_senses && y_senses) x_is_zone = !x->body || (y->body && x->serial < y->serial);
      ColliderSlot* trig = x_is_zone ? x : y;
      ColliderSlot* other = x_is_zone ? y : x;
      // The smaller serial goes first whichever side is the zone, so the numbers do not depend on
      // the order in which Bullet lists the pair.
      out.push_back({trig, other, std::min(x->serial, y->serial), std::max(x->serial, y->serial)});
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Removing entries keeps the rest in order, so the list stays fit for the next set_difference.
void PhysicsWorld::Impl::purge_overlaps(const ColliderSlot& s) {
  overlaps.erase(
      std::remove_if(overlaps.begin(), overlaps.end(),
                     [&](const OverlapPair& p) { return p.trigger == &s || p.other == &s; }),
      overlaps.end());
}

// Notifies the components on both colliders' objects and on the objects of their bodies, in the
// order of the pairs.
void PhysicsWorld::Impl::deliver(const std::vector<OverlapPair>& pairs, bool enter) {
  if (pairs.empty()) return;
  // Everything is gathered before the first handler runs: a handler may switch colliders off
  // (freeing their records), destroy objects or add components.
  struct Call {
    Ref<Component> target;
    bool far_is_other;
  };
  struct Delivery {
    Ref<Collider> trigger;
    Ref<Collider> other;
    std::vector<Call> calls;
  };
  std::vector<Delivery> deliveries;
  deliveries.reserve(pairs.size());
  for (const OverlapPair& p : pairs) {
    Delivery d{Ref<Collider>(p.trigger->collider), Ref<Collider>(p.other->collider), {}};
    std::vector<const Object*> seen;
    // The seen list prevents a second call when the collider sits on the same object as its body.
    const auto add = [&](const Object* o, bool far_is_other) {
      if (!o || std::find(seen.begin(), seen.end(), o) != seen.end()) return;
      seen.push_back(o);
      for (const auto& c : o->components())
        d.calls.push_back({Ref<Component>(c.get()), far_is_other});
    };
    add(p.trigger->object, true);
    add(p.trigger->body ? p.trigger->body->object : nullptr, true);
    add(p.other->object, false);
    add(p.other->body ? p.other->body->object : nullptr, false);
    deliveries.push_back(std::move(d));
  }
  // A collider counts as present while its component is alive and still has a record. Switching it
  // off clears the slot even though the component lives on.
  const auto still_in = [](const Ref<Collider>& c) {
    return c && PhysicsAccess::slot(*c.get()) != nullptr;
  };
  for (Delivery& d : deliveries) {
    for (Call& call : d.calls) {
      // A pair whose collider left meanwhile is over, silently.
      if (!still_in(d.trigger) || !still_in(d.other)) break;
      Component* target = call.target.get();
      if (!target) continue;
      // Each side is told about the opposite collider: components on the trigger's side receive
      // the other one, and those on the other side receive the trigger.
      Collider& far = call.far_is_other ? *d.other : *d.trigger;
      if (enter)
        target->notify_trigger_enter(far);
      else
        target->notify_trigger_exit(far);
    }
  }
}

// Remembers what it has logged, so a condition that is met again and again gives one line in the
// log.
void PhysicsWorld::Impl::warn_once(const char* what) {
  if (std::find(warned.begin(), warned.end(), what) != warned.end()) return;
  warned.push_back(what);
  world.log().write(what);
}

}  // namespace engine
