#include "content/house/characters/carried_things.h"

#include <cmath>

#include "content/house/characters/character_rig.h"
#include "content/house/house_kit.h"
#include "engine/render.h"
#include "player/player_movement.h"

namespace content::house {

namespace {

using engine::Shape;

// Heights of the looks, for holding each by its top.
constexpr float kBookHeight = 0.3f;
constexpr float kExtinguisherHeight = 0.5f;
constexpr float kPanWidth = 0.44f;
constexpr float kHandleLength = 0.3f;

}  // namespace

void book_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  // Standing, its spine to the right: a thick red cover round cream pages.
  look(o, Shape::Box, {0.23f, kBookHeight, 0.06f}, p.book_red, {0, kBookHeight * 0.5f, 0});
  look(o, Shape::Box, {0.22f, kBookHeight - 0.02f, 0.05f}, p.pillow,
       {0.01f, kBookHeight * 0.5f, 0});
  look(o, Shape::Box, {0.12f, 0.03f, 0.066f}, p.book_yellow, {0, kBookHeight * 0.72f, 0});
}

void pan_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  look(o, Shape::Cylinder, {kPanWidth, 0.1f, 0}, p.dark, {0, 0.05f, 0});
  look(o, Shape::Cylinder, {kPanWidth - 0.05f, 0.01f, 0}, p.metal, {0, 0.098f, 0});
  // The handle points along -x, out from the hob when the pan stands square on it.
  look(o, Shape::Box, {kHandleLength, 0.035f, 0.05f}, p.wood_dark,
       {-(kPanWidth + kHandleLength) * 0.5f, 0.07f, 0});
}

void bowl_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  const MaterialRef food = make_material("bowl_food", {0.72f, 0.45f, 0.22f, 1});
  look(o, Shape::Cylinder, {0.22f, 0.04f, 0}, p.toy_blue, {0, 0.02f, 0});
  look(o, Shape::Cylinder, {0.32f, 0.08f, 0}, p.toy_blue, {0, 0.08f, 0});
  look(o, Shape::Cylinder, {0.27f, 0.02f, 0}, food, {0, 0.12f, 0});
  for (int i = 0; i < 5; ++i) {
    const float a = static_cast<float>(i) * 1.256f;
    look(o, Shape::Sphere, glm::vec3(0.06f), food,
         {0.07f * std::cos(a), 0.135f, 0.07f * std::sin(a)});
  }
}

void knife_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  const MaterialRef blade = make_material("knife_blade", {0.86f, 0.88f, 0.92f, 1}, 0.15f);
  look(o, Shape::Box, {0.045f, 0.012f, 0.22f}, blade, {0, 0.01f, 0.1f});
  look(o, Shape::Box, {0.05f, 0.03f, 0.12f}, p.wood_dark, {0, 0.015f, -0.07f});
}

void extinguisher_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  const float h = kExtinguisherHeight;
  look(o, Shape::Cylinder, {0.16f, h - 0.08f, 0}, p.red, {0, (h - 0.08f) * 0.5f, 0});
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

void cheese_look(HouseScene& hs, engine::Object& o) {
  (void)hs;
  const MaterialRef cheese = make_material("cheese", {0.99f, 0.82f, 0.3f, 1});
  const MaterialRef hole = make_material("cheese_hole", {0.85f, 0.64f, 0.2f, 1});
  look(o, Shape::Box, {0.22f, 0.12f, 0.16f}, cheese, {0, 0.06f, 0});
  for (glm::vec3 at : {glm::vec3(-0.05f, 0.12f, 0.03f), glm::vec3(0.06f, 0.12f, -0.03f),
                       glm::vec3(0.04f, 0.07f, 0.08f), glm::vec3(-0.07f, 0.04f, 0.08f)})
    look(o, Shape::Sphere, glm::vec3(0.04f), hole, at);
}

