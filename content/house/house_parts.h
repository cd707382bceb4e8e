#pragma once
// The pieces of the house scene "MainScene". build_main_scene() runs the builders of this
// header in the order they are listed: the house's rooms, the characters with their controls
// and cameras, the game manager; then the interface and the levels, which hang their content on
// what is built before them (through HouseScene).

#include "content/house/house_scene.h"

namespace content::house {

// ---- Built here (one file each).
void build_grounds(HouseScene& hs);  // ground, sun, fences, paths: outdoors.cpp
void build_lounge(HouseScene& hs);
void build_corridor(HouseScene& hs);
void build_kitchen(HouseScene& hs);
void build_laundry(HouseScene& hs);
void build_children_room(HouseScene& hs);
void build_niece_room(HouseScene& hs);
void build_front_yard(HouseScene& hs);  // front door, porch, the neighbour's spot
void build_lawn(HouseScene& hs);        // table, kennel, tree, snowman place, garden
// The swing beside the garden, under the lawn's group (garden_swing.cpp; build_lawn calls it).
void build_garden_swing(HouseScene& hs, engine::Object& lawn);
void build_pitch(HouseScene& hs);  // the football pitch and its goal
void build_characters(HouseScene& hs);
void build_touch_controls(HouseScene& hs);
void build_cameras(HouseScene& hs);
void build_game_manager(HouseScene& hs);

// ---- Built on the house and its cast, each in its own file.
void build_house_ui(HouseScene& hs);  // ui.cpp: HUD panels, start, success and failure
void build_levels(HouseScene& hs);    // levels.cpp: the level catalogue, its groups, the opening
void build_zones(HouseScene& hs);     // zones.cpp: each level's props and zones
void build_passenger_point(HouseScene& hs);  // passenger.cpp: a lift wanted in the front yard
void build_house_doors(HouseScene& hs);      // doors.cpp: the doors, room checks and lawn crossing

}  // namespace content::house
