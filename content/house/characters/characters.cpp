// The three characters. Each stands at the lounge start point, inactive until chosen, with what
// the locomotion needs: tag "Player" on layer 10, a capsule that slides along walls, a rigid body
// that only turns about y, the animation controller and the walk, plus a "playerTransform" point
// at chest height that the collision camera follows; and what the item actions need: the
// character's PlayerMovement and the held copies in its right hand (its buttons and the level
// catalogue are wired by the controls and the levels).

#include "content/house/characters/characters.h"

#include <string>

#include "content/house/characters/carried_things.h"
#include "content/house/characters/character_controller.h"
#include "content/house/characters/character_rig.h"
#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "engine/animation.h"
#include "engine/collider.h"
#include "engine/rigid_body.h"
#include "player/player_controller.h"
#include "player/player_movement.h"

namespace content::house {

namespace {

using engine::Shape;

enum class Hair { Ponytail, Cap, Buns };

engine::Object& limb(engine::Object& model, const char* name, CharacterRig::Part part,
                     glm::vec3 pivot) {
  engine::Object& o = model.create_child(name);
  o.set_local_position(pivot);
  o.add_component<CharacterRig>(part);
  return o;
}

engine::Object& build_model(engine::Object& character, const CharacterLook& c, Hair hair) {
  engine::Object& model = character.create_child("Model");
  model.add_component<CharacterRig>(CharacterRig::Part::Body);
  look(model, Shape::Box, {0.40f, 0.22f, 0.26f}, c.trousers, {0, 0.76f, 0});
  look(model, Shape::Capsule, {0.44f, 0.74f, 0}, c.shirt, {0, 1.12f, 0});

  engine::Object& head = model.create_child("Head");
  head.set_local_position({0, 1.6f, 0});
  head.add_component<CharacterRig>(CharacterRig::Part::Head);
  look(head, Shape::Sphere, glm::vec3(0.38f), c.skin);
  for (float x : {-0.07f, 0.07f})
    look(head, Shape::Sphere, glm::vec3(0.06f), c.eyes, {x, 0.03f, 0.17f});
  look(head, Shape::Sphere, glm::vec3(0.4f), c.hair, {0, 0.07f, -0.04f});
  switch (hair) {
    case Hair::Ponytail:
      look(head, Shape::Capsule, {0.14f, 0.36f, 0}, c.hair, {0, -0.02f, -0.24f});
      break;
    case Hair::Cap:
      look(head, Shape::Cylinder, {0.44f, 0.16f, 0}, c.accent, {0, 0.21f, -0.02f});
      look(head, Shape::Box, {0.32f, 0.03f, 0.22f}, c.accent, {0, 0.15f, 0.22f});
      break;
    case Hair::Buns:
      for (float x : {-0.16f, 0.16f})
        look(head, Shape::Sphere, glm::vec3(0.17f), c.hair, {x, 0.2f, -0.02f});
      look(head, Shape::Box, {0.3f, 0.05f, 0.05f}, c.accent, {0, 0.2f, 0.14f});
      break;
  }

  const struct {
    const char* name;
    CharacterRig::Part part;
    float x;
  } legs[2] = {{"LegL", CharacterRig::Part::LeftLeg, -0.11f},
               {"LegR", CharacterRig::Part::RightLeg, 0.11f}};
  for (const auto& l : legs) {
    engine::Object& leg = limb(model, l.name, l.part, {l.x, 0.76f, 0});
    look(leg, Shape::Capsule, {0.17f, 0.72f, 0}, c.trousers, {0, -0.36f, 0});
    look(leg, Shape::Box, {0.16f, 0.09f, 0.28f}, c.shoes, {0, -0.71f, 0.05f});
  }
  const struct {
    const char* name;
    CharacterRig::Part part;
    float x;
  } arms[2] = {{"ArmL", CharacterRig::Part::LeftArm, -0.29f},
               {"ArmR", CharacterRig::Part::RightArm, 0.29f}};
  for (const auto& a : arms) {
    engine::Object& arm = limb(model, a.name, a.part, {a.x, 1.38f, 0});
    look(arm, Shape::Capsule, {0.14f, 0.6f, 0}, c.shirt, {0, -0.27f, 0});
    look(arm, Shape::Sphere, glm::vec3(0.13f), c.skin, {0, -0.6f, 0});
  }
  return model;
}

}  // namespace

CharacterLook character_look(int index) {
  switch (index) {
    case 1:
      return {make_material("teal_hoodie", {0.18f, 0.62f, 0.58f, 1}),
              make_material("khaki", {0.80f, 0.67f, 0.45f, 1}),
              make_material("skin_medium", {0.80f, 0.58f, 0.42f, 1}),
              make_material("hair_black", {0.16f, 0.13f, 0.13f, 1}),
              make_material("shoes_white", {0.94f, 0.93f, 0.90f, 1}),
              make_material("cap_yellow", {0.99f, 0.78f, 0.22f, 1}),
              make_material("eyes", {0.12f, 0.10f, 0.10f, 1})};
    case 2:
      return {make_material("purple_top", {0.62f, 0.40f, 0.84f, 1}),
              make_material("plum", {0.38f, 0.27f, 0.46f, 1}),
              make_material("skin_deep", {0.56f, 0.38f, 0.27f, 1}),
              make_material("hair_dark", {0.22f, 0.14f, 0.10f, 1}),
              make_material("shoes_red", {0.80f, 0.24f, 0.22f, 1}),
              make_material("band_pink", {0.98f, 0.55f, 0.68f, 1}),
              make_material("eyes", {0.12f, 0.10f, 0.10f, 1})};
    default:
      return {make_material("coral_shirt", {0.96f, 0.46f, 0.30f, 1}),
              make_material("denim", {0.30f, 0.43f, 0.68f, 1}),
              make_material("skin_light", {0.98f, 0.80f, 0.64f, 1}),
              make_material("hair_brown", {0.46f, 0.28f, 0.16f, 1}),
              make_material("shoes_dark", {0.22f, 0.20f, 0.20f, 1}),
              make_material("accent_coral", {0.96f, 0.46f, 0.30f, 1}),
              make_material("eyes", {0.12f, 0.10f, 0.10f, 1})};
  }
}

engine::Object& build_character_model(engine::Object& character, const CharacterLook& c,
                                      int hair_of) {
  const Hair hair[3] = {Hair::Ponytail, Hair::Cap, Hair::Buns};
  return build_model(character, c, hair[hair_of >= 0 && hair_of < 3 ? hair_of : 0]);
}

engine::Object& build_character_model(engine::Object& character, int index) {
  const int i = index >= 0 && index < 3 ? index : 0;
  return build_character_model(character, character_look(i), i);
}

void build_characters(HouseScene& hs) {
  for (int i = 0; i < 3; ++i) {
    engine::Object& c = hs.scene.create_object(kCharacterNames[i]);
    c.set_tag("Player");
    c.set_layer(kPlayerLayer);
    c.set_position(kStartPoint);
    c.set_euler_angles({0, kStartHeading, 0});

    // Frictionless, so walking along a wall slides instead of sticking.
    auto& capsule = c.add_component<engine::CapsuleCollider>(0.3f, 1.7f, glm::vec3(0, 0.85f, 0));
    capsule.set_friction(0);
    auto& body = c.add_component<engine::RigidBody>();
    body.set_mass(60);
    body.set_constraints(engine::RigidBody::FreezeRotationX | engine::RigidBody::FreezeRotationZ);
    auto& animator = c.add_component<engine::Animator>(character_controller());
    animator.apply_root_motion = true;
    c.add_component<PlayerController>().m_Speed = 1.0f;
    auto& movement = c.add_component<PlayerMovement>();

    c.create_child("playerTransform").set_local_position({0, 1.3f, 0});
    engine::Object& model = build_character_model(c, i);
    build_held_copies(hs, model, movement);
    c.set_active(false);
    hs.characters[static_cast<std::size_t>(i)] = &c;
  }
}

}  // namespace content::house
