// The swing beside the garden: a wooden A-frame, and a seat on two ropes that hangs from the top
// bar on a real hinge. spingAround opens and closes the hinge's limits (+-15 degrees at the
// widest, back to 0, again and again); SwingPush keeps the seat swinging out to whatever the
// limits allow, the way a child on it would pump, so the swing grows and dies down with them.

#include <algorithm>
#include <cmath>

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "engine/hinge_joint.h"
#include "engine/rigid_body.h"
#include "house/sping_around.h"

namespace content::house {

namespace {

constexpr glm::vec3 kSwingAt{4.5f, 0.0f, 28.0f};
constexpr float kBarHeight = 2.2f;
constexpr float kSeatHeight = 0.5f;
constexpr float kRope = kBarHeight - kSeatHeight;  // the pendulum's length, pivot to seat
constexpr float kHalfWidth = 0.95f;

// Pushes a hinged pendulum along its motion, during each physics step, while it has less
// energy than it needs to reach the nearer of its hinge's current limits. The hinge's zero is
// the seat hanging straight down. It pushes with `push` metres a second squared (times the
// body's mass); at rest it sets off forwards.
class SwingPush : public engine::Component {
 public:
  float push = 1.0f;
  float length = kRope;

 protected:
  void on_created() override {
    rest_position_ = object().local_position();
    rest_rotation_ = object().local_rotation();
  }
  void on_start() override {
    hinge_ = engine::Ref<engine::HingeJoint>(object().get_component<engine::HingeJoint>());
    body_ = engine::Ref<engine::RigidBody>(object().get_component<engine::RigidBody>());
  }
  // Hangs the seat straight again while it is away, so the hinge takes its zero there when the
  // joint is made again.
  void on_disable() override {
    object().set_local_position(rest_position_);
    object().set_local_rotation(rest_rotation_);
    if (engine::RigidBody* b = body_.get()) {
      b->set_velocity(glm::vec3(0.0f));
      b->set_angular_velocity(glm::vec3(0.0f));
    }
  }
  void on_physics_step() override {
    engine::HingeJoint* h = hinge_.get();
    engine::RigidBody* b = body_.get();
    if (!h || !b || !h->use_limits()) return;
    constexpr float kG = 9.81f;
    const engine::JointLimits& l = h->limits();
    const float reach = glm::radians(std::min(std::fabs(l.min), std::fabs(l.max)));
    const glm::vec3 axis = glm::normalize(object().rotation() * h->axis());
    const float spin = glm::dot(b->angular_velocity(), axis);
    // Energy over m g L: the swing's height to come, counted from the bottom.
    const float energy = spin * spin * length / (2 * kG) + (1 - std::cos(glm::radians(h->angle())));
    if (energy >= 1 - std::cos(reach)) return;
    // Along the motion; from rest only at the bottom (anywhere else gravity sets it going).
    const glm::vec3 v = b->velocity();
    const float speed = glm::length(v);
    if (speed > 0.02f)
      b->add_force(v * (push * b->mass() / speed));
    else if (std::fabs(h->angle()) < 1.0f)
      b->add_force(object().forward() * (push * b->mass()));
  }

 private:
  engine::Ref<engine::HingeJoint> hinge_;
  engine::Ref<engine::RigidBody> body_;
  glm::vec3 rest_position_{0.0f};
  glm::quat rest_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// In the swing's own frame: x along the bar, the seat swinging along z.
void frame(HouseScene& hs, engine::Object& swing) {
  const Palette& p = hs.paint;
  // Each side an A of two legs leaning in to the bar, and a box at its foot to bump into.
  for (float x : {-kHalfWidth, kHalfWidth}) {
    engine::Object& side = swing.create_child(x < 0 ? "FrameLeft" : "FrameRight");
    side.set_local_position({x, 0, 0});
    for (float lean : {-14.0f, 14.0f}) {
      // Its top on the bar, its foot out to the side.
      const float t = std::tan(glm::radians(lean));
      engine::Object& leg = side.create_child("Leg");
      leg.set_local_position({0, kBarHeight * 0.5f, -kBarHeight * 0.5f * t});
      leg.set_local_euler({lean, 0, 0});
      look(leg, engine::Shape::Box, {0.09f, kBarHeight * std::sqrt(1 + t * t), 0.09f}, p.wood);
    }
    make_solid(side, {0.2f, kBarHeight, 1.2f});
  }
  engine::Object& bar = swing.create_child("Bar");
  bar.set_local_position({0, kBarHeight, 0});
  bar.set_local_euler({0, 0, 90});
  look(bar, engine::Shape::Cylinder, {0.1f, 2 * kHalfWidth + 0.2f, 0}, p.wood_dark);
}

void seat(HouseScene& hs, engine::Object& swing) {
  const Palette& p = hs.paint;
  engine::Object& s = swing.create_child("Seat");
  s.set_local_position({0, kSeatHeight, 0});
  look(s, engine::Shape::Box, {0.7f, 0.06f, 0.36f}, p.wood_light);
  for (float x : {-0.3f, 0.3f})
    look(s, engine::Shape::Box, {0.03f, kRope, 0.03f}, p.wood_dark, {x, kRope * 0.5f, 0});
  // No collider: the seat swings through whoever stands under it instead of knocking them.
  auto& body = s.add_component<engine::RigidBody>();
  body.set_mass(6);
  auto& hinge = s.add_component<engine::HingeJoint>();
  hinge.set_anchor({0, kRope, 0});
  hinge.set_axis({1, 0, 0});
  hinge.set_use_limits(true);
  engine::JointLimits limits;
  limits.min = -6;
  limits.max = 6;
  limits.bounciness = 0.2f;
  hinge.set_limits(limits);
  s.add_component<spingAround>();
  s.add_component<SwingPush>();
}

}  // namespace

void build_garden_swing(HouseScene& hs, engine::Object& lawn) {
  // At a slant to the way from the house, so whoever comes sees the seat swing out and back.
  engine::Object& swing = place(lawn, "GardenSwing", kSwingAt, 40);
  frame(hs, swing);
  seat(hs, swing);
}

}  // namespace content::house
