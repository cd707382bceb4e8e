#pragma once
// The house's floor plan, shared by the room builders, the walking graph and the cameras.
// Metres on the floor: x east, z north; the street is south, the lawn north. The floor is at
// y = 0 everywhere.
//
//   z = 7  +--------------+-----+--------------+---  lawn, pitch, tree, snowman, garden
//          | children's   |  c  |   kitchen  [back door at (6.25, 7)]
//   z = 0  +--------------+  o  +-------+------+
//          |   lounge     |  r  | niece | laundry (door from the kitchen)
//   z = -7 +--------------+--d--+-------+------+
//        x = -11        -1.5  1.5     6.5      11
//                          front door, porch, front yard

#include <glm/glm.hpp>

namespace content::house {

// Physics layers (the UI's is content::kUiLayer). Floors and the ground are on the default layer;
// everything a camera should not look through (walls, furniture, trees, fences) is on the wall
// layer.
inline constexpr int kGroundLayer = 0;
inline constexpr int kWallLayer = 9;
inline constexpr int kPlayerLayer = 10;

inline constexpr float kWallHeight = 2.4f;
inline constexpr float kWallThickness = 0.2f;
inline constexpr float kDoorWidth = 1.4f;

// A room's rectangle on the floor.
struct Rect {
  float x0, z0, x1, z1;
  constexpr glm::vec3 centre() const { return {(x0 + x1) * 0.5f, 0.0f, (z0 + z1) * 0.5f}; }
  constexpr float width() const { return x1 - x0; }
  constexpr float depth() const { return z1 - z0; }
};

inline constexpr Rect kLounge{-11.0f, -7.0f, -1.5f, 0.0f};
inline constexpr Rect kChildrenRoom{-11.0f, 0.0f, -1.5f, 7.0f};
inline constexpr Rect kCorridor{-1.5f, -7.0f, 1.5f, 7.0f};
inline constexpr Rect kKitchen{1.5f, 0.0f, 11.0f, 7.0f};
inline constexpr Rect kNieceRoom{1.5f, -7.0f, 6.5f, 0.0f};
inline constexpr Rect kLaundry{6.5f, -7.0f, 11.0f, 0.0f};
// Outside: the fenced lawn behind the house and the front yard before it.
inline constexpr Rect kLawn{-22.0f, 7.0f, 22.0f, 34.0f};
inline constexpr Rect kFrontYard{-22.0f, -16.0f, 22.0f, 7.0f};
inline constexpr Rect kPitch{-19.0f, 12.0f, -5.0f, 31.0f};

// Door openings: the centre of each gap in its wall.
inline constexpr glm::vec3 kLoungeDoor{-1.5f, 0.0f, -3.5f};
inline constexpr glm::vec3 kChildrenDoor{-1.5f, 0.0f, 3.5f};
inline constexpr glm::vec3 kKitchenDoor{1.5f, 0.0f, 3.5f};
inline constexpr glm::vec3 kNieceDoor{1.5f, 0.0f, -3.5f};
inline constexpr glm::vec3 kLaundryDoor{8.75f, 0.0f, 0.0f};
inline constexpr glm::vec3 kFrontDoor{0.0f, 0.0f, -7.0f};
inline constexpr glm::vec3 kBackDoor{6.25f, 0.0f, 7.0f};
// The back door stays shut: the crossing in front of it carries the character out onto the patio
// and back into the kitchen, each point clear of the volume that leads the other way.
inline constexpr glm::vec3 kLawnArrival{kBackDoor.x, 0.0f, kBackDoor.z + 1.8f};
inline constexpr glm::vec3 kKitchenArrival{kBackDoor.x, 0.0f, kBackDoor.z - 1.5f};

// Where every character starts: in the lounge, facing its door.
inline constexpr glm::vec3 kStartPoint{-5.0f, 0.0f, -3.5f};
inline constexpr float kStartHeading = 90.0f;

// Outdoor places.
inline constexpr glm::vec3 kLawnTable{7.0f, 0.0f, 12.5f};
inline constexpr glm::vec3 kKennel{0.5f, 0.0f, 11.0f};
inline constexpr glm::vec3 kGoal{-12.0f, 0.0f, 31.0f};  // the goal line's middle
inline constexpr glm::vec3 kTree{14.0f, 0.0f, 17.0f};
inline constexpr glm::vec3 kSnowmanPlace{2.0f, 0.0f, 22.0f};
inline constexpr Rect kGarden{8.0f, 24.0f, 20.0f, 32.0f};

}  // namespace content::house
