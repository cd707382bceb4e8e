/*
 * Supplies the steps that door volumes chain together: lookups walk from a volume to its root's
 * parts, small setters skip empty references, and two routines put a door back after timed waits.
 * The routines undo what an entry changed, so the animator, volumes and box handed to them must be
 * the ones that entry used.
 */
#include "house/door_steps.h"

#include "engine/world.h"
#include "house/double_check.h"
#include "house/room_area.h"

namespace house {

bool is_player(const engine::Collider& other) {
  return other.object().tag() == "Player";
}

void log_parent(const engine::Component& volume) {
  const engine::Object* root = volume.object().parent();
  volume.log("Parent = " + (root ? root->name() : std::string()));
}

engine::Animator* door_animator(const engine::Object& volume) {
  return volume.get_component_in_parent<engine::Animator>();
}

engine::BoxCollider* door_box(const engine::Object& volume) {
  return volume.get_component_in_parent<engine::BoxCollider>();
}

// Position decides here, not name: placing another child ahead of the inside volume under the root
// makes this return that other child.
engine::Object* inside_volume(const engine::Object& volume) {
  const engine::Object* root = volume.parent();
  return root ? root->child(0) : nullptr;
}

engine::Object* outside_volume(const engine::Object& volume) {
  const engine::Object* root = volume.parent();
  if (!root) return nullptr;
  // Only direct children are compared, and the first match wins.
  for (const auto& c : root->children())
    if (c->name() == "Outside") return c.get();
  return nullptr;
}

void set_bool(const engine::Ref<engine::Animator>& animator, const char* parameter, bool value) {
  if (animator) animator->set_bool(parameter, value);
}

void set_active(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->set_active(active);
}

void set_enabled(const engine::Ref<engine::BoxCollider>& collider, bool enabled) {
  set_enabled(collider.get(), enabled);
}

void set_enabled(engine::BoxCollider* collider, bool enabled) {
  if (collider) collider->set_enabled(enabled);
}

void open_solid(const engine::Ref<engine::BoxCollider>& collider) {
  if (collider && !collider->is_trigger()) collider->set_enabled(false);
}

// An unset room returns silently. A missing child and a child without the component both end in
// the same log line.
void arm_countdown(const engine::Ref<engine::Object>& room, const engine::Component& by) {
  if (!room) return;
  engine::Object* volume = room->find("DoubleCheck");
  DoubleCheck* check = volume ? volume->get_component<DoubleCheck>() : nullptr;
  if (!check) {
    by.log(room->name() + " has no DoubleCheck to count down");
    return;
  }
  check->set_enabled(true);
  check->StartCountDown();
}

void nudge(const engine::Ref<engine::Object>& player, const engine::Ref<engine::Object>& target,
           float max_distance) {
  if (!player || !target) return;
  const glm::vec3 from = player->position();
  const glm::vec3 to = target->position();
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  // Landing on a target within reach prevents overshoot and a division by zero: with a limit of
  // 0.04, a target 3 m away moves the player 0.04 m, while one 0.03 m away is reached exactly.
  player->set_position(length <= max_distance || length <= 0.0f ? to
                                                                : from + d / length * max_distance);
}

// The Refs are taken by value so they last across the waits; `volume` is a plain reference and
// must still exist when each wait ends.
engine::Routine shut_from_outside(engine::Component& volume, engine::Ref<engine::Animator> animator,
                                  engine::Ref<engine::BoxCollider> box,
                                  engine::Ref<engine::Object> inside,
                                  engine::Ref<engine::Object> player,
                                  engine::Ref<engine::Object> room_behind) {
  co_await engine::wait_seconds(2);
  // The frame time is read after the wait, so at 0.02 s the step is at most 0.04 m.
  nudge(player, inside, 2 * static_cast<float>(volume.world().time().dt));
  co_await engine::wait_seconds(3);
  set_bool(animator, "openDoor", false);
  set_enabled(volume.object().get_component<engine::BoxCollider>(), true);
  set_active(inside, true);
  set_enabled(box, true);
  if (room_behind) switch_room_off(room_behind.get(), player.get());
}

engine::Routine shut_from_inside(engine::Ref<engine::Animator> animator,
                                 engine::Ref<engine::BoxCollider> box,
                                 engine::Ref<engine::Object> outside,
                                 engine::Ref<engine::Object> player,
                                 engine::Ref<engine::Object> room_behind) {
  co_await engine::wait_seconds(5);
  set_bool(animator, "inside", false);
  set_active(outside, true);
  // Enabled whether solid or trigger, which brings back a box that open_solid disabled.
  set_enabled(box, true);
  switch_room_off(room_behind.get(), player.get());
}

}  // namespace house
