#pragma once
// Small helpers the house builders share: placing parts, giving them a look, making them solid,
// walls with door gaps, room groups and named spots. Positions are world positions on the floor
// (y up from the floor) unless a name says local.

#include <initializer_list>
#include <string>

#include <glm/glm.hpp>

#include "content/house/house_scene.h"
#include "content/house/palette.h"
#include "engine/object.h"
#include "engine/render.h"

namespace content::house {

// A child of `parent` at world position `at`, turned `yaw` degrees about y (+ = right).
engine::Object& place(engine::Object& parent, const std::string& name, glm::vec3 at, float yaw = 0);

// A mesh on `o`, `offset` from its origin in its own frame.
engine::MeshRenderer& look(engine::Object& o, engine::Shape shape, glm::vec3 size,
                           const MaterialRef& material, glm::vec3 offset = glm::vec3(0.0f));

// A box standing on `at` (its bottom centre), `size` big, that the character bumps into and the
// cameras cannot see through.
engine::Object& solid_box(engine::Object& parent, const std::string& name, glm::vec3 at,
                          glm::vec3 size, const MaterialRef& material, float yaw = 0);
// Makes `o` solid with a box of `size` whose bottom is `lift` above its origin.
void make_solid(engine::Object& o, glm::vec3 size, float lift = 0);

// A straight wall from `a` to `b` (along x or along z) with a door-wide gap centred on each of
// `gaps` (coordinates along the wall), capped with a darker strip so rooms read from above.
void build_wall(HouseScene& hs, engine::Object& parent, const std::string& name, glm::vec3 a,
                glm::vec3 b, std::initializer_list<float> gaps, const MaterialRef& material);

// A window pane set into the wall that runs along x (or z) through `at`, `width` wide.
void build_window(HouseScene& hs, engine::Object& parent, glm::vec3 at, bool along_x,
                  float width = 1.4f);

// A room's floor: a thin slab over its rectangle, in the house's structure.
void build_floor(HouseScene& hs, const std::string& name, float x0, float z0, float x1, float z1,
                 const MaterialRef& material);

// The room group `name` under "House", standing at `middle`, registered in hs.rooms.
engine::Object& room_group(HouseScene& hs, const std::string& name, glm::vec3 middle);

// A ring of rising sparks on the floor under `o`, `radius` across: a place to go.
void floor_sparks(engine::Object& o, engine::Color colour, float radius);

// A named place under `parent`, registered in hs.spots.
engine::Object& add_spot(HouseScene& hs, engine::Object& parent, const std::string& name,
                         glm::vec3 at, float yaw = 0);
// Registers an object built elsewhere as a named place.
engine::Object& name_spot(HouseScene& hs, engine::Object& o);

}  // namespace content::house
