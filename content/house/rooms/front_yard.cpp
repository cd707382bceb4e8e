// The front of the house: the front door at the end of the corridor, the porch where the
// neighbour calls, a doormat in the chosen character's colours, and flower beds by the path.

#include "content/house/characters/characters.h"
#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "player/in_app_single_player_controller.h"

namespace content::house {

namespace {

void flower_bed(HouseScene& hs, engine::Object& parent, const std::string& name, glm::vec3 at,
                glm::vec3 size) {
  const Palette& p = hs.paint;
  engine::Object& bed = place(parent, name, at);
  look(bed, engine::Shape::Box, size, p.soil, {0, size.y * 0.5f, 0});
  const MaterialRef* colours[3] = {&p.flower_pink, &p.flower_yellow, &p.flower_purple};
  const int across = static_cast<int>(size.x / 0.6f);
  const int along = static_cast<int>(size.z / 0.6f);
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < along; ++j) {
      const glm::vec3 o(-size.x * 0.5f + 0.3f + 0.6f * static_cast<float>(i), size.y + 0.12f,
                        -size.z * 0.5f + 0.3f + 0.6f * static_cast<float>(j));
      look(bed, engine::Shape::Sphere, glm::vec3(0.3f), *colours[(i + 2 * j) % 3], o);
    }
}

}  // namespace

void build_front_yard(HouseScene& hs) {
  const Palette& p = hs.paint;
  engine::Object& yard = room_group(hs, "frontYard", {0, 0, -12.0f});
  add_spot(hs, yard, "FrontDoor", kFrontDoor, 180);
  add_spot(hs, yard, "Neighbour", {0, 0, -10.0f}, 0);

  engine::Object& porch = place(*hs.structure, "Porch", {0, 0, -8.1f});
  look(porch, engine::Shape::Box, {5.0f, 0.03f, 2.2f}, p.porch, {0, 0.015f, 0});
  look(porch, engine::Shape::Box, {2.4f, 0.02f, 0.5f}, p.step, {0, 0.01f, -1.35f});
  for (float x : {-2.3f, 2.3f}) {
    engine::Object& post = place(porch, "Post", {x, 0, -9.0f});
    look(post, engine::Shape::Cylinder, {0.2f, 2.4f, 0}, p.fence, {0, 1.2f, 0});
    make_solid(post, {0.22f, 2.4f, 0.22f});
  }
  for (float x : {-1.6f, 1.6f}) {
    engine::Object& pot =
        solid_box(porch, "Planter", {x, 0, -7.5f}, {0.5f, 0.45f, 0.5f}, p.plant_pot);
    look(pot, engine::Shape::Sphere, glm::vec3(0.6f), p.leaves, {0, 0.7f, 0});
  }

  // The doormat takes the colour of whoever was chosen in the shop.
  engine::Object& mat = place(yard, "Doormat", {0, 0, -7.6f});
  look(mat, engine::Shape::Box, {1.3f, 0.03f, 0.7f}, character_look(0).shirt, {0, 0.045f, 0});
  auto& tint = mat.add_component<InAppSinglePlayerController>();
  for (int i = 0; i < kCharacterCount; ++i) tint.set_choice(i, character_look(i).shirt);

  flower_bed(hs, yard, "FlowersWest", {-5.0f, 0, -10.5f}, {4.2f, 0.2f, 1.4f});
  flower_bed(hs, yard, "FlowersEast", {5.0f, 0, -10.5f}, {4.2f, 0.2f, 1.4f});
  for (float x : {-9.0f, 9.0f}) {
    engine::Object& bush = place(yard, "Bush", {x, 0, -12.5f});
    look(bush, engine::Shape::Sphere, glm::vec3(1.6f), p.hedge, {0, 0.7f, 0});
    make_solid(bush, {1.4f, 1.4f, 1.4f});
  }
  engine::Object& mailbox = place(yard, "Mailbox", {2.0f, 0, -15.2f});
  look(mailbox, engine::Shape::Cylinder, {0.1f, 1.0f, 0}, p.wood_dark, {0, 0.5f, 0});
  look(mailbox, engine::Shape::Box, {0.3f, 0.3f, 0.5f}, p.red, {0, 1.1f, 0});
  make_solid(mailbox, {0.3f, 1.25f, 0.5f});
}

}  // namespace content::house
