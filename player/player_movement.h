#pragma once
// The character's item actions. Pick-up zones (pickItem) tell it what is on offer through
// PlayerMovementListener; the action button then picks the item up, puts the carried one down
// or sprays the extinguisher, playing the zone's gesture on the character's animation controller
// and swapping the scene item for the copy held in the hands (or back). Progress goes to the
// level catalogue: Triggered once the level's item is in hand, TriggerSuccess once its goal is
// met. The cooking levels end with the "make" button, the washing and fire levels with a timed
// routine.
//
// A zone's gesture code: 2 plays trigger "pick" (a put-down first clears bool "carry"), 1 plays
// "knock" the same way, and a spray with code 1 sets bool "craft"; any other code plays nothing.
// The swap is keyed on the item's name: "Book1"/"book" m_Book, "Pan" m_Pan, "Bowl" m_Bowl,
// "knife" m_Knife, "fireex" m_FireEx, "dirtycloth" m_Cloth, "cheese" m_Cheese. The knife and the
// cheese are handed over: put down, they land 50 units off the zone's marker on every axis. The
// book and the extinguisher are never put back. Any other item is carried without a swap.
//
// Once a put-down zone has been entered, every later press puts down; once a spray zone has been
// entered (and no put-down zone), every later press sprays. Nothing clears either within a level:
// the house scene, and this behaviour with it, is built anew for every level.
//
// The quests that are walked through rather than carried by the button (the cake, the snowman,
// the decorations, the pet's bowl, the tree, the umbrella, a trail, a success spot) are trigger
// volumes that the character enters; their handling, keyed on the volume's tag and name, is in
// player_movement_quests.cpp.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "player/player_movement_listener.h"
#include "story/enter_into_trigger.h"
#include "story/level_manager.h"

class PlayerMovement : public engine::Component, public PlayerMovementListener {
 public:
  // The cake quest's objects.
  engine::Ref<engine::Object> cake3;
  engine::Ref<engine::Object> cake4;
  engine::Ref<engine::Object> kake1;
  engine::Ref<engine::Object> kake2;
  engine::Ref<engine::Object> kake3;
  // This character's action button, which the zones show; hidden when pressed.
  engine::Ref<engine::Object> m_PickUpButton;
  // The "make" button of the cooking levels.
  engine::Ref<engine::Object> m_MakeItemButton;
  // The held copies on the character, hidden when a level starts. The first child of m_FireEx
  // is its spray.
  engine::Ref<engine::Object> m_Book;
  engine::Ref<engine::Object> m_Pan;
  engine::Ref<engine::Object> m_Bowl;
  engine::Ref<engine::Object> m_Knife;
  engine::Ref<engine::Object> m_FireEx;
  engine::Ref<engine::Object> m_Cloth;
  engine::Ref<engine::Object> m_Cheese;
  engine::Ref<LevelManager> levelManager;

  // ---- PlayerMovementListener: each only records what it is told.
  void ItemToPickUp(engine::Object* item, int32_t Animation) override;
  void PlayerPosition(const glm::vec3& position) override;
  void PlaceItem(const glm::vec3& position, int32_t Animation) override;
  void ThrowParticles(engine::Object* parent, const glm::vec3& position,
                      int32_t Animation) override;

  // ---- Bound to on-screen buttons; no code calls them.
  // The action button: hides it, then puts down (a put-down zone has been entered), else sprays
  // (a spray zone has), else picks up the offered item (the swap follows in the physics step,
  // once the gesture is 40 % through), else does nothing more.
  void PickUpItem();
  // The "make" button: hides it and plays "make"; in the cooking levels the level succeeds and
  // the dish shows once the gesture is 80 % through.
  void MakeItem();

  // ---- Run-time state, for whoever needs to look (tests, debug views).
  engine::Object* item() const { return m_Item.get(); }
  const glm::vec3& target_position() const { return m_Position; }
  engine::Object* dish() const { return m_Noddles.get(); }
  int32_t gesture_code() const { return m_Animation; }
  float threshold() const { return normalizeTime; }
  bool put_down_entered() const { return placeItem; }
  bool spray_entered() const { return throwParticles; }
  bool picking_up() const { return pickingUp; }
  bool making_item() const { return makingItem; }

