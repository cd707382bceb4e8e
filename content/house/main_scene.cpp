#include "content/house/main_scene.h"

#include "content/house/catalogue/quest_kit.h"
#include "content/house/house_parts.h"
#include "content/house/house_scene.h"
#include "content/house/nav.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "frontend/gameplay_readout.h"

namespace content {

namespace {

void build_core(house::HouseScene& hs) {
  // The house and its outside, room by room.
  house::build_grounds(hs);
  house::build_lounge(hs);
  house::build_corridor(hs);
  house::build_kitchen(hs);
  house::build_laundry(hs);
  house::build_children_room(hs);
  house::build_niece_room(hs);
  house::build_front_yard(hs);
  house::build_lawn(hs);
  house::build_pitch(hs);

  // Who plays, with what, seen from where; the choice between the characters happens on the
  // game manager when the scene's objects are created.
  house::build_characters(hs);
  house::build_touch_controls(hs);
  house::build_cameras(hs);
  house::build_game_manager(hs);
}

}  // namespace

void build_house_core(engine::Scene& scene) {
  house::HouseScene hs(scene);
  build_core(hs);
}

void build_main_scene(engine::Scene& scene) {
  house::HouseScene hs(scene);
  build_core(hs);
  house::build_quest_hands(hs);
  house::build_house_ui(hs);
  house::build_levels(hs);
  house::build_zones(hs);
  house::build_passenger_point(hs);
  house::build_house_doors(hs);

  // The driver's `state` shows the chosen index while the house runs.
  publish_gameplay_count(scene.world());
}

NavGraph main_scene_nav_graph() {
  return house::house_nav_graph();
}

}  // namespace content
