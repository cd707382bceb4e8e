#include "content/house/backdrop.h"

#include <cmath>
#include <vector>

#include "content/house/house_parts.h"
#include "content/house/house_scene.h"
#include "content/house/layout.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace content::house {

namespace {

// Swings the camera to and fro on an arc round the house's middle, looking at it: the menu's
// backdrop is never quite still. Unscaled time, so a frozen game still drifts.
class BackdropDrift : public engine::Component {
 public:
  glm::vec3 target{0.0f, 1.0f, 0.0f};
  float radius = 27.0f;
  float height = 12.0f;
  float swing_degrees = 22.0f;
  float period_seconds = 40.0f;
  // How far beside the house the camera looks, so the house sits left of the menu's buttons.
  float lateral = -7.0f;

 protected:
  void on_start() override { place(world().time().unscaled_time); }
  void on_frame() override { place(world().time().unscaled_time); }

 public:
  // Where the camera is `t` seconds into the run.
  void place(double t) {
    const float phase = static_cast<float>(std::sin(t * 2.0 * 3.14159265 / period_seconds));
    const float angle = glm::radians(180.0f + 25.0f + swing_degrees * phase);
    const glm::vec3 out(std::sin(angle), 0.0f, std::cos(angle));
    const glm::vec3 side(std::cos(angle), 0.0f, -std::sin(angle));
    object().set_position(target + out * radius + glm::vec3(0.0f, height, 0.0f));
    object().look_at(target + side * lateral);
  }
};

}  // namespace

engine::Object& build_house_backdrop(engine::Scene& scene, const std::string& name) {
  const std::size_t roots_before = scene.roots().size();
  HouseScene hs(scene);
  build_grounds(hs);
  build_lounge(hs);
  build_corridor(hs);
  build_kitchen(hs);
  build_laundry(hs);
  build_children_room(hs);
  build_niece_room(hs);
  build_front_yard(hs);
  build_lawn(hs);
  build_pitch(hs);

  // Every root the rooms made ("House", "Sun") goes under one root, so the view is shown and
  // hidden as one.
  std::vector<engine::Object*> parts;
  for (std::size_t i = roots_before; i < scene.roots().size(); ++i)
    parts.push_back(scene.roots()[i].get());
  engine::Object& root = scene.create_object(name);
  for (engine::Object* part : parts) part->set_parent(&root);

  engine::Object& cam = root.create_child("BackdropCamera");
  auto& camera = cam.add_component<engine::Camera>();
  camera.fov_degrees = 50.0f;
  camera.clear = {0.62f, 0.80f, 0.95f, 1};
  cam.add_component<BackdropDrift>().place(0);
  return root;
}

}  // namespace content::house
