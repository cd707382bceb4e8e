#pragma once
// How a pick-up zone tells the character what it offers: an item to take, where a carried item
// goes down, or what the extinguisher is to be sprayed at. PlayerMovement is the one
// implementation; pickItem holds it. None of the calls does anything but record what it is told.

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {
class Object;
}

class PlayerMovementListener {
 public:
  virtual ~PlayerMovementListener() = default;
  // The item on offer (null when the zone offers none) and the gesture code to take it with.
  virtual void ItemToPickUp(engine::Object* item, int32_t Animation) = 0;
  // Where the zone's target stands.
  virtual void PlayerPosition(const glm::vec3& position) = 0;
  // A place to put the carried item down, at `position`, with this gesture code. From now on
  // every press of the action button puts down, for the rest of the level.
  virtual void PlaceItem(const glm::vec3& position, int32_t Animation) = 0;
  // A place to spray at: the zone itself, what to aim at and the gesture code. From now on every
  // press sprays, for the rest of the level, unless a put-down place has been entered.
  virtual void ThrowParticles(engine::Object* parent, const glm::vec3& position,
                              int32_t Animation) = 0;
};
