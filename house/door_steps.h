#pragma once
// What the door volumes and the check volumes have in common: who counts as the player, the
// references a door volume finds around itself when the scene starts, and the small steps their
// entries and shut routines are made of. Every step takes missing objects in its stride.
//
// A door is a root object carrying the door's animation controller, its inside volume as child
// 0 and its outside volume as the child "Outside"; each room group an outside volume opens has a
// "DoubleCheck" child whose countdown the opening arms.

#include <string>

#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace house {

// The body that entered is the player character (tag "Player").
bool is_player(const engine::Collider& other);

// "Parent = " and the name of the volume's parent, the door root: which door was touched.
void log_parent(const engine::Component& volume);

// The first animation controller on the volume or its ancestors; the first box collider on the
// volume (its own, for a box volume) or its ancestors.
engine::Animator* door_animator(const engine::Object& volume);
engine::BoxCollider* door_box(const engine::Object& volume);
// The door's inside volume (its root's child 0) and outside volume (its root's child "Outside").
engine::Object* inside_volume(const engine::Object& volume);
engine::Object* outside_volume(const engine::Object& volume);

void set_bool(const engine::Ref<engine::Animator>& animator, const char* parameter, bool value);
void set_active(const engine::Ref<engine::Object>& object, bool active);
void set_enabled(const engine::Ref<engine::BoxCollider>& collider, bool enabled);
void set_enabled(engine::BoxCollider* collider, bool enabled);
// Disables `collider` if it is solid, so the player can pass; a trigger is left as it is.
void open_solid(const engine::Ref<engine::BoxCollider>& collider);

// Enables the DoubleCheck of `room`'s child "DoubleCheck" and starts its countdown. A room group
// without one logs it and is opened all the same.
void arm_countdown(const engine::Ref<engine::Object>& room, const engine::Component& by);

// One step of the player towards `target`, at most `max_distance` metres, written straight to
// its position.
void nudge(const engine::Ref<engine::Object>& player, const engine::Ref<engine::Object>& target,
           float max_distance);

// The shut routine of an outside volume (its own routine, on `volume`): 2 s, the player nudged
// towards the inside volume by twice the frame time, 3 s, then the door shut ("openDoor" false,
// the volume's own box and `box` enabled, the inside volume on) and last `room_behind`, if any,
// off.
engine::Routine shut_from_outside(engine::Component& volume, engine::Ref<engine::Animator> animator,
                                  engine::Ref<engine::BoxCollider> box,
                                  engine::Ref<engine::Object> inside,
                                  engine::Ref<engine::Object> player,
                                  engine::Ref<engine::Object> room_behind);
// The shut routine of an inside volume: 5 s, then "inside" false, the outside volume on, `box`
// enabled and `room_behind` off.
engine::Routine shut_from_inside(engine::Ref<engine::Animator> animator,
                                 engine::Ref<engine::BoxCollider> box,
                                 engine::Ref<engine::Object> outside,
                                 engine::Ref<engine::Object> player,
                                 engine::Ref<engine::Object> room_behind);

}  // namespace house
