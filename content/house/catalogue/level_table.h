#pragma once
// The story's levels in the house, one entry each (content/house/levels/level_NN.cpp): where the
// character starts, the places the level sends it to, its time limit and opening flight, the
// props and trigger zones in its objects group, and the route the autoplay player follows. The
// builders in levels_groups.cpp, levels_opening.cpp and zones.cpp turn every entry into scene
// objects the same way, so a level's content is its entry and nothing else. The catalogue's
// fields, routines and texts are LevelManager::level()'s.

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "content/house/house_scene.h"
#include "content/level_route.h"
#include "progress/levels.h"
#include "progress/progress_store.h"

namespace content::house {

// Where something of a level stands: `offset` metres from one of the level's two places, or
// from the world's origin.
struct At {
  enum class From { World, Fetch, Deliver };
  From from = From::World;
  glm::vec3 offset{0.0f};
};
inline At world_at(glm::vec3 position) {
  return {At::From::World, position};
}
inline At at_fetch(glm::vec3 offset = glm::vec3(0.0f)) {
  return {At::From::Fetch, offset};
}
inline At at_deliver(glm::vec3 offset = glm::vec3(0.0f)) {
  return {At::From::Deliver, offset};
}

// A prop of the level: something to take, someone waiting. It stands in the level's objects
// group, or with `room` in that room's group (HouseScene::rooms), where it is switched on and
// off with the room's furniture as the player goes through the doors; a prop in a room is built
// only in the visit that plays its level.
struct Item {
  const char* name = "";
  At at{};
  float yaw = 0;
  // Gives the new object its looks and whatever else it carries.
  void (*build)(HouseScene&, engine::Object&) = nullptr;
  const char* room = nullptr;
};

// A trigger zone in the level's objects group, with its marker on the floor (its child
// "particles"), switched off when the zone has done its part.
struct Zone {
  enum class Kind {
    // A box that moves the level on to its second stage (the catalogue's Triggered).
    Stage,
    // A ball at chest height that ends the level and stops the character dead where reaching
    // the place counts as having arrived; it starts inactive, something in the level wakes it.
    End,
    // A box that switches objects on and off and removes others when the player walks in.
    Switch,
    // Markers at `points`, one after another, each shown by the player passing the one before.
    Trail,
    // Item zones (pickItem): walking in shows the action button. PickUp offers the level's
    // object `item`; PutDown is where the carried item goes down, at `target`; Spray is what the
    // extinguisher is aimed at, `target`. None has a floor marker: the stage markers and the
    // item's own sparkle show the way.
    PickUp,
    PutDown,
    Spray,
  };
  Kind kind = Kind::Stage;
  const char* name = "";
  At at{};
  // Stage and Switch: the box's width (x) and depth (z).
  glm::vec2 footprint{2.4f, 2.4f};
  // End: anyone on the player's layer ends the level, not only a body tagged "Player".
  bool by_layer = false;
  // Switch: objects by path, below the level's objects group ("KeyPickup/particles"), else one of
  // its props in a room ("Key"), else below the catalogue ("m_l15Specifics"), else from a root
  // of the scene ("FirstChoice/Model/Hands/Umbrella").
  std::vector<const char*> on{}, off{}, destroy{};
  // Trail: the markers' places on the floor, in world coordinates.
  std::vector<glm::vec3> points{};
  // Item zones: the gesture the action plays there (2 "pick", 1 "knock"), the prop of the level
  // on offer (PickUp), and the zone's target, its first child.
  int gesture = 2;
  const char* item = nullptr;
  At target{};
  // Item zones: hang in the second stage of the level's specifics instead of its objects group,
  // so they are live only once the level's item is in hand.
  bool second_stage = false;
};

struct LevelEntry {
  // Its picture on the level selection (content/pictures.h, drawn by app/ui_pictures.cpp).
  const char* icon = "";
  // Where the character stands when the level is set up, on the floor, and the way it faces
  // there (degrees about y, 0 along +z, 90 along +x). The catalogue moves the character to the
  // start point and leaves its heading alone, so the scene is built with the characters already
  // facing the way of the level it sets up.
  glm::vec3 start{0.0f};
  float heading = 0;
  // Named places of the house (HouseScene::spots): the first thing the level sends the player to,
  // which the opening flight looks at, and where it is brought; null when there is no second.
  const char* fetch = nullptr;
  const char* deliver = nullptr;
  // Seconds from the start button to failure: a new player who knows the way finishes with time
  // to spare.
  float limit = 0;
  // Where the opening flight starts, from the fetch place.
  glm::vec3 flight_offset{0.0f};
  // How high the guidance markers float over the fetch and the deliver place.
  float fetch_marker_height = 2.0f;
  float deliver_marker_height = 2.0f;
  // Fire levels: how high over the deliver place the fire burns, and whether it burns from the
  // start (a fire in the first stage too, which the second stage's takes over from).
  float fire_height = 1.0f;
  bool burning_from_start = false;
  // Builds the level's own parts in its specifics group once the stages are there.
  void (*specifics)(HouseScene&, engine::Object& group) = nullptr;
  std::vector<Item> items;
  std::vector<Zone> zones;
  // Ties the level's props and zones to the behaviours that use them (the quest utility's
  // fields, a path's events) once all of them are built in `group`; null for none.
  void (*wire)(HouseScene&, engine::Object& group) = nullptr;
  // The autoplay player's way through the level once it has started; `route_wins` when it ends
  // with the level won.
  std::vector<RouteStep> route;
  bool route_wins = false;
};

// Level n is entry n - 1.
const std::array<LevelEntry, kLevelCount>& level_table();

// The levels with a route, as the autoplay player plays them from the level's start: the start
// panel's button, the entry's steps, and for a route that wins, the success panel.
void publish_level_routes(LevelRoutes& routes);

// ---- One file each, under levels/: level_01() ... level_17(), by the story's rows
// (progress/levels.h).
#define BW_LEVEL_ENTRY(n, id, ...) LevelEntry level_##id();
BW_STORY_LEVELS(BW_LEVEL_ENTRY)
#undef BW_LEVEL_ENTRY

// ---- Props the level files share (level_props.cpp).
// Someone waiting for the player, built like the characters but smaller and still, in the looks
// of character `look_index`.
void figure(engine::Object& o, int look_index);
// The neighbour at the front: an older lady in a cardigan, her hands held out.
void neighbour(HouseScene& hs, engine::Object& o);
// The family's dog, sitting, facing along +z.
void dog(HouseScene& hs, engine::Object& o);

// ---- Quests more than one level plays the same way (level_props.cpp); each fills in the
// entry's places, items, zones and route, and leaves its start, limit and flight to the level.
using Build = void (*)(HouseScene&, engine::Object&);
// The pan (built by `pan`, its dish inside) from the kitchen shelf onto the oven, then the Cook
// button.
void cook_with_the_pan(LevelEntry& l, Build pan);
// The thing `item` (built by `build`) from the kitchen counter out of the front door to the
// neighbour; the player walks into `pick_zone` to take it.
void hand_to_the_neighbour(LevelEntry& l, const char* item, Build build, const char* pick_zone);

}  // namespace content::house
