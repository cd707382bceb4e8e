#include "story/level_manager.h"

#include <array>
#include <string>

#include "engine/animation.h"
#include "engine/audio_source.h"
#include "engine/collider.h"
#include "engine/world.h"
#include "story/character_choice.h"
#include "story/game_manager_master.h"
#include "story/process_state.h"

namespace {

using Field = engine::Ref<engine::Object> LevelManager::*;

struct LevelEntry {
  Field start_point;
  Field objects;
  Field specifics;
  const char* start_text;
  const char* instruction_text;
};

// Level n is entry n - 1.
const std::array<LevelEntry, 17>& levels() {
  static const std::array<LevelEntry, 17> table = {{
      {&LevelManager::m_l1playerPosition, &LevelManager::m_l1Objects, &LevelManager::m_l1Specifics,
       "Find and get a book from book shelf!", "book shelf is in lounge, look for book there!"},
      {&LevelManager::m_l2playerPosition, &LevelManager::m_l2Objects, &LevelManager::m_l2Specifics,
       "Help your sister with cooking something!",
       "Take pan from shelf, put it on Oven and Cook something great!"},
      {&LevelManager::m_l3PlayerPosition, &LevelManager::m_l3Objects, &LevelManager::m_l3Specifics,
       "Your Pet is hungry, bring him some food from kitchen!",
       "Go to Kitchen, there will a bowl with dog food, bring it to dog!"},
      {&LevelManager::m_l4PlayerPosition, &LevelManager::m_l4Objects, &LevelManager::m_l4Specifics,
       "Your neighbour needs a knife, take it from kitchen and give it to her at door!",
       "Your neighbour needs a knife, take it from kitchen and give it to her at house door!"},
      {&LevelManager::m_l5PlayerPosition, &LevelManager::m_l5Objects, &LevelManager::m_l5Specifics,
       "Your oven is on fire, find Fire Extinguisher and put out fire!",
       "Find a Fire Extinguisher from corridor to lawn, take it and put out fire!"},
      {&LevelManager::m_l6PlayerPosition, &LevelManager::m_l6Objects, &LevelManager::m_l6Specifics,
       "Outdoor clothes are getting dirty, take them to washer and wash them!",
       "Get cover cloth of table in lawn, bring it to washer and wash it!"},
      {&LevelManager::m_l7playerPosition, &LevelManager::m_l7Objects, &LevelManager::m_l7Specifics,
       "Cook pasta for your nephew and niece!",
       "Go to kitchen, take pan from shelf, put it on Oven and Cook something great!"},
      {&LevelManager::m_l8playerPosition, &LevelManager::m_l8Objects, &LevelManager::m_l8Specifics,
       "Your nephew and niece are hungry, bring them some food from kitchen!",
       "Go to Kitchen, find food there and bring it to kids!"},
      {&LevelManager::m_l9playerPosition, &LevelManager::m_l9Objects, &LevelManager::m_l9Specifics,
       "Your neighbour needs some cheese, take it from kitchen and give it to her!",
       "Your neighbour needs some cheese, take it from kitchen and give it to her!"},
      {&LevelManager::m_l10playerPosition, &LevelManager::m_l10Objects,
       &LevelManager::m_l10Specifics, "Go and Play Football", "Go and Play Football!"},
      {&LevelManager::m_l11playerPosition, &LevelManager::m_l11Objects,
       &LevelManager::m_l11Specifics, "Your Cat is on the Tree go and bring her Back!",
       "Your Cat is on the Tree go and bring her back!"},
      {&LevelManager::m_l12playerPosition, &LevelManager::m_l12Objects,
       &LevelManager::m_l12Specifics, "help your niece and nephew in making snowman!",
       "help your niece and nephew in making snowman!"},
      {&LevelManager::m_l13playerPosition, &LevelManager::m_l13Objects,
       &LevelManager::m_l13Specifics, "Your Pet is hungry, bring him some food from kitchen!",
       "Your Pet is hungry, bring him some food from kitchen!!"},
      {&LevelManager::m_l14playerPosition, &LevelManager::m_l14Objects,
       &LevelManager::m_l14Specifics, "Bring Cake and Decorate Your Room for Christmas!",
       "Bring Cake and Decorate Your Room for Christmas!"},
      {&LevelManager::m_l15playerPosition, &LevelManager::m_l15Objects,
       &LevelManager::m_l15Specifics,
       "Your Niece got locked in room, Bring key from outside and Unlock Her!",
       "Your Niece got locked in room, Bring key from outside and Unlock Her!"},
      {&LevelManager::m_l16playerPosition, &LevelManager::m_l16Objects,
       &LevelManager::m_l16Specifics,
       "Your friend have lost her Diamond, take it from kitchen and give it to her!",
       "Your friend have lost her Diamond, take it from kitchen and give it to her!"},
      {&LevelManager::m_l17playerPosition, &LevelManager::m_l17Objects,
       &LevelManager::m_l17Specifics, "Snowman is melting Go and Bring Umbrella on Him!",
       "Snowman is melting Go and Bring Umbrella on Him!"},
  }};
  return table;
}

const LevelEntry* level_entry(int number) {
  if (number < 1 || number > 17) return nullptr;
  return &levels()[static_cast<std::size_t>(number - 1)];
}

void set_active(const engine::Ref<engine::Object>& o, bool active) {
  if (o) o->set_active(active);
}

}  // namespace

