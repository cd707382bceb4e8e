#include "content/house/catalogue/quest_kit.h"

#include <algorithm>
#include <cmath>

#include "content/house/house_kit.h"
#include "engine/collider.h"
#include "engine/render.h"
#include "engine/world.h"
#include "player/useful_functions.h"

namespace content::house {

engine::BoxCollider& make_quest_volume(engine::Object& o, const char* tag, glm::vec3 size) {
  o.set_tag(tag);
  auto& box = o.add_component<engine::BoxCollider>(size, glm::vec3(0, size.y * 0.5f, 0));
  box.set_trigger(true);
  return box;
}

engine::Object& quest_volume(engine::Object& parent, const std::string& name, const char* tag,
                             glm::vec3 at, glm::vec3 size) {
  engine::Object& v = place(parent, name, at);
  make_quest_volume(v, tag, size);
  return v;
}

void place_marker(engine::Object& holder, const char* volume_name, const char* tag,
                  glm::vec3 size) {
  engine::Object& v = quest_volume(holder, volume_name, tag, holder.position(), size);
  floor_sparks(v, kPlaceSparks, 0.35f * std::min(size.x, size.z));
  holder.set_active(false);
}

UsefulFunctions* quest_utility(HouseScene& hs) {
  auto* quests = hs.game_manager ? hs.game_manager->get_component<UsefulFunctions>() : nullptr;
  if (!quests) hs.scene.world().log().write("house: no quest utility on the game manager");
  return quests;
}

void OnShown::on_enable() {
  if (event) event();
}

void snowman_body_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  look(o, engine::Shape::Sphere, glm::vec3(1.1f), p.snow, {0, 0.5f, 0});
  look(o, engine::Shape::Sphere, glm::vec3(0.8f), p.snow, {0, 1.25f, 0});
  const MaterialRef coal = make_material("coal", {0.12f, 0.11f, 0.12f, 1});
  for (float y : {1.1f, 1.3f, 1.5f})
    look(o, engine::Shape::Sphere, glm::vec3(0.1f), coal, {0, y, 0.37f});
  const MaterialRef twig = make_material("twig", {0.42f, 0.27f, 0.14f, 1});
  for (float x : {-1.0f, 1.0f}) {
    engine::Object& arm = o.create_child("Arm");
    arm.set_local_position({x * 0.55f, 1.35f, 0});
    arm.set_local_euler({0, 0, x * 60.0f});
    look(arm, engine::Shape::Cylinder, {0.05f, 0.6f, 0}, twig, {0, 0.3f, 0});
  }
}

void snowman_head_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  look(o, engine::Shape::Sphere, glm::vec3(0.56f), p.snow, {0, 0.28f, 0});
  const MaterialRef coal = make_material("coal", {0.12f, 0.11f, 0.12f, 1});
  for (float x : {-0.1f, 0.1f})
    look(o, engine::Shape::Sphere, glm::vec3(0.1f), coal, {x, 0.37f, 0.22f});
  engine::Object& nose = o.create_child("Nose");
  nose.set_local_position({0, 0.27f, 0.3f});
  nose.set_local_euler({90, 0, 0});
  look(nose, engine::Shape::Cone, {0.12f, 0.3f, 0.12f},
       make_material("carrot", {0.98f, 0.5f, 0.12f, 1}));
}

void snowman_cap_look(HouseScene& hs, engine::Object& o) {
  (void)hs;
  const MaterialRef wool = make_material("cap_red", {0.86f, 0.2f, 0.22f, 1});
  look(o, engine::Shape::Cylinder, {0.5f, 0.1f, 0},
       make_material("cap_band", {0.96f, 0.95f, 0.92f, 1}), {0, 0.05f, 0});
  look(o, engine::Shape::Cone, {0.44f, 0.4f, 0.44f}, wool, {0, 0.3f, 0});
  look(o, engine::Shape::Sphere, glm::vec3(0.12f),
       make_material("bobble", {0.98f, 0.98f, 0.96f, 1}), {0, 0.52f, 0});
}

void snowman_look(HouseScene& hs, engine::Object& o) {
  snowman_body_look(hs, o);
  engine::Object& head = o.create_child("Head");
  head.set_local_position({0, 1.55f, 0});
  snowman_head_look(hs, head);
  engine::Object& cap = o.create_child("Cap");
  cap.set_local_position({0, 2.03f, 0});
  snowman_cap_look(hs, cap);
}