 protected:
  // Takes the character's own animation controller, and the catalogue as the level's
  // EnterIntoTrigger.
  void on_created() override;
  // The completion watch: a pending pick-up or make finishes in the first step in which the base
  // layer's current state, whichever it is, has reached the threshold.
  void on_physics_step() override;
  // The quest volumes, by the tag of the volume entered, each tested in this order:
  //   "cakepoint"     hands on the cake: this character's Ikscript on, kake1 off, kake3,
  //                   cake3 and cake4 on (kept)
  //   "cakepoint2"    the cake set down: kake3, cake3 and cake4 off, kake2 on, Ikscript off
  //                   (kept)
  //   "UmbrellaPoint" routine Final: success 2 s later (kept; every entry starts one)
  //   "ClimbTree"     logs "tree Detected", swaps the character for the ladder rig
  //   "pickSnowMan"   "Head_snow" / "cap": hands up with the head (child 1) / the cap (child 0)
  //                   of the holder tagged "snowMan", their placing marker on
  //   "PlaceSnowMan"  hands down; "placeHead": the head on the snowman, the cap's volume on;
  //                   "placeCap": the cap on the snowman, success
  //   "Path"          the trail marker's next marker on
  //   "BowlInKitchen" / "bowl"  the bowl taken / set down (the quest utility's routines)
  //   "Decos"         "Deco1" / "Deco2": hands up with decoration 0 / 1 of the holder tagged
  //                   "DecosOnHand", its wall marker on
  //   "DecosOnWall"   logs the name, hands down; "decos1OnWallParticle": the first decoration
  //                   on the wall, the second one's volume on; "decos2OnWallParticle": the
  //                   second on the wall, success
  //   "success"       success, and nothing after it is tested
  // Every volume but the kept ones is removed once entered, so it acts once. A reference the
  // scene does not have ends the handling there.
  void on_trigger_enter(engine::Collider& other) override;

 private:
  struct Catalogue {
    engine::Ref<engine::Component> owner;
    EnterIntoTrigger* face = nullptr;
    EnterIntoTrigger* get() const { return owner ? face : nullptr; }
  };

  void put_down();
  void spray();
  void pick_up();
  void finish_pick_up();
  void finish_making();
  // Reads the base layer into m_AnimatorState; false when there is no controller to read.
  bool read_base_layer();
  void play_pick_up_gesture();
  void play_put_down_gesture();
  // The held copy for an item of this name, or null when the name is not an item's.
  engine::Object* held_copy(const engine::Object& item) const;
  // Child `index` of `parent`; a missing one is a scene error, logged, and gives null.
  engine::Object* required_child(engine::Object* parent, std::size_t index, const char* what);
  void triggered();
  void trigger_success();
  int level() const;

  // Timed ends, in scaled time.
  engine::Routine showMakeItemButton();
  engine::Routine Washing();
  engine::Routine PutOutFire();
  // The umbrella held over the snowman: 2 s, then the level's success.
  engine::Routine Final();

  // One row of the quest volumes' handling each; false ends the handling (a missing reference).
  bool cake_picked();
  bool cake_set_down();
  bool climb_tree();
  bool pick_snowman(engine::Object& volume);
  bool place_snowman(engine::Object& volume);
  bool next_marker(engine::Object& volume);
  bool pick_decoration(engine::Object& volume);
  bool hang_decoration(engine::Object& volume);
  // The carrying pose on (layer 1 at weight 1) with child `index` of the active holder tagged
  // `holder` shown; and off again with the holder's children 0 and 1 hidden.
  bool hands_up(const char* holder, std::size_t index);
  bool hands_down(const char* holder);

  engine::Ref<engine::Object> m_Item;
  glm::vec3 m_Position{0.0f};
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::Object> m_Noddles;
  engine::AnimatorStateInfo m_AnimatorState;
  Catalogue trigger;
  float normalizeTime = 0;
  int32_t m_Animation = 0;
  bool placeItem = false;
  bool pickingUp = false;
  bool makingItem = false;
  bool throwParticles = false;
};
