#pragma once
// What walks into the volumes in the house tests: a small ball with a rigid body and no gravity,
// so it stays where a test teleports it.

#include <string>

#include <glm/glm.hpp>

#include "engine/collider.h"
#include "engine/object.h"
#include "engine/rigid_body.h"
#include "engine/scene.h"

namespace door_testing {

inline engine::Object& ball(engine::Scene& s, const std::string& name, const std::string& tag,
                            glm::vec3 at) {
  engine::Object& b = s.create_object(name);
  b.set_tag(tag);
  b.set_position(at);
  b.add_component<engine::SphereCollider>(0.25f);
  b.add_component<engine::RigidBody>().set_use_gravity(false);
  return b;
}

}  // namespace door_testing
