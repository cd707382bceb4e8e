#include "story/level_manager.h"

#include <iterator>
#include <string>

#include "engine/animation.h"
#include "engine/audio_source.h"
#include "engine/collider.h"
#include "engine/locale.h"
#include "engine/world.h"
#include "progress/process_state.h"
#include "story/character_choice.h"
#include "story/game_manager_master.h"

namespace {

// Level n is entry n - 1, from its row; the macro writes each field's name from the field
// itself, so the two cannot drift apart.
#define BW_LEVEL_ENTRY(n, id, start, routine, two_stages, fire, start_text, instruction_text) \
  {&LevelManager::m_l##n##start,                                                              \
   "m_l" #n #start,                                                                           \
   &LevelManager::m_l##n##Objects,                                                            \
   "m_l" #n "Objects",                                                                        \
   &LevelManager::m_l##n##Specifics,                                                          \
   "m_l" #n "Specifics",                                                                      \
   &LevelManager::routine,                                                                    \
   start_text,                                                                                \
   instruction_text,                                                                          \
   two_stages,                                                                                \
   fire},
constexpr LevelManager::Level kLevels[] = {BW_STORY_LEVELS(BW_LEVEL_ENTRY)};
#undef BW_LEVEL_ENTRY
static_assert(std::size(kLevels) == kLevelCount);

// Skips an unset reference, so a scene may leave a group or overlay unassigned.
void set_active(const engine::Ref<engine::Object>& o, bool active) {
  if (o) o->set_active(active);
}

}  // namespace

// Level 5 is kLevels[4]. Number 0, which CurrentLevel holds before a level has been set up, gives
// null, so Triggered then does nothing.
const LevelManager::Level* LevelManager::level(int number) {
  if (number < 1 || number > kLevelCount) return nullptr;
  return &kLevels[static_cast<std::size_t>(number - 1)];
}

// The empty string in place of null lets a caller use the result without a check.
const char* LevelManager::start_text(int number) {
  const Level* e = level(number);
  return e ? e->start_text : "";
}

const char* LevelManager::instruction_text(int number) {
  const Level* e = level(number);
  return e ? e->instruction_text : "";
}

void LevelManager::on_start() {
  take_player();
}

// The first call uses up the one attempt even when it finds no character choice: m_groundPlayer
// then stays null, set_up_level logs that it cannot place the character, and the success burst is
// left out.
void LevelManager::take_player() {
  if (player_taken_) return;
  player_taken_ = true;
  auto* choice = m_GameManager ? m_GameManager->get_component<CharacterChoice>() : nullptr;
  if (!choice) {
    log("LevelManager: no character choice on the game manager");
    return;
  }
  m_groundPlayer = choice->getCurrentChoice();
}

void LevelManager::set_up_level(int number) {
  const Level& e = *level(number);
  const engine::Ref<engine::Object>& start_point = this->*e.playerPosition;
  if (m_groundPlayer && start_point) {
    m_groundPlayer->set_position(start_point->position());
  } else {
    log("LevelManager: cannot place the player for level " + std::to_string(number));
  }
  set_active(this->*e.Objects, true);
  set_active(this->*e.Specifics, true);
  if (number == 6) set_active(m_l6tableCover, false);
  if (m_StartText) m_StartText->translate(e.start_text);
  if (m_InsText) m_InsText->translate(e.instruction_text);
  // Level 1 has nothing for the item actions to look at.
  if (number >= 2) CLevelSpecifics = this->*e.Specifics;
}

#define BW_LEVEL_ROUTINE(n, id, start, routine, ...) \
  void LevelManager::routine() {                     \
    set_up_level(n);                                 \
  }
BW_STORY_LEVELS(BW_LEVEL_ROUTINE)
#undef BW_LEVEL_ROUTINE

void LevelManager::Triggered() {
  const int number = ProcessState::of(world()).LevelState.CurrentLevel;
  const Level* e = level(number);
  if (!e || !e->two_stages) return;
  engine::Object* group = (this->*e->Specifics).get();
  engine::Object* first = group ? group->child(0) : nullptr;
  engine::Object* second = group ? group->child(1) : nullptr;
  // Stays null for a level without a fire too, which is why the check below asks for it only when
  // the entry has one.
  engine::Object* fire = e->fire && second ? second->child(1) : nullptr;
  // Everything is checked before the first switch, so an incomplete group keeps its first stage
  // instead of ending up with neither.
  if (!first || !second || (e->fire && !fire)) {
    log("LevelManager: level " + std::to_string(number) + " has no second stage to move to");
    return;
  }
  first->set_active(false);
  second->set_active(true);
  if (e->fire) m_Fire = fire;
}

// Each call starts a run of its own, with its own burst, sound and wait; success_started_ is not
// consulted here.
void LevelManager::TriggerSuccess() {
  start_routine(successWait(), "successWait");
}

void LevelManager::Success() {
  start_routine(successWait(), "successWait");
}

void LevelManager::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() == "ball") start_routine(successWait(), "successWait");
}

// Missing parts of the scene (animator, particles, music, sound source) are each passed over, so
// the sequence still reaches the level-cleared flag at its end.
engine::Routine LevelManager::successWait() {
  // Set ahead of the wait, because LevelTimer reads it each frame and must stop during those three
  // seconds, not after them.
  success_started_ = true;
  ProcessState::of(world()).LevelState.ArrowNotNeeded();
  if (auto* animator = player ? player->get_component<engine::Animator>() : nullptr) {
    // Off and on again puts the controller back in its initial state.
    animator->set_enabled(false);
    animator->set_enabled(true);
    // Has to follow the reset above, which would otherwise discard the chosen state and the zeroed
    // movement values.
    animator->play("LastIdle");
    animator->set_float("Vertical", 0);
    animator->set_float("Horizontal", 0);
  }
  hidePlayerUI();
  set_active(m_CFPP, false);
  if (SuccessParticles && m_groundPlayer && object().scene()) {
    // Shifted 0.3 along the world's negative z axis, whichever way the character faces: from z =
    // 5.0 the burst appears at z = 4.7.
    const glm::vec3 at = m_groundPlayer->position() + glm::vec3(0.0f, 0.0f, -0.3f);
    world().instantiate(*object().scene(), "SuccessParticles", [&](engine::Object& burst) {
      burst.set_position(at);
      SuccessParticles(burst);
    });
  }
  // The music drops to 0.2 while the success clip plays at 1.0 from this object's own source, so
  // the clip stands out. The volume is not raised again here.
  if (auto* music = m_GameManager ? m_GameManager->get_component<engine::AudioSource>() : nullptr)
    music->set_volume(0.2f);
  if (auto* source = object().get_component<engine::AudioSource>())
    source->play_one_shot(SuccessAudio, 1.0f);
  co_await engine::wait_seconds(3.0);
  // Comes after the wait so that the burst and the clip have their time before the game manager
  // sees the flag and opens the success window.
  ProcessState::of(world()).LevelState.MakelevelCleared();
}

// LevelTimer calls this when its time runs out. Without a game manager only the touch controls go
// off.
void LevelManager::failwindow() {
  set_active(m_CFPP, false);
  if (auto* manager = m_GameManager ? m_GameManager->get_component<GameManagerMaster>() : nullptr)
    manager->isfailed = true;
}

void LevelManager::hidePlayerUI() {
  set_active(m_SecondaryHud, false);
  set_active(m_CFPP, false);
}

// The time scale stays at 0 until other code raises it; a running LevelTimer stands still
// meanwhile, since it counts scaled time.
void LevelManager::Tutorial() {
  world().set_time_scale(0);
  set_active(m_CFPP, false);
}
