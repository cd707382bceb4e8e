#pragma once
// The catalogue of the story levels of the house scene. Each level has a start point, a group of
// its objects and a group of level-specific objects (for levels 2 to 10 child 0 is the first stage
// and child 1 the second; for levels 5 and 10 child 1 of the second stage is the fire), and two
// texts. Its fields, routines and LevelManager::level()'s table are written out from one row per
// level (progress/levels.h). The game manager calls one
// level routine per visit; zones and the player's actions report through EnterIntoTrigger; the
// success sequence ends by setting the level-cleared flag that the game manager waits for.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "progress/levels.h"
#include "progress/progress_store.h"
#include "story/enter_into_trigger.h"

// The catalogue's fields and routines for one level row (progress/levels.h).
#define BW_LEVEL_START_FIELD(n, id, start, ...) engine::Ref<engine::Object> m_l##n##start;
#define BW_LEVEL_OBJECTS_FIELD(n, ...) engine::Ref<engine::Object> m_l##n##Objects;
#define BW_LEVEL_SPECIFICS_FIELD(n, ...) engine::Ref<engine::Object> m_l##n##Specifics;
#define BW_LEVEL_ROUTINE(n, id, start, routine, ...) void routine();

class LevelManager : public engine::Component, public EnterIntoTrigger {
 public:
  // Carries the character's animation controller, which the success sequence resets.
  engine::Ref<engine::Object> player;

  // One field of each kind per level, written out from its row (progress/levels.h):
  // m_l1playerPosition ... m_l17playerPosition (the capitals as each row spells them), then
  // m_l1Objects ... m_l17Objects, then m_l1Specifics ... m_l17Specifics.
  // Start point of each level; only its world position is used.
  BW_STORY_LEVELS(BW_LEVEL_START_FIELD)
  // Group of each level's objects, switched on by its routine.
  BW_STORY_LEVELS(BW_LEVEL_OBJECTS_FIELD)
  // Group of each level's specific objects (stages, see above).
  BW_STORY_LEVELS(BW_LEVEL_SPECIFICS_FIELD)

  // The table cover, switched off by level 6.
  engine::Ref<engine::Object> m_l6tableCover;
  // The game manager's object: GameManagerMaster, the character choice and the audio source
  // whose volume the success sequence lowers.
  engine::Ref<engine::Object> m_GameManager;
  // The touch-control overlay of the joystick kit.
  engine::Ref<engine::Object> m_CFPP;
  std::shared_ptr<const engine::AudioClip> SuccessAudio;
  // Made in the catalogue's scene at every success, where the character stands.
  engine::ObjectTemplate SuccessParticles;
  // A second on-screen display, hidden at success.
  engine::Ref<engine::Object> m_SecondaryHud;
  engine::Ref<engine::Text> m_StartText;
  engine::Ref<engine::Text> m_InsText;

  // ---- Level routines: place the character at the level's start point (rotation unchanged),
  // switch its objects and specifics groups on, write its start and instruction texts, and (for
  // levels 2 to 17) record its specifics group. Level 6 also switches the table cover off.
  // LevelOne ... LevelSeventeen, by the rows.
  BW_STORY_LEVELS(BW_LEVEL_ROUTINE)

  // Levels 2 to 10 (by LevelState.CurrentLevel): the level's own specifics group switches
  // child 0 off and child 1 on; levels 5 and 10 then record child 1 of child 1 as the fire.
  // Other levels: nothing. A group without those children is a scene error: logged, no change.
  void Triggered() override;
  // Starts one success sequence (successWait); several may run at once.
  void TriggerSuccess() override;
  // Called by level-end zones: the same success sequence.
  void Success();

  // The fire of level 5 or 10 once Triggered has recorded it; null before.
  engine::Object* getFire() const { return m_Fire.get(); }
  // The specifics group of the level being played; null for level 1 and before any level.
  engine::Object* getLevelSpecifics() const { return CLevelSpecifics.get(); }

  // Switches the touch controls off and asks the game manager for its failure window, which
  // its next per-frame check opens.
  void failwindow();
  // Switches the secondary display and the touch controls off.
  void hidePlayerUI();
  // Freezes the game (time scale 0) and switches the touch controls off.
  void Tutorial();

  // ---- Beyond the catalogue's own operations.
  // Takes the character the character choice on m_GameManager published. Runs when this
  // component starts; the game manager calls it first if it starts earlier, so the level
  // routine always has its character. Later calls change nothing.
  void take_player();
  engine::Object* ground_player() const { return m_groundPlayer.get(); }
  // Set once the first success sequence of this visit has begun; the level's time limit
  // stops for good then, so a won level never fails.
  bool success_started() const { return success_started_; }

  // ---- The levels, one entry each: the catalogue's own routines and the scene builders that
  // fill its fields read this one table.
  using ObjectField = engine::Ref<engine::Object> LevelManager::*;
  struct Level {
    // The level's three fields, each with the name it carries (irregular capitals included),
    // which the scene object it points at carries too.
    ObjectField playerPosition;
    const char* playerPositionName;
    ObjectField Objects;
    const char* ObjectsName;
    ObjectField Specifics;
    const char* SpecificsName;
    void (LevelManager::*routine)();
    const char* start_text;
    const char* instruction_text;
    // The specifics hold two stages (child 0 and child 1), which Triggered switches between; with
    // `fire`, child 1 of the second stage is the fire.
    bool two_stages;
    bool fire;
  };
  // Level `number` (1 to kLevelCount); null for any other number.
  static const Level* level(int number);
  // The texts of level `number`; empty strings for any other number.
  static const char* start_text(int number);
  static const char* instruction_text(int number);

 protected:
  void on_start() override;
  // A body tagged "ball" entering this object's trigger volume starts the success sequence.
  void on_trigger_enter(engine::Collider& other) override;

 private:
  // Whatever the level routines share; `number` is 1 to kLevelCount.
  void set_up_level(int number);
  engine::Routine successWait();

  engine::Ref<engine::Object> m_groundPlayer;
  engine::Ref<engine::Object> m_Fire;
  engine::Ref<engine::Object> CLevelSpecifics;
  bool player_taken_ = false;
  bool success_started_ = false;
};

#undef BW_LEVEL_START_FIELD
#undef BW_LEVEL_OBJECTS_FIELD
#undef BW_LEVEL_SPECIFICS_FIELD
#undef BW_LEVEL_ROUTINE
