// The opening camera: for every quest it starts high beside the level's first place and flies
// towards it, so the player sees where to go before the start panel opens.

#include <string>

#include "content/house/catalogue/level_table.h"
#include "content/house/catalogue/levels_parts.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "engine/render.h"
#include "story/cutscene_manager.h"
#include "story/game_manager_master.h"

namespace content::house {

void build_opening(HouseScene& hs, GameManagerMaster& gm) {
  engine::Object& cam = hs.scene.create_object("CutsceneCam");
  auto& lens = cam.add_component<engine::Camera>();
  lens.fov_degrees = 55;
  lens.near_plane = 0.15f;
  lens.far_plane = 250;
  lens.depth = 5;  // over the player camera while it flies
  lens.clear = {0.64f, 0.82f, 0.96f, 1};
  auto& cutscene = cam.add_component<CutsceneManager>();
  cutscene.speed = 2.5f;

  engine::Object& points = hs.scene.create_object("CutscenePoints");
  for (std::size_t i = 0; i < level_table().size(); ++i) {
    const LevelEntry& plan = level_table()[i];
    const std::string id = std::to_string(i + 1);
    // The camera looks at the place itself; a house without it gets a stand-in at the start.
    engine::Object* actor = plan.fetch ? hs.spot(plan.fetch) : nullptr;
    if (!actor) actor = &place(points, "actor" + id, kStartPoint);
    engine::Object& from =
        place(points, "initialPoint" + id, actor->position() + plan.flight_offset);
    cutscene.scene.push_back({actor, &from});
  }
  gm.CutsceneCam = &cam;
}

}  // namespace content::house
