// Casts, overlap tests and the debug view of the physics world.

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/physics_internal.h"
#include "engine/physics_world.h"

namespace engine {

using detail::ColliderSlot;
using detail::to_bt;
using detail::to_glm;

namespace {

// Long enough for any house; Bullet needs a finite end point.
constexpr float kLongestCast = 10000.0f;

// NaN and infinity both fail here. The casts need this beside their length test, because an
// infinite direction has a length above zero yet would divide into NaN.
bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The collider a query result names: the object itself, or the compound child it hit.
ColliderSlot* slot_of_hit(const btCollisionObject* co, int child) {
  // The user index has to be read before the user pointer is cast, since the pointer is a
  // ColliderSlot under one kind and a BodySlot under the other. An object of neither kind gives
  // null.
  if (co->getUserIndex() == detail::kColliderProxy)
    return static_cast<ColliderSlot*>(co->getUserPointer());
  if (co->getUserIndex() != detail::kBodyProxy) return nullptr;
  const btCollisionShape* shape = co->getCollisionShape();
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return nullptr;
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  // Without a child index the hit is still unambiguous when the compound has one child. With two
  // or more, -1 falls through to null, and the callers drop the hit.
  if (child < 0 && compound->getNumChildShapes() == 1) child = 0;
  if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderSlot*>(compound->getChildShape(child)->getUserPointer());
}

// Shared filter of the query callbacks: whole objects are skipped before Bullet's narrow phase
// when none of their colliders can match (a body only when none of its solids can: a cast that
// starts inside a capsule on another layer would otherwise pay for a full penetration solve);
// a body's children are still judged one by one as they are hit.
struct QueryFilter {
  const detail::PhysicsAccess::World* world;
  std::uint32_t layer_mask;
  bool triggers;

  bool may_match(const btBroadphaseProxy* proxy) const {
    const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (co->getUserIndex() == detail::kBodyProxy) {
      const auto* body = static_cast<const detail::BodySlot*>(co->getUserPointer());
      // One matching solid is enough to let the body through. A body with no solids is skipped,
      // and its triggers don't count here because they are collision objects of their own.
      for (const ColliderSlot* s : body->solids)
        if (matches(s)) return true;
      return false;
    }
    if (co->getUserIndex() != detail::kColliderProxy) return false;
    return world->accepts(*static_cast<const ColliderSlot*>(co->getUserPointer()), layer_mask,
                          triggers);
  }
  bool matches(const ColliderSlot* s) const {
    // Accepts null so that callers can pass the result of slot_of_hit, or a shape's user pointer,
    // straight in.
    return s && world->accepts(*s, layer_mask, triggers);
  }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
  explicit RayCallback(QueryFilter f) : filter(f) {}
  QueryFilter filter;
  ColliderSlot* hit = nullptr;
  btVector3 normal{0, 0, 0};