void dish_look(HouseScene& hs, engine::Object& o, Dish dish) {
  const Palette& p = hs.paint;
  const float w = kPanWidth - 0.06f;
  if (dish == Dish::Pasta) {
    // A heap of golden strands under a red sauce and basil.
    const MaterialRef pasta = make_material("pasta", {0.99f, 0.85f, 0.36f, 1});
    const MaterialRef sauce = make_material("sauce", {0.9f, 0.18f, 0.1f, 1});
    look(o, Shape::Cylinder, {w, 0.04f, 0}, pasta, {0, 0.1f, 0});
    look(o, Shape::Sphere, {w * 0.85f, 0.12f, w * 0.85f}, pasta, {0, 0.12f, 0});
    for (int i = 0; i < 7; ++i) {
      const float a = static_cast<float>(i) * 26.0f;
      engine::Object& strand = o.create_child("strand");
      strand.set_local_position({0, 0.16f + 0.006f * static_cast<float>(i % 3), 0});
      strand.set_local_euler({90, a, 0});
      look(strand, Shape::Capsule, {0.035f, w * 0.9f, 0}, pasta);
    }
    look(o, Shape::Sphere, {0.2f, 0.07f, 0.2f}, sauce, {0, 0.19f, 0});
    for (float x : {-0.03f, 0.04f})
      look(o, Shape::Sphere, {0.07f, 0.02f, 0.04f}, p.leaves, {x, 0.225f, 0.02f});
  } else {
    // A thick orange stew heaped with carrot, potato and greens.
    const MaterialRef stew = make_material("stew", {0.8f, 0.42f, 0.16f, 1});
    const MaterialRef carrot = make_material("carrot", {1.0f, 0.56f, 0.1f, 1});
    const MaterialRef potato = make_material("potato", {0.98f, 0.9f, 0.62f, 1});
    look(o, Shape::Cylinder, {w, 0.04f, 0}, stew, {0, 0.1f, 0});
    look(o, Shape::Sphere, {w * 0.9f, 0.1f, w * 0.9f}, stew, {0, 0.12f, 0});
    const MaterialRef* bits[3] = {&carrot, &potato, &p.leaves};
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * 0.785f;
      const float r = i % 2 == 0 ? 0.1f : 0.05f;
      look(o, Shape::Sphere, glm::vec3(0.075f), *bits[i % 3],
           {r * std::cos(a), 0.165f, r * std::sin(a)});
    }
  }
  auto& steam = o.create_child("steam").add_component<engine::ParticleEffect>();
  steam.kind = engine::ParticleEffect::Kind::Smoke;
  steam.color = {0.98f, 0.98f, 0.98f, 0.85f};
  steam.rate = 16;
  steam.size = 0.14f;
  steam.radius = 0.12f;
  steam.speed = 0.7f;
  steam.lifetime = 2.0f;
  steam.object().set_local_position({0, 0.2f, 0});
  // Done: a pop of golden sparks when the dish first shows.
  auto& ready = o.create_child("ready").add_component<engine::ParticleEffect>();
  ready.kind = engine::ParticleEffect::Kind::Burst;
  ready.color = {1.0f, 0.85f, 0.3f, 1};
  ready.looping = false;
  ready.rate = 30;
  ready.speed = 1.8f;
  ready.size = 0.08f;
  ready.object().set_local_position({0, 0.25f, 0});
}

void spray_look(engine::Object& o) {
  auto& jet = o.add_component<engine::ParticleEffect>();
  jet.kind = engine::ParticleEffect::Kind::Spray;
  // A pale blue foam, so it shows against the white kitchen.
  jet.color = {0.55f, 0.74f, 1.0f, 1.0f};
  jet.rate = 140;
  jet.size = 0.24f;
  jet.speed = 4.0f;
  jet.lifetime = 0.7f;
  jet.radius = 0.05f;
}

namespace {

// A twinkle round the thing, `size` across, so it reads as the one to take.
void item_marker(engine::Object& o, float size, glm::vec3 middle) {
  engine::Object& m = o.create_child("sparkle");
  m.set_local_position(middle);
  auto& fx = m.add_component<engine::ParticleEffect>();
  fx.kind = engine::ParticleEffect::Kind::Sparkle;
  fx.color = {1.0f, 0.88f, 0.35f, 1};
  fx.radius = size;
  fx.rate = 14;
  fx.size = 0.08f;
  fx.lifetime = 1.2f;
}

void pan_item(HouseScene& hs, engine::Object& o, Dish dish) {
  item_marker(o, 0.35f, {0, 0.1f, 0});
  pan_look(hs, o);
  engine::Object& inside = o.create_child("inside");
  engine::Object& food = inside.create_child(dish == Dish::Pasta ? "Pasta" : "Stew");
  dish_look(hs, food, dish);
  food.set_active(false);
}

}  // namespace

