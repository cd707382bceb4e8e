#pragma once
// The house scene's quest utility: it holds the objects of the quests that the character walks
// through (the cat in the tree, the snowman, the pet's bowl, the decorations) and does the steps
// that are more than showing and hiding: the ladder rescue, the two bowl gestures and reporting
// a level's success to the catalogue. There is one, on the game manager's object beside the
// character choice; everyone reaches it through Instance().
//
// The cat rescue: the character walks into the tree's volume and is swapped for the ladder rig,
// whose path mover carries it up the ladder. ClimbDown (the mover's event at the top) turns the
// mover round and hands the ladder character the cat; LadderPlayerOnFloor (its event at the
// bottom) swaps the character back in beside the tree with the cat and reports the success. The
// bottom's event before the top's changes nothing.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "story/enter_into_trigger.h"
#include "story/level_manager.h"

namespace engine {
class World;
}

class UsefulFunctions : public engine::Component {
 public:
  // ---- The cat in the tree (level 11).
  // The ladder rig: a second character that climbs the ladder; carries the path mover.
  engine::Ref<engine::Object> ladderPlayer;
  // The rig's character model for each selectable character, by gameplay.count; each carries an
  // animation controller and an Ikscript.
  std::vector<engine::Ref<engine::Object>> ladderChild;
  engine::Ref<engine::Object> catOnTree;
  engine::Ref<engine::Object> catOnHand;
  engine::Ref<engine::Object> catOnGround;
  // Where the character stands after the rescue (position and rotation).
  engine::Ref<engine::Object> playerNewGroundPos;
  engine::Ref<LevelManager> levelManager;

  // ---- The snowman (level 12).
  // The cap lying on the ground; its box collider, its pick-up volume, starts disabled.
  engine::Ref<engine::Object> snowCap_OnGround;
  engine::Ref<engine::Object> head_OnSnowMan;
  engine::Ref<engine::Object> cap_OnSnowMan;
  // Markers showing where the head and the cap go.
  engine::Ref<engine::Object> placeHeadParticle;
  engine::Ref<engine::Object> placeCapParticle;

  // ---- The pet's bowl (level 13).
  engine::Ref<engine::Object> bowlNearObject;
  engine::Ref<engine::Object> bowlParticles;
  // The bowl held by each selectable character, by gameplay.count.
  std::vector<engine::Ref<engine::Object>> bowlInHand;
  engine::Ref<engine::Object> bowlInKitchen;

  // ---- The decorations (level 14).
  engine::Ref<engine::Object> decorationOnWall1;
  engine::Ref<engine::Object> decorationOnWall2;
  // The second decoration lying on the ground; its box collider, its pick-up volume, starts
  // disabled.
  engine::Ref<engine::Object> decorationOnGround2;
  // Markers showing where the first and the second decoration go.
  engine::Ref<engine::Object> decos1Prtlcl;
  engine::Ref<engine::Object> decos2Prtcl;

  // The one in the scene: the cached one while it exists, else the first found in the world's
  // active objects (then cached), else null.
  static UsefulFunctions* Instance(engine::World& world);

  // The character being played: CurrentChoice of the character choice on this object; null when
  // there is none.
  engine::Object* GetActivePlayer() const;
  // The ladder rig's model for the chosen character; null for a number without one.
  engine::Object* GetActiveLadderPlayer() const;
  void EnablePlayer();
  void DisablePlayer();
  // Hides the character and shows the ladder rig.
  void ActiveLadderPlayer();

  // Bound to the ladder rig's path mover: its top and its bottom.
  void ClimbDown();
  void LadderPlayerOnFloor();

  // Writes "SuccessLevel()" and tells the catalogue the level's task is done.
  void SuccessLevel();

  // The bowl taken in the kitchen and set down by the pet: each plays the pick gesture and does
  // its swap a second later.
  void PickMilk();
  void DropkMilk();

  bool ladder_coming_down() const { return isStopLadderPlayer; }

 protected:
  // Takes the catalogue as the level's EnterIntoTrigger.
  void on_start() override;

 private:
  engine::Routine PickMilk_Coroutine();
  engine::Routine DropMilk_Coroutine();
  // Fires "pick" on the character's controller, waits 1 s and resets it; `played` stays false
  // when there is no character or controller to play it on.
  engine::Routine pick_gesture(bool& played);
  // The entry for the chosen character (gameplay.count), or null.
  engine::Object* chosen(const std::vector<engine::Ref<engine::Object>>& per_character) const;

  struct Catalogue {
    engine::Ref<engine::Component> owner;
    EnterIntoTrigger* face = nullptr;
    EnterIntoTrigger* get() const { return owner ? face : nullptr; }
  };
  Catalogue trigger;
  // The ladder character has the cat and is on its way down.
  bool isStopLadderPlayer = false;
};
