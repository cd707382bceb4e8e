#include "content/house/carried_things.h"

#include <cmath>

#include "content/house/character_rig.h"
#include "content/house/house_kit.h"
#include "engine/render.h"
#include "player/player_movement.h"

namespace content::house {

namespace {

using engine::Shape;

// Heights of the looks, for holding each by its middle.
constexpr float kBookHeight = 0.3f;
constexpr float kExtinguisherHeight = 0.5f;

}  // namespace

void book_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  // Standing, its spine to the right: a thick red cover round cream pages.
  look(o, Shape::Box, {0.23f, kBookHeight, 0.06f}, p.book_red, {0, kBookHeight * 0.5f, 0});
  look(o, Shape::Box, {0.21f, kBookHeight - 0.02f, 0.064f}, p.pillow,
       {-0.015f, kBookHeight * 0.5f, 0});
  look(o, Shape::Box, {0.12f, 0.03f, 0.066f}, p.book_yellow, {0, kBookHeight * 0.72f, 0});
}

void pan_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  look(o, Shape::Cylinder, {0.36f, 0.08f, 0}, p.dark, {0, 0.04f, 0});
  look(o, Shape::Cylinder, {0.31f, 0.01f, 0}, p.metal, {0, 0.078f, 0});
  look(o, Shape::Box, {0.3f, 0.035f, 0.05f}, p.wood_dark, {0.32f, 0.06f, 0});
}

void bowl_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  const MaterialRef food = make_material("bowl_food", {0.72f, 0.45f, 0.22f, 1});
  look(o, Shape::Cylinder, {0.22f, 0.04f, 0}, p.toy_blue, {0, 0.02f, 0});
  look(o, Shape::Cylinder, {0.32f, 0.08f, 0}, p.toy_blue, {0, 0.08f, 0});
  look(o, Shape::Cylinder, {0.27f, 0.02f, 0}, food, {0, 0.12f, 0});
  // 1.256 radians is a fifth of a turn, so the five lumps form an even ring, partly sunk in the
  // food whose surface is at 0.13.
  for (int i = 0; i < 5; ++i) {
    const float a = static_cast<float>(i) * 1.256f;
    look(o, Shape::Sphere, glm::vec3(0.06f), food,
         {0.07f * std::cos(a), 0.135f, 0.07f * std::sin(a)});
  }
}

void knife_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  const MaterialRef blade = make_material("knife_blade", {0.86f, 0.88f, 0.92f, 1}, 0.15f);
  // Blade and handle meet at z -0.01, with the blade towards +z. The held copy's tilt and offset
  // depend on this layout.
  look(o, Shape::Box, {0.045f, 0.012f, 0.22f}, blade, {0, 0.01f, 0.1f});
  look(o, Shape::Box, {0.05f, 0.03f, 0.12f}, p.wood_dark, {0, 0.015f, -0.07f});
}

void extinguisher_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  const float h = kExtinguisherHeight;
  look(o, Shape::Cylinder, {0.16f, h - 0.08f, 0}, p.red, {0, (h - 0.08f) * 0.5f, 0});
  // The ball's centre sits just below the top of the body, 0.4 against 0.42, which rounds off the
  // shoulder under the neck.
  look(o, Shape::Sphere, glm::vec3(0.16f), p.red, {0, h - 0.1f, 0});
  look(o, Shape::Cylinder, {0.06f, 0.06f, 0}, p.dark, {0, h - 0.02f, 0});
  look(o, Shape::Box, {0.04f, 0.03f, 0.16f}, p.dark, {0, h, 0.06f});
  look(o, Shape::Box, {0.17f, 0.06f, 0.01f}, p.pillow, {0, h * 0.55f, 0.081f});
}

void cloth_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  const MaterialRef mud = make_material("cloth_mud", {0.45f, 0.32f, 0.2f, 1});
  look(o, Shape::Box, {0.42f, 0.1f, 0.3f}, p.tablecloth, {0, 0.05f, 0});
  look(o, Shape::Box, {0.4f, 0.03f, 0.28f}, p.tablecloth, {0.01f, 0.115f, -0.005f});
  for (glm::vec3 at : {glm::vec3(-0.1f, 0.131f, 0.05f), glm::vec3(0.08f, 0.131f, -0.06f),
                       glm::vec3(0.13f, 0.08f, 0.151f)})
    look(o, Shape::Cylinder, {0.09f, 0.006f, 0}, mud, at);
}

// The unused parameter keeps the signature that the table in build_held_copies needs for its
// function pointers.
void cheese_look(HouseScene& hs, engine::Object& o) {
  (void)hs;
  const MaterialRef cheese = make_material("cheese", {0.99f, 0.82f, 0.3f, 1});
  const MaterialRef hole = make_material("cheese_hole", {0.85f, 0.64f, 0.2f, 1});
  look(o, Shape::Box, {0.22f, 0.12f, 0.16f}, cheese, {0, 0.06f, 0});
  // Each centre lies on a face of the block, the top at y 0.12 or the side at z 0.08, so half of
  // each ball shows.
  for (glm::vec3 at : {glm::vec3(-0.05f, 0.12f, 0.03f), glm::vec3(0.06f, 0.12f, -0.03f),
                       glm::vec3(0.04f, 0.07f, 0.08f), glm::vec3(-0.07f, 0.04f, 0.08f)})
    look(o, Shape::Sphere, glm::vec3(0.04f), hole, at);
}

