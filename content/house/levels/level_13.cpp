// Level 13, the pet's food again: from the corridor to the kitchen's bowl and out to the dog by
// his kennel. Walking up to the bowl takes it (the pick gesture, then the bowl is in the hand);
// walking up to the dog sets it down in front of him, and he bows his head to eat.

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/house/catalogue/level_table.h"
#include "content/house/catalogue/quest_kit.h"
#include "content/house/characters/carried_things.h"
#include "content/house/house_kit.h"
#include "content/house/layout.h"
#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/render_pose.h"
#include "player/pet_controller.h"
#include "player/useful_functions.h"

namespace content::house {

namespace {

// In front of the dog, who faces along +x from his spot.
constexpr glm::vec3 kBowlDown{0.55f, 0, 0};

// Sitting; "eating" plays the meal once through.
std::shared_ptr<const engine::ControllerDef> pet_controller() {
  static const auto def = engine::ControllerBuilder("Pet")
                              .trigger("eating")
                              .layer("Base")
                              .initial("Sit")
                              .state("Sit", 2.0, true)
                              .state("Eating", 4.0)
                              .any_transition("Eating")
                              .when_trigger("eating")
                              .transition("Eating", "Sit")
                              .at_end()
                              .build()
                              .controller;
  return def;
}

// The dog's head: down into the bowl and chewing while he eats.
class PetRig : public engine::RenderPose {
 public:
  void update_pose(float dt) override {
    if (!looked_) {
      looked_ = true;
      if (engine::Object* up = object().parent())
        animator_ = up->get_component_in_parent<engine::Animator>();
    }
    const engine::Animator* a = animator_.get();
    const bool eating = a && a->is_in_state(0, "Eating");
    down_ += ((eating ? 1.0f : 0.0f) - down_) * std::min(1.0f, dt * 6.0f);
    chew_ += dt;
    position = {0, -0.2f * down_, 0.1f * down_};
    rotation = glm::angleAxis(glm::radians(down_ * (40.0f + 6.0f * std::sin(chew_ * 14.0f))),
                              glm::vec3(1, 0, 0));
  }

 private:
  engine::Ref<engine::Animator> animator_;
  bool looked_ = false;
  float down_ = 0;
  float chew_ = 0;
};

void pet(HouseScene& hs, engine::Object& o) {
  dog(hs, o);
  o.add_component<engine::Animator>(pet_controller());
  o.add_component<PetController>();
  if (engine::Object* head = o.find("head")) head->add_component<PetRig>();
}

// The bowl on the kitchen floor, and the volume in front of it that takes it.
void bowl_in_kitchen(HouseScene& hs, engine::Object& o) {
  bowl_look(hs, o);
  quest_volume(o, "BowlPickup", "BowlInKitchen", o.position() + glm::vec3(0, 0, 0.6f),
               {2.0f, 2.0f, 2.0f});
}

// Where the bowl goes: shown once it is in the hand, with the volume that sets it down.
void bowl_place(HouseScene&, engine::Object& o) {
  floor_sparks(o, kPlaceSparks, 0.35f);
  quest_volume(o, "BowlDrop", "bowl", o.position() + glm::vec3(0.65f, 0, 0.1f), {2.0f, 2.0f, 2.0f});
  o.set_active(false);
}

void bowl_by_the_dog(HouseScene& hs, engine::Object& o) {
  bowl_look(hs, o);
  o.set_active(false);
}

void wire(HouseScene& hs, engine::Object& group) {
  UsefulFunctions* quests = quest_utility(hs);
  if (!quests) return;
  quests->bowlInKitchen = group.find("bowlInKitchen");
  quests->bowlParticles = group.find("bowlParticles");
  quests->bowlNearObject = group.find("bowlNearObject");
  // The bowl set down beside him is his cue.
  engine::Object* bowl = group.find("bowlNearObject");
  engine::Object* dog = group.find("Pet");
  auto* eats = dog ? dog->get_component<PetController>() : nullptr;
  if (!bowl || !eats) return;
  bowl->add_component<OnShown>().event = [pet = engine::Ref<PetController>(eats)] {
    if (PetController* p = pet.get()) p->Eating();
  };
}

}  // namespace

LevelEntry level_13() {
  LevelEntry l;
  l.icon = "quest_pet_bowl";
  l.start = {0, 0, kChildrenDoor.z};
  l.heading = 0;
  l.fetch = "Bowl";
  l.deliver = "Dog";
  l.limit = 180;
  l.flight_offset = {7, 7, -8};
  l.items = {
      {.name = "bowlInKitchen", .at = at_fetch(), .build = bowl_in_kitchen},
      {.name = "Pet", .at = at_deliver(), .yaw = 90, .build = pet},
      {.name = "bowlParticles", .at = at_deliver(kBowlDown), .build = bowl_place},
      {.name = "bowlNearObject", .at = at_deliver(kBowlDown), .build = bowl_by_the_dog},
  };
  l.wire = wire;
  // The pick gesture takes a second each time.
  l.route = {walk_into("bowlInKitchen/BowlPickup"), wait_for("bowlParticles", 5),
             walk_into("bowlParticles/BowlDrop"), wait_for("bowlNearObject", 5)};
  l.route_wins = true;
  return l;
}

}  // namespace content::house
