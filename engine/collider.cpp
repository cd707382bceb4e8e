/*
 * Checks and stores collider shape values and tells the physics world when they change. A setter
 * validates, stores, then calls shape_changed(), which goes on to physics only while slot_ is set.
 * Constructors use the init_ functions instead: these cannot log, as no object is attached yet, so
 * they record a failure in bad_init_, which on_enable() reports before the collider joins the
 * world.
 */
#include "engine/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/physics_internal.h"
#include "engine/rigid_body.h"

namespace engine {

void Collider::on_enable() {
  if (bad_init_) {
    log("Collider on " + object().name() + " was made with a bad size or centre; defaults kept");
    // Cleared so that switching the collider off and on again does not repeat the message.
    bad_init_ = false;
  }
  detail::collider_changed(*this);
}

void Collider::on_disable() {
  detail::collider_left(*this);
}

void Collider::on_destroy() {
  detail::collider_left(*this);
}

void Collider::shape_changed() {
  // Only a collider in the world has anything to rebuild; the rest is read when it joins.
  if (slot_) detail::collider_changed(*this);
}

bool Collider::check_finite(const glm::vec3& v, const char* what) const {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  log(std::string("Collider ") + what + " of " + object().name() + " must be finite; kept");
  return false;
}

bool Collider::check_size(float v, const char* what) const {
  // Zero passes, so a flat box or a point sphere is accepted; NaN and infinity are stopped by
  // isfinite.
  if (std::isfinite(v) && v >= 0) return true;
  log(std::string("Collider ") + what + " of " + object().name() +
      " must be finite and not negative; kept");
  return false;
}

void Collider::set_trigger(bool trigger) {
  // An unchanged flag returns early and costs no rebuild.
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  shape_changed();
}

void Collider::set_center(const glm::vec3& center) {
  if (!check_finite(center, "centre")) return;
  center_ = center;
  shape_changed();
}

void Collider::set_friction(float friction) {
  // Unlike a bad centre, a non-finite value is dropped without a log line. It has to go before
  // std::max, which gives no dependable result for NaN.
  if (!std::isfinite(friction)) return;
  friction_ = std::max(0.0f, friction);
  shape_changed();
}

void Collider::set_bounciness(float bounciness) {
  if (!std::isfinite(bounciness)) return;
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  shape_changed();
}

RigidBody* Collider::attached_rigidbody() const {
  // A live collider moves with a live body; one that is switched off reports the body it would
  // join.
  const bool live = is_active_and_enabled();
  // The walk starts at the object itself, so its own body wins over an ancestor's. A body that
  // fails the test does not end the search: with a disabled body here and a usable one on the
  // parent, the parent's is returned.
  for (const Object* o = &object(); o; o = o->parent())
    for (RigidBody* rb : o->get_components<RigidBody>())
      if (live ? rb->is_active_and_enabled() : rb->enabled()) return rb;
  return nullptr;
}

void Collider::init_center(const glm::vec3& center) {
  if (std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z))
    center_ = center;
  else
    bad_init_ = true;
}

bool Collider::init_size(float v) {
  if (std::isfinite(v) && v >= 0) return true;
  bad_init_ = true;
  return false;
}

bool Collider::init_size(const glm::vec3& v) {
  // A single bad component rejects the whole vector: (1, -1, 2) returns false and the caller keeps
  // its default size.
  return init_size(v.x) & init_size(v.y) & init_size(v.z);
}

// ---------------------------------------------------------------------------------------------

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center) {
  // Size and centre are judged separately, so a bad size does not discard a good centre.
  if (init_size(size)) size_ = size;
  init_center(center);
}

void BoxCollider::set_size(const glm::vec3& size) {
  // The || stops at the first bad component, so one call logs at most one line.
  if (!check_size(size.x, "size") || !check_size(size.y, "size") || !check_size(size.z, "size"))
    return;
  size_ = size;
  shape_changed();
}

SphereCollider::SphereCollider(float radius, const glm::vec3& center) {
  if (init_size(radius)) radius_ = radius;
  init_center(center);
}

void SphereCollider::set_radius(float radius) {
  if (!check_size(radius, "radius")) return;
  radius_ = radius;
  shape_changed();
}

CapsuleCollider::CapsuleCollider(float radius, float height, const glm::vec3& center) {
  if (init_size(radius)) radius_ = radius;
  if (init_size(height)) height_ = height;
  init_center(center);
}

void CapsuleCollider::set_radius(float radius) {
  if (!check_size(radius, "radius")) return;
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  if (!check_size(height, "height")) return;
  height_ = height;
  shape_changed();
}

void CapsuleCollider::set_axis(Axis axis) {
  // An enum class variable can hold any int through a cast, so the range is checked on the number.
  const int a = static_cast<int>(axis);
  if (a < 0 || a > 2) {
    log("CapsuleCollider axis of " + object().name() + " must be X, Y or Z; kept");
    return;
  }
  axis_ = axis;
  shape_changed();
}

}  // namespace engine