void dish_look(HouseScene& hs, engine::Object& o, Dish dish) {
  const Palette& p = hs.paint;
  if (dish == Dish::Pasta) {
    // Golden strands heaped in the pan under a red sauce and a sprig of basil.
    const MaterialRef pasta = make_material("pasta", {0.98f, 0.84f, 0.38f, 1});
    const MaterialRef sauce = make_material("sauce", {0.88f, 0.2f, 0.12f, 1});
    look(o, Shape::Cylinder, {0.3f, 0.03f, 0}, pasta, {0, 0.09f, 0});
    for (int i = 0; i < 6; ++i) {
      const float a = static_cast<float>(i) * 0.52f;
      engine::Object& strand = o.create_child("strand");
      strand.set_local_position({0.02f * std::cos(a * 3), 0.11f, 0.02f * std::sin(a * 3)});
      strand.set_local_euler({90, a * 57.3f, 0});
      look(strand, Shape::Capsule, {0.03f, 0.26f, 0}, pasta);
    }
    look(o, Shape::Sphere, {0.14f, 0.05f, 0.14f}, sauce, {0, 0.13f, 0});
    look(o, Shape::Sphere, {0.06f, 0.02f, 0.04f}, p.leaves, {0.02f, 0.155f, 0.01f});
  } else {
    // A thick orange stew with carrot, pea and potato pieces.
    const MaterialRef stew = make_material("stew", {0.86f, 0.48f, 0.2f, 1});
    const MaterialRef carrot = make_material("carrot", {0.98f, 0.55f, 0.12f, 1});
    const MaterialRef potato = make_material("potato", {0.96f, 0.88f, 0.6f, 1});
    look(o, Shape::Cylinder, {0.3f, 0.05f, 0}, stew, {0, 0.09f, 0});
    const glm::vec3 bits[] = {{-0.07f, 0.12f, 0.03f},
                              {0.05f, 0.12f, 0.06f},
                              {0.08f, 0.12f, -0.05f},
                              {-0.03f, 0.12f, -0.08f},
                              {0.0f, 0.125f, 0.0f}};
    for (int i = 0; i < 5; ++i)
      look(o, Shape::Sphere, glm::vec3(0.05f),
           i % 3 == 0   ? carrot
           : i % 3 == 1 ? potato
                        : p.leaves,
           bits[i]);
  }
  auto& steam = o.create_child("steam").add_component<engine::ParticleEffect>();
  steam.kind = engine::ParticleEffect::Kind::Smoke;
  steam.color = {0.97f, 0.97f, 0.97f, 0.7f};
  steam.rate = 10;
  steam.size = 0.1f;
  steam.radius = 0.1f;
  steam.speed = 0.6f;
  steam.lifetime = 1.6f;
  steam.object().set_local_position({0, 0.15f, 0});
}

void spray_look(engine::Object& o) {
  auto& jet = o.add_component<engine::ParticleEffect>();
  jet.kind = engine::ParticleEffect::Kind::Spray;
  jet.color = {0.93f, 0.96f, 1.0f, 0.9f};
  jet.rate = 90;
  jet.size = 0.12f;
  jet.speed = 4.0f;
  jet.lifetime = 0.7f;
  jet.radius = 0.05f;
}

void build_held_copies(HouseScene& hs, engine::Object& model, PlayerMovement& pm) {
  engine::Object& hands = model.create_child("Hands");
  hands.set_local_position(kHandsAt);
  struct Copy {
    engine::Ref<engine::Object> PlayerMovement::*field;
    const char* name;
    void (*look)(HouseScene&, engine::Object&);
    glm::vec3 at;  // from the hands' middle to the thing's bottom middle
    float yaw;
  };
  const Copy copies[] = {
      {&PlayerMovement::m_Book, "m_Book", book_look, {0, -kBookHeight * 0.5f, 0.02f}, 0},
      {&PlayerMovement::m_Pan, "m_Pan", pan_look, {-0.05f, -0.04f, 0.05f}, 0},
      {&PlayerMovement::m_Bowl, "m_Bowl", bowl_look, {0, -0.08f, 0.04f}, 0},
      // The knife in the right hand, pointing ahead.
      {&PlayerMovement::m_Knife, "m_Knife", knife_look, {0.14f, 0, 0.04f}, 0},
      {&PlayerMovement::m_FireEx,
       "m_FireEx",
       extinguisher_look,
       {0, -kExtinguisherHeight * 0.45f, 0.03f},
       0},
      {&PlayerMovement::m_Cloth, "m_Cloth", cloth_look, {0, -0.06f, 0.04f}, 0},
      {&PlayerMovement::m_Cheese, "m_Cheese", cheese_look, {0, -0.06f, 0.04f}, 0},
  };
  for (const Copy& c : copies) {
    engine::Object& copy = hands.create_child(c.name);
    copy.set_local_position(c.at);
    if (c.yaw != 0) copy.set_local_euler({0, c.yaw, 0});
    c.look(hs, copy);
    copy.set_active(false);
    pm.*c.field = &copy;
  }
  // The jet leaves the nozzle, which points ahead from the top.
  engine::Object& jet = pm.m_FireEx->create_child("spray");
  jet.set_local_position({0, kExtinguisherHeight, 0.16f});
  spray_look(jet);
  jet.set_active(false);
}

}  // namespace content::house