const char* LevelManager::start_text(int number) {
  const LevelEntry* e = level_entry(number);
  return e ? e->start_text : "";
}

const char* LevelManager::instruction_text(int number) {
  const LevelEntry* e = level_entry(number);
  return e ? e->instruction_text : "";
}

void LevelManager::on_start() {
  take_player();
}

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
  const LevelEntry& e = *level_entry(number);
  const engine::Ref<engine::Object>& start_point = this->*e.start_point;
  if (m_groundPlayer && start_point) {
    m_groundPlayer->set_position(start_point->position());
  } else {
    log("LevelManager: cannot place the player for level " + std::to_string(number));
  }
  set_active(this->*e.objects, true);
  set_active(this->*e.specifics, true);
  if (number == 6) set_active(m_l6tableCover, false);
  if (m_StartText) m_StartText->text = e.start_text;
  if (m_InsText) m_InsText->text = e.instruction_text;
  // Level 1 has nothing for the item actions to look at.
  if (number >= 2) CLevelSpecifics = this->*e.specifics;
}

void LevelManager::LevelOne() {
  set_up_level(1);
}
void LevelManager::LevelTwo() {
  set_up_level(2);
}
void LevelManager::LevelThree() {
  set_up_level(3);
}
void LevelManager::LevelFour() {
  set_up_level(4);
}
void LevelManager::LevelFive() {
  set_up_level(5);
}
void LevelManager::LevelSix() {
  set_up_level(6);
}
void LevelManager::LevelSeven() {
  set_up_level(7);
}
void LevelManager::LevelEight() {
  set_up_level(8);
}
void LevelManager::LevelNine() {
  set_up_level(9);
}
void LevelManager::LevelTen() {
  set_up_level(10);
}
void LevelManager::LevelEleven() {
  set_up_level(11);
}
void LevelManager::LevelTwelve() {
  set_up_level(12);
}
void LevelManager::LevelThirteen() {
  set_up_level(13);
}
void LevelManager::LevelFourteen() {
  set_up_level(14);
}
void LevelManager::LevelFifteen() {
  set_up_level(15);
}
void LevelManager::LevelSixteen() {
  set_up_level(16);
}
void LevelManager::LevelSeventeen() {
  set_up_level(17);
}

void LevelManager::Triggered() {
  const int level = ProcessState::of(world()).LevelState.CurrentLevel;
  if (level < 2 || level > 10) return;
  engine::Object* group = (this->*level_entry(level)->specifics).get();
  engine::Object* first = group ? group->child(0) : nullptr;
  engine::Object* second = group ? group->child(1) : nullptr;
  const bool has_fire = level == 5 || level == 10;
  engine::Object* fire = has_fire && second ? second->child(1) : nullptr;
  if (!first || !second || (has_fire && !fire)) {
    log("LevelManager: level " + std::to_string(level) + " has no second stage to move to");
    return;
  }
  first->set_active(false);
  second->set_active(true);
  if (has_fire) m_Fire = fire;
}

void LevelManager::TriggerSuccess() {
  start_routine(successWait(), "successWait");
}

void LevelManager::Success() {
  start_routine(successWait(), "successWait");
}

void LevelManager::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() == "ball") start_routine(successWait(), "successWait");
}

engine::Routine LevelManager::successWait() {
  success_started_ = true;
  ProcessState::of(world()).LevelState.ArrowNotNeeded();
  if (auto* animator = player ? player->get_component<engine::Animator>() : nullptr) {
    // Off and on again puts the controller back in its initial state.
    animator->set_enabled(false);
    animator->set_enabled(true);
    animator->play("LastIdle");
    animator->set_float("Vertical", 0);
    animator->set_float("Horizontal", 0);
  }
  hidePlayerUI();
  set_active(m_CFPP, false);
  if (SuccessParticles && m_groundPlayer && object().scene()) {
    const glm::vec3 at = m_groundPlayer->position() + glm::vec3(0.0f, 0.0f, -0.3f);
    world().instantiate(*object().scene(), "SuccessParticles", [&](engine::Object& burst) {
      burst.set_position(at);
      SuccessParticles(burst);
    });
  }
  if (auto* music = m_GameManager ? m_GameManager->get_component<engine::AudioSource>() : nullptr)
    music->set_volume(0.2f);
  if (auto* source = object().get_component<engine::AudioSource>())
    source->play_one_shot(SuccessAudio, 1.0f);
  co_await engine::wait_seconds(3.0);
  ProcessState::of(world()).LevelState.MakelevelCleared();
}

void LevelManager::failwindow() {
  set_active(m_CFPP, false);
  if (auto* manager = m_GameManager ? m_GameManager->get_component<GameManagerMaster>() : nullptr)
    manager->isfailed = true;
}

void LevelManager::hidePlayerUI() {
  set_active(m_SecondaryHud, false);
  set_active(m_CFPP, false);
}

void LevelManager::Tutorial() {
  world().set_time_scale(0);
  set_active(m_CFPP, false);
}