void book_item(HouseScene& hs, engine::Object& o) {
  item_marker(o, 0.25f, {0, kBookHeight * 0.5f, 0});
  book_look(hs, o);
}
void pan_with_stew(HouseScene& hs, engine::Object& o) {
  pan_item(hs, o, Dish::Stew);
}
void pan_with_pasta(HouseScene& hs, engine::Object& o) {
  pan_item(hs, o, Dish::Pasta);
}
void bowl_item(HouseScene& hs, engine::Object& o) {
  item_marker(o, 0.3f, {0, 0.1f, 0});
  bowl_look(hs, o);
}
void knife_item(HouseScene& hs, engine::Object& o) {
  item_marker(o, 0.2f, {0, 0.03f, 0});
  knife_look(hs, o);
}
void extinguisher_item(HouseScene& hs, engine::Object& o) {
  item_marker(o, 0.25f, {0, kExtinguisherHeight * 0.5f, 0});
  extinguisher_look(hs, o);
}
void dirty_cloth_item(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  item_marker(o, 0.6f, {0, 0.85f, 0});
  const MaterialRef mud = make_material("cloth_mud", {0.45f, 0.32f, 0.2f, 1});
  // Spread over the table top and hanging down its long sides, as the clean cover does.
  look(o, Shape::Box, {1.72f, 0.02f, 1.12f}, p.tablecloth, {0, 0.805f, 0});
  for (float z : {-0.56f, 0.56f})
    look(o, Shape::Box, {1.72f, 0.22f, 0.015f}, p.tablecloth, {0, 0.7f, z});
  const glm::vec3 stains[] = {
      {-0.5f, 0.817f, 0.2f}, {0.3f, 0.817f, -0.25f}, {0.6f, 0.817f, 0.3f}, {-0.1f, 0.817f, -0.1f}};
  for (int i = 0; i < 4; ++i)
    look(o, Shape::Cylinder, {0.22f + 0.06f * static_cast<float>(i % 2), 0.004f, 0}, mud,
         stains[i]);
}
void cheese_item(HouseScene& hs, engine::Object& o) {
  item_marker(o, 0.2f, {0, 0.06f, 0});
  cheese_look(hs, o);
}

void build_held_copies(HouseScene& hs, engine::Object& model, PlayerMovement& pm) {
  engine::Object& hands = model.create_child("Hands");
  hands.set_local_position(kHandsAt);
  // Each in the right hand as one carries it at the side: the book and the extinguisher by
  // their tops, the pan by its handle with the pan ahead, the knife pointing down, the rest on
  // the palm.
  struct Copy {
    engine::Ref<engine::Object> PlayerMovement::*field;
    const char* name;
    void (*look)(HouseScene&, engine::Object&);
    glm::vec3 at;     // from the grip to the thing's bottom middle
    glm::vec3 euler;  // degrees
  };
  const Copy copies[] = {
      {&PlayerMovement::m_Book, "m_Book", book_look, {0, -kBookHeight + 0.03f, 0}, {0, 0, 0}},
      {&PlayerMovement::m_Pan,
       "m_Pan",
       pan_look,
       {0, -0.07f, kPanWidth * 0.5f + kHandleLength},
       {0, -90, 0}},
      {&PlayerMovement::m_Bowl, "m_Bowl", bowl_look, {0, -0.02f, 0.08f}, {0, 0, 0}},
      {&PlayerMovement::m_Knife, "m_Knife", knife_look, {0, -0.068f, 0.022f}, {60, 0, 0}},
      {&PlayerMovement::m_FireEx,
       "m_FireEx",
       extinguisher_look,
       {0, -kExtinguisherHeight, 0.02f},
       {0, 0, 0}},
      {&PlayerMovement::m_Cloth, "m_Cloth", cloth_look, {0.02f, -0.08f, 0.06f}, {0, 90, 0}},
      {&PlayerMovement::m_Cheese, "m_Cheese", cheese_look, {0, -0.03f, 0.06f}, {0, 0, 0}},
  };
  for (const Copy& c : copies) {
    engine::Object& copy = hands.create_child(c.name);
    copy.set_local_position(c.at);
    copy.set_local_euler(c.euler);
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