void cake_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  look(o, engine::Shape::Cylinder, {0.44f, 0.02f, 0}, p.pillow, {0, 0.01f, 0});
  look(o, engine::Shape::Cylinder, {0.34f, 0.12f, 0},
       make_material("sponge", {0.86f, 0.62f, 0.38f, 1}), {0, 0.08f, 0});
  look(o, engine::Shape::Cylinder, {0.35f, 0.05f, 0},
       make_material("icing", {0.99f, 0.86f, 0.9f, 1}), {0, 0.165f, 0});
  const MaterialRef wax = make_material("candle", {0.55f, 0.75f, 0.98f, 1});
  const MaterialRef flame = make_material("flame", {1.0f, 0.75f, 0.25f, 1}, 1.0f);
  for (int i = 0; i < 3; ++i) {
    const float a = static_cast<float>(i) * 2.094f;
    const glm::vec3 at{0.08f * std::cos(a), 0.22f, 0.08f * std::sin(a)};
    look(o, engine::Shape::Cylinder, {0.025f, 0.08f, 0}, wax, at);
    look(o, engine::Shape::Sphere, glm::vec3(0.03f), flame, at + glm::vec3(0, 0.055f, 0));
  }
  look(o, engine::Shape::Sphere, glm::vec3(0.05f), p.red, {0, 0.2f, 0});
}

void wreath_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  for (int i = 0; i < 10; ++i) {
    const float a = static_cast<float>(i) * 0.628f;
    look(o, engine::Shape::Sphere, glm::vec3(0.14f), p.leaves_dark,
         {0.2f * std::cos(a), 0.2f * std::sin(a), 0});
    if (i % 3 == 0)
      look(o, engine::Shape::Sphere, glm::vec3(0.06f), p.red,
           {0.2f * std::cos(a), 0.2f * std::sin(a), 0.06f});
  }
  look(o, engine::Shape::Box, {0.14f, 0.08f, 0.04f}, p.red, {0, -0.2f, 0.06f});
}

void star_look(HouseScene& hs, engine::Object& o) {
  (void)hs;
  const MaterialRef gold = make_material("star_gold", {1.0f, 0.82f, 0.22f, 1}, 0.35f);
  for (int i = 0; i < 5; ++i) {
    engine::Object& ray = o.create_child("Ray");
    ray.set_local_euler({0, 0, 72.0f * static_cast<float>(i)});
    look(ray, engine::Shape::Cone, {0.12f, 0.2f, 0.05f}, gold, {0, 0.14f, 0});
  }
  look(o, engine::Shape::Sphere, {0.16f, 0.16f, 0.06f}, gold);
}

void umbrella_look(HouseScene& hs, engine::Object& o) {
  const Palette& p = hs.paint;
  look(o, engine::Shape::Cylinder, {0.03f, 1.15f, 0}, p.metal, {0, 0.55f, 0});
  look(o, engine::Shape::Capsule, {0.05f, 0.14f, 0}, p.wood_dark, {0, -0.02f, 0});
  const MaterialRef canopy = make_material("umbrella", {0.22f, 0.44f, 0.86f, 1});
  const MaterialRef stripe = make_material("umbrella_stripe", {0.98f, 0.86f, 0.3f, 1});
  look(o, engine::Shape::Cone, {1.3f, 0.32f, 1.3f}, canopy, {0, 1.12f, 0});
  look(o, engine::Shape::Cone, {0.7f, 0.2f, 0.7f}, stripe, {0, 1.26f, 0});
  look(o, engine::Shape::Sphere, glm::vec3(0.05f), p.metal, {0, 1.45f, 0});
}

void cat_look(HouseScene& hs, engine::Object& o) {
  (void)hs;
  const MaterialRef fur = make_material("cat_ginger", {0.93f, 0.56f, 0.24f, 1});
  const MaterialRef light = make_material("cat_cream", {0.99f, 0.88f, 0.72f, 1});
  const MaterialRef eyes = make_material("cat_eyes", {0.3f, 0.7f, 0.3f, 1}, 0.3f);
  look(o, engine::Shape::Sphere, {0.24f, 0.26f, 0.3f}, fur, {0, 0.13f, -0.02f});
  look(o, engine::Shape::Sphere, {0.16f, 0.16f, 0.1f}, light, {0, 0.15f, 0.1f});
  look(o, engine::Shape::Sphere, glm::vec3(0.17f), fur, {0, 0.32f, 0.06f});
  for (float x : {-0.05f, 0.05f}) {
    look(o, engine::Shape::Cone, {0.06f, 0.08f, 0.04f}, fur, {x, 0.42f, 0.05f});
    look(o, engine::Shape::Sphere, glm::vec3(0.03f), eyes, {x * 0.9f, 0.34f, 0.14f});
  }
  engine::Object& tail = o.create_child("Tail");
  tail.set_local_position({0, 0.06f, -0.15f});
  tail.set_local_euler({-60, 0, 0});
  look(tail, engine::Shape::Capsule, {0.05f, 0.28f, 0}, fur, {0, 0.12f, 0});
}

}  // namespace content::house
