// What each character carries for the quests, hidden until a quest volume shows it, and the
// quest utility on the game manager's object. What the carrying pose holds up (the snowman's
// parts, the decorations, the cake) sits in front of the chest; the bowl and the umbrella are in
// the hand that carries the things of the first levels, below the model's "Hands".

#include "content/house/catalogue/quest_kit.h"
#include "content/house/characters/carried_things.h"
#include "content/house/characters/character_rig.h"
#include "engine/animation.h"
#include "engine/world.h"
#include "player/ikscript.h"
#include "player/player_movement.h"
#include "player/useful_functions.h"

namespace content::house {

namespace {

// In front of the chest, between the hands of the carrying pose.
constexpr glm::vec3 kInFront{0.0f, 1.05f, 0.45f};

engine::Object& held(engine::Object& parent, const char* name, glm::vec3 at) {
  engine::Object& o = parent.create_child(name);
  o.set_local_position(at);
  return o;
}

void hide(engine::Object& o) {
  o.set_active(false);
}

void build_for(HouseScene& hs, engine::Object& character, UsefulFunctions& quests) {
  engine::Object* model = character.find("Model");
  engine::Object* hands = character.find("Model/Hands");
  if (!model || !hands) {
    hs.scene.world().log().write("house: " + character.name() + " has no hands to hold with");
    return;
  }
  // What the carrying pose holds up with both hands, in front of the chest.
  engine::Object& front = held(*model, "InFront", kInFront);

  // The snowman's cap (child 0) and head (child 1).
  engine::Object& snow = held(front, "snowMan", {0, 0, 0});
  snow.set_tag("snowMan");
  engine::Object& cap = held(snow, "Cap", {0, -0.12f, 0.04f});
  snowman_cap_look(hs, cap);
  hide(cap);
  engine::Object& head = held(snow, "Head", {0, -0.28f, 0.06f});
  snowman_head_look(hs, head);
  hide(head);

  // The decorations, held up by their backs.
  engine::Object& decos = held(front, "DecosOnHand", {0, 0, 0});
  decos.set_tag("DecosOnHand");
  engine::Object& wreath = held(decos, "Wreath", {0, 0.08f, 0.06f});
  wreath_look(hs, wreath);
  hide(wreath);
  engine::Object& star = held(decos, "Star", {0, 0.1f, 0.06f});
  star_look(hs, star);
  hide(star);

  // The bowl and the umbrella are carried in one hand, like the things of the first levels.
  engine::Object& bowl = held(*hands, "bowlInHand", {0, -0.08f, 0.04f});
  bowl_look(hs, bowl);
  hide(bowl);
  quests.bowlInHand.emplace_back(bowl);

  // The cake, with a hand on each side of its plate.
  engine::Object& cake = held(front, "kake3", {0, -0.1f, 0.02f});
  cake_look(hs, cake);
  engine::Object& right = held(cake, "HandR", {0.2f, 0.02f, 0});
  engine::Object& left = held(cake, "HandL", {-0.2f, 0.02f, 0});
  hide(cake);
  if (auto* movement = character.get_component<PlayerMovement>()) movement->kake3 = &cake;
  auto& ik = character.add_component<Ikscript>();
  ik.animator = character.get_component<engine::Animator>();
  ik.ikActive = true;
  ik.rightHandObj = &right;
  ik.LeftHandObj = &left;
  ik.lookObj = &cake;
  ik.set_enabled(false);  // the cake quest switches it on

  // The umbrella, leant forward so its canopy reaches over whatever the character stands by.
  engine::Object& umbrella = held(*hands, "Umbrella", {0, -0.05f, 0});
  umbrella.set_local_euler({32, 0, 10});
  umbrella_look(hs, umbrella);
  hide(umbrella);
}

}  // namespace

void build_quest_hands(HouseScene& hs) {
  if (!hs.game_manager) return;
  auto& quests = hs.game_manager->add_component<UsefulFunctions>();
  for (engine::Object* character : hs.characters)
    if (character) build_for(hs, *character, quests);
}

}  // namespace content::house
