#pragma once
// Where a room lies on the floor, for the one question the room switches ask before they turn a
// room's group off: is the player standing in it? A rule that would take away the room around
// the player (its furniture and the level's items in it) leaves the group on instead; a room
// group without an area is switched as its rules say.

#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {
class Object;
}

// On a room's group: the room's floor as world rectangles (x east, z north).
class RoomArea : public engine::Component {
 public:
  struct Rect {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  };
  std::vector<Rect> rects;
  // How far past its rectangles a position still counts as in the room: a character standing
  // in the doorway is in both rooms.
  float margin = 0.5f;

  bool contains(glm::vec3 position) const;
};

namespace house {

// Switches the room group `room` off, unless its RoomArea holds the player (`player`, or when
// that is null the active object tagged "Player"). Returns whether the group went off; a null or
// gone room does nothing.
bool switch_room_off(engine::Object* room, const engine::Object* player = nullptr);

}  // namespace house
