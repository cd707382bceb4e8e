/*
 * Places the camera afresh from the character each late frame, so after being pulled in it returns
 * to the full offset once the way is clear.
 */
#include "player/camerapositioning.h"

#include "engine/physics_world.h"
#include "engine/world.h"

using CameraCollisionHandler = camerapositioning::CameraCollisionHandler;

void CameraCollisionHandler::on_start() {
  if (engine::Object* player = playerTransform.get())
    offset = object().position() - player->position();
}

void CameraCollisionHandler::on_late_frame() {
  engine::Object* player = playerTransform.get();
  if (!player) return;
  const glm::vec3 p = player->position();
  const glm::vec3 desired = p + offset;
  const float reach = glm::length(offset);
  glm::vec3 place = desired;
  // No offset, no direction to look along: the camera simply sits on the character.
  if (reach > 0 && collisionLayers != 0) {
    // A hit at (0, 1, 3) with normal (0, 0, -1) and radius 0.5 gives (0, 1, 2.5).
    if (auto hit = world().service<engine::PhysicsWorld>().spherecast(p, collisionRadius, offset,
                                                                      reach, collisionLayers))
      place = hit->point + hit->normal * collisionRadius;
  }
  object().set_position(place);
}
