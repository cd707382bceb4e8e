// The characters, one per entry of the table (progress/characters.h). Each stands at the lounge
// start point, inactive until chosen, with what the locomotion needs: tag "Player" on layer 10, a
// capsule that slides along walls, a rigid body that only turns about y, the animation controller
// and the walk, plus a "playerTransform" point at chest height that the collision camera follows;
// and what the item actions need: the character's PlayerMovement and the held copies in its right
// hand (its buttons and the level catalogue are wired by the controls and the levels).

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

engine::Object& limb(engine::Object& model, const char* name, CharacterRig::Part part,
                     glm::vec3 pivot) {
  engine::Object& o = model.create_child(name);
  o.set_local_position(pivot);
  o.add_component<CharacterRig>(part);
  return o;
}

engine::Object& build_model(engine::Object& character, const CharacterLook& c, Hairdo hair) {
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
    case Hairdo::Ponytail:
      look(head, Shape::Capsule, {0.14f, 0.36f, 0}, c.hair, {0, -0.02f, -0.24f});
      break;
    case Hairdo::Cap:
      look(head, Shape::Cylinder, {0.44f, 0.16f, 0}, c.accent, {0, 0.21f, -0.02f});
      look(head, Shape::Box, {0.32f, 0.03f, 0.22f}, c.accent, {0, 0.15f, 0.22f});
      break;
    case Hairdo::Buns:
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

const CharacterLooks& character_looks(int index) {
  return kCharacterLooks[::character(index) ? static_cast<std::size_t>(index) : 0];
}

CharacterLook character_look(int index) {
  const CharacterLooks& l = character_looks(index);
  auto material = [](const Swatch& s) { return make_material(s.name, s.color); };
  return {material(l.shirt),
          material(l.trousers),
          material(l.skin),
          material(l.hair),
          material(l.shoes),
          material(l.accent),
          make_material("eyes", {0.12f, 0.10f, 0.10f, 1})};
}

engine::Object& build_character_model(engine::Object& character, const CharacterLook& c,
                                      int hair_of) {
  return build_model(character, c, character_looks(hair_of).hairdo);
}

engine::Object& build_character_model(engine::Object& character, int index) {
  const int i = ::character(index) ? index : 0;
  return build_character_model(character, character_look(i), i);
}

void build_characters(HouseScene& hs) {
  for (int i = 0; i < kCharacterCount; ++i) {
    engine::Object& c = hs.scene.create_object(kCharacters[static_cast<std::size_t>(i)].name);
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
