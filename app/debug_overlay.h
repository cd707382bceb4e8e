#pragma once
// The debug view (F3, engine/debug_view.h) as lines and labels over the game area, worked out
// from the world with no GL in sight so tests can check what it shows:
// - every live trigger volume the physics world checks: a box as its 12 edges, a sphere or a
//   capsule as three rings; yellow, orange while something is inside;
// - from each level zone (a behaviour on a volume's object that names what it acts on) a cyan
//   line to each of those objects (to the centre of its first collider, else its position) and a
//   small cross there, and the zone's label (what sets it off) at the volume's centre. A
//   pick-up, put-down or spray zone's target is its first child, where the item goes down or
//   what the spray aims at.
// Whatever lies behind the camera is cut off at its near plane.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/scene_view.h"
#include "app/viewport.h"
#include "engine/render.h"

namespace engine {
class World;
}

namespace app {

struct OverlayLine {
  glm::vec2 a{0.0f}, b{0.0f};  // drawable pixels
  engine::Color color;
};

struct OverlayLabel {
  glm::vec2 at{0.0f};  // drawable pixels
  std::string text;
};

struct DebugOverlay {
  std::vector<OverlayLine> lines;
  std::vector<OverlayLabel> labels;
  // The volumes and links it was built from.
  int volumes = 0;
  int links = 0;
};

inline constexpr engine::Color kVolumeColor{1.0f, 0.9f, 0.2f, 1};
inline constexpr engine::Color kOccupiedColor{1.0f, 0.45f, 0.1f, 1};
inline constexpr engine::Color kLinkColor{0.3f, 0.95f, 1.0f, 1};

// Builds the overlay afresh into `out`.
void build_debug_overlay(engine::World& world, const CameraView& camera, const Viewport& viewport,
                         DebugOverlay& out);

}  // namespace app
