// The cameras. "PlayerCam" is the live one: the follow camera behind the chosen character,
// seeing over the low walls, with two fixed overviews on key C. Beside it stands one collision
// camera per character ("CollisionCameras", the chosen one switched on), which keeps a fixed
// world offset and comes in front of walls; it draws only if its depth is raised above the
// player camera's.

#include <string>

#include "content/house/characters/characters.h"
#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "engine/physics_world.h"
#include "engine/render.h"
#include "player/active_object.h"
#include "player/camerapositioning.h"
#include "player/vehicle_camera.h"

namespace content::house {

namespace {

constexpr engine::Color kSky{0.64f, 0.82f, 0.96f, 1};

engine::Camera& camera(engine::Object& o, int depth) {
  auto& c = o.add_component<engine::Camera>();
  c.fov_degrees = 55;
  c.near_plane = 0.15f;
  c.far_plane = 250;
  c.depth = depth;
  c.clear = kSky;
  return c;
}

}  // namespace

void build_cameras(HouseScene& hs) {
  const std::uint32_t walls = engine::layer_bit(kWallLayer);

  engine::Object& views = hs.scene.create_object("cameraSwitchView");
  engine::Object& house_view = place(views, "HouseView", {0, 30, -19});
  house_view.look_at({0, 0, 3});
  engine::Object& garden_view = place(views, "GardenView", {0, 17, 3});
  garden_view.look_at({0, 0, 21});

  engine::Object& cam = hs.scene.create_object("PlayerCam");
  camera(cam, 1);
  auto& follow = cam.add_component<VehicleCamera>();
  follow.distance = 6.5f;
  follow.height = 1.5f;
  follow.Angle = 38;
  follow.smooth = 0.3f;
  follow.lineOfSightMask = walls;
  follow.cameraSwitchView = {&house_view, &garden_view};
  // Where the follow view will put it for the start point, so the first frame does not jump.
  cam.set_euler_angles({follow.Angle, kStartHeading, 0});
  cam.set_position(kStartPoint + glm::vec3(0, follow.height, 0) - cam.forward() * follow.distance);
  hs.player_camera = &cam;

  engine::Object& collision = hs.scene.create_object("CollisionCameras");
  auto& pick = collision.add_component<ActiveObject>();
  for (int i = 0; i < kCharacterCount; ++i) {
    engine::Object* character = hs.characters[static_cast<std::size_t>(i)];
    engine::Object* pivot = character ? character->find("playerTransform") : nullptr;
    const glm::vec3 from = pivot ? pivot->position() : kStartPoint;
    engine::Object& c =
        place(collision, character_looks(i).camera, from + glm::vec3(0, 4.5f, -6.0f));
    c.look_at(from);
    camera(c, 0);
    auto& handler = c.add_component<camerapositioning::CameraCollisionHandler>();
    handler.playerTransform = pivot;
    handler.collisionLayers = walls;
    pick.players.push_back(&c);
  }
}

}  // namespace content::house