  // This override replaces Bullet's own group and mask test, so a query is decided by its layer
  // mask and trigger flag, not by which layers collide with each other.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.may_match(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // For a compound, Bullet passes the child's index in m_triangleIndex. A plain shape comes
    // without shape info and becomes -1.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* s = slot_of_hit(r.m_collisionObject, child);
    // Returning the unchanged fraction leaves the ray at its present length, so a rejected
    // collider doesn't hide one behind it.
    if (!filter.matches(s)) return m_closestHitFraction;
    hit = s;
    m_collisionObject = r.m_collisionObject;
    // Shortening the ray makes Bullet drop anything farther along, so whichever hit was accepted
    // last is the nearest when the test ends.
    m_closestHitFraction = r.m_hitFraction;
    // The normal may arrive in the object's own frame; the basis only rotates it, which is all a
    // direction needs.
    normal = normal_in_world
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  explicit SweepCallback(QueryFilter f) : filter(f) {}
  QueryFilter filter;
  ColliderSlot* hit = nullptr;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.may_match(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* s = slot_of_hit(r.m_hitCollisionObject, child);
    // As with rays, a rejected hit must not shorten the sweep.
    if (!filter.matches(s)) return m_closestHitFraction;
    hit = s;
    m_closestHitFraction = r.m_hitFraction;
    point = r.m_hitPointLocal;  // world space, despite the name
    normal = normal_in_world
                 ? r.m_hitNormalLocal
                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(QueryFilter f, const btCollisionObject* probe) : filter(f), probe(probe) {}
  QueryFilter filter;
  const btCollisionObject* probe;
  std::vector<Collider*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.may_match(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points of shapes that are merely close. Only a negative distance is
    // penetration, so exact touching does not count as overlap.
    if (cp.getDistance() >= 0) return 0;
    // The probe can be on either side of the pair, so the found object is whichever side is not
    // the probe.
    const btCollisionObjectWrapper* far = w0->getCollisionObject() == probe ? w1 : w0;
    // For a compound the wrapper carries the child shape, not the whole compound, so its user
    // pointer names the single collider without a child index.
    auto* s = static_cast<ColliderSlot*>(far->getCollisionShape()->getUserPointer());
    if (!filter.matches(s)) return 0;
    // One collider can yield several contact points, but it is listed once, in order of first
    // contact.
    if (std::find(found.begin(), found.end(), s->collider) == found.end())
      found.push_back(s->collider);
    return 0;
  }
};

glm::vec3 facing_back(glm::vec3 normal, const glm::vec3& dir) {
  const float len = glm::length(normal);
  // Written as a negation so that a NaN length is caught along with zero; the caller then gets a
  // unit vector pointing back along the cast.
  if (!(len > 0)) return -dir;
  normal /= len;
  // With dir (0,0,1), a normal of (0,0,2) is scaled to (0,0,1), has dot product 1 and is flipped
  // to (0,0,-1).
  return glm::dot(normal, dir) > 0 ? -normal : normal;
}

}  // namespace

bool PhysicsWorld::Impl::accepts(const ColliderSlot& s, std::uint32_t layer_mask,
                                 bool triggers) const {
  // A slot still waiting for its rebuild is left out, as its shape and pose may not match the
  // component.
  return !s.dirty && (layer_mask & layer_bit(s.layer)) != 0 && (triggers || !s.trigger);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float max_distance, std::uint32_t layer_mask,
                                                bool hit_triggers) {
  Impl& m = *impl_;
  const float len = glm::length(direction);
  if (!finite(origin) || !finite(direction) || !(len > 0) || std::isnan(max_distance) ||
      max_distance < 0) {
    m.warn_once(
        "Physics raycast ignored: needs a finite origin, a non-zero direction and a "
        "distance of 0 or more");
    return std::nullopt;
  }
  // A zero length is valid input that can hit nothing, so it returns without a warning.
  if (max_distance == 0) return std::nullopt;
  // Applies pending scene changes first, so a collider moved earlier in the same frame is tested
  // where it is now.
  m.sync();
  const glm::vec3 dir = direction / len;
  // An infinite max_distance is allowed and becomes 10000. Hit fractions are relative to this
  // capped length: 0.25 then means 2500.
  const float dist = std::min(max_distance, kLongestCast);
  const btVector3 from = to_bt(origin);
  const btVector3 to = to_bt(origin + dir * dist);
  RayCallback cb({&m, layer_mask, hit_triggers});
  m.dynamics.rayTest(from, to, cb);
  if (!cb.hit) return std::nullopt;
  RaycastHit hit;
  hit.distance = cb.m_closestHitFraction * dist;
  hit.point = origin + dir * hit.distance;
  hit.normal = facing_back(to_glm(cb.normal), dir);
  hit.collider = cb.hit->collider;
  return hit;
}

std::optional<RaycastHit> PhysicsWorld::spherecast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float max_distance,
                                                   std::uint32_t layer_mask) {
  Impl& m = *impl_;
  const float len = glm::length(direction);
  if (!finite(origin) || !finite(direction) || !(len > 0) || std::isnan(max_distance) ||
      max_distance < 0 || !std::isfinite(radius) || radius < 0) {
    m.warn_once(
        "Physics sphere cast ignored: needs a finite origin, a non-zero direction, a "
        "distance of 0 or more and a finite radius of 0 or more");
    return std::nullopt;
  }
  // A zero radius becomes a plain ray. Triggers then follow raycast's default argument, whereas
  // the sweep below excludes them outright.
  if (radius == 0) return raycast(origin, direction, max_distance, layer_mask);
  if (max_distance == 0) return std::nullopt;
  m.sync();
  const glm::vec3 dir = direction / len;
  const float dist = std::min(max_distance, kLongestCast);
  btSphereShape probe(radius);
  const btTransform from(btQuaternion::getIdentity(), to_bt(origin));
  const btTransform to(btQuaternion::getIdentity(), to_bt(origin + dir * dist));
  SweepCallback cb({&m, layer_mask, false});
  m.dynamics.convexSweepTest(&probe, from, to, cb, 0);
  if (!cb.hit) return std::nullopt;
  RaycastHit hit;
  // This is how far the sphere's centre travelled, not the distance to the contact point. A sphere
  // of radius 0.5 sent straight at a wall 3 away reports about 2.5.
  hit.distance = cb.m_closestHitFraction * dist;
  hit.point = to_glm(cb.point);
  hit.normal = facing_back(to_glm(cb.normal), dir);
  hit.collider = cb.hit->collider;
  return hit;
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(const glm::vec3& center, float radius,
                                                    std::uint32_t layer_mask, bool hit_triggers) {
  Impl& m = *impl_;
  if (!finite(center) || !std::isfinite(radius) || radius < 0) {
    m.warn_once("Physics sphere overlap ignored: needs a finite centre and radius");
    return {};
  }
  m.sync();
  // A radius of 0 is accepted and raised to a tiny sphere, so a point test still has some volume
  // to penetrate with.
  btSphereShape shape(std::max(radius, 1e-4f));
  // The probe is never added to the world; it and its shape only have to outlive the contactTest
  // call.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
  OverlapCallback cb({&m, layer_mask, hit_triggers}, &probe);
  m.dynamics.contactTest(&probe, cb);
  return cb.found;
}

std::vector<TriggerVolumeView> PhysicsWorld::trigger_volumes() {
  Impl& m = *impl_;
  m.sync();
  std::vector<TriggerVolumeView> out;
  for (const auto& up : m.colliders) {
    const ColliderSlot& s = *up;
    if (!s.trigger || !s.standalone) continue;
    TriggerVolumeView v;
    v.collider = s.collider;
    const btTransform& t = s.standalone->getWorldTransform();
    v.center = to_glm(t.getOrigin());
    v.rotation = to_glm(t.getRotation());
    // The meaning of dims depends on the kind: half extents for a box, the radius in x for a
    // sphere, and radius, full height and axis index for a capsule.
    switch (s.collider->kind()) {
      case Collider::Kind::Box:
        v.half_extents = s.dims;
        break;
      case Collider::Kind::Sphere:
        v.half_extents = glm::vec3(s.dims.x);
        break;
      case Collider::Kind::Capsule:
        v.half_extents = glm::vec3(s.dims.x);
        // Radius 0.5, height 2 and axis 1 give (0.5, 1, 0.5). A height of 0.6 would give 0.3 along
        // the axis, so the radius wins and the volume stays a sphere.
        v.half_extents[static_cast<int>(s.dims.z)] = std::max(s.dims.x, 0.5f * s.dims.y);
        break;
    }
    btVector3 lo, hi;
    s.standalone->getCollisionShape()->getAabb(t, lo, hi);
    v.aabb_min = to_glm(lo);
    v.aabb_max = to_glm(hi);
    // Both sides are checked because a pair of two triggers stores either one as its trigger.
    v.overlaps = static_cast<int>(std::count_if(
        m.overlaps.begin(), m.overlaps.end(),
        [&](const detail::OverlapPair& p) { return p.trigger == &s || p.other == &s; }));
    out.push_back(v);
  }
  return out;
}

}  // namespace engine
