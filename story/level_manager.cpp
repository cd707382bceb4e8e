#include "story/level_manager.h"

#include <array>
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

// A level's three fields and its routine, named once: the macro writes each field's name from the
// field itself, so the two cannot drift apart.
#define BW_LEVEL_FIELDS(n, position, routine)                                          \
  &LevelManager::m_l##n##position, "m_l" #n #position, &LevelManager::m_l##n##Objects, \
      "m_l" #n "Objects", &LevelManager::m_l##n##Specifics, "m_l" #n "Specifics",      \
      &LevelManager::routine

// Level n is entry n - 1. Levels 2 to 10 have two stages; the fire levels 5 and 10 a fire.
constexpr std::array<LevelManager::Level, kLevelCount> kLevels = {{
    {BW_LEVEL_FIELDS(1, playerPosition, LevelOne),
     engine::msg("Find and get a book from book shelf!"),
     engine::msg("book shelf is in lounge, look for book there!"), false, false},
    {BW_LEVEL_FIELDS(2, playerPosition, LevelTwo),
     engine::msg("Help your sister with cooking something!"),
     engine::msg("Take pan from shelf, put it on Oven and Cook something great!"), true, false},
    {BW_LEVEL_FIELDS(3, PlayerPosition, LevelThree),
     engine::msg("Your Pet is hungry, bring him some food from kitchen!"),
     engine::msg("Go to Kitchen, there will a bowl with dog food, bring it to dog!"), true, false},
    {BW_LEVEL_FIELDS(4, PlayerPosition, LevelFour),
     engine::msg("Your neighbour needs a knife, take it from kitchen and give it to her at door!"),
     engine::msg(
         "Your neighbour needs a knife, take it from kitchen and give it to her at house door!"),
     true, false},
    {BW_LEVEL_FIELDS(5, PlayerPosition, LevelFive),
     engine::msg("Your oven is on fire, find Fire Extinguisher and put out fire!"),
     engine::msg("Find a Fire Extinguisher from corridor to lawn, take it and put out fire!"), true,
     true},
    {BW_LEVEL_FIELDS(6, PlayerPosition, LevelSix),
     engine::msg("Outdoor clothes are getting dirty, take them to washer and wash them!"),
     engine::msg("Get cover cloth of table in lawn, bring it to washer and wash it!"), true, false},
    {BW_LEVEL_FIELDS(7, playerPosition, LevelSeven),
     engine::msg("Cook pasta for your nephew and niece!"),
     engine::msg("Go to kitchen, take pan from shelf, put it on Oven and Cook something great!"),
     true, false},
    {BW_LEVEL_FIELDS(8, playerPosition, LevelEight),
     engine::msg("Your nephew and niece are hungry, bring them some food from kitchen!"),
     engine::msg("Go to Kitchen, find food there and bring it to kids!"), true, false},
    {BW_LEVEL_FIELDS(9, playerPosition, LevelNine),
     engine::msg("Your neighbour needs some cheese, take it from kitchen and give it to her!"),
     engine::msg("Your neighbour needs some cheese, take it from kitchen and give it to her!"),
     true, false},
    {BW_LEVEL_FIELDS(10, playerPosition, LevelTen), engine::msg("Go and Play Football"),
     engine::msg("Go and Play Football!"), true, true},
    {BW_LEVEL_FIELDS(11, playerPosition, LevelEleven),
     engine::msg("Your Cat is on the Tree go and bring her Back!"),
     engine::msg("Your Cat is on the Tree go and bring her back!"), false, false},
    {BW_LEVEL_FIELDS(12, playerPosition, LevelTwelve),
     engine::msg("help your niece and nephew in making snowman!"),
     engine::msg("help your niece and nephew in making snowman!"), false, false},
    {BW_LEVEL_FIELDS(13, playerPosition, LevelThirteen),
     engine::msg("Your Pet is hungry, bring him some food from kitchen!"),
     engine::msg("Your Pet is hungry, bring him some food from kitchen!!"), false, false},
    {BW_LEVEL_FIELDS(14, playerPosition, LevelFourteen),
     engine::msg("Bring Cake and Decorate Your Room for Christmas!"),
     engine::msg("Bring Cake and Decorate Your Room for Christmas!"), false, false},
    {BW_LEVEL_FIELDS(15, playerPosition, LevelFifteen),
     engine::msg("Your Niece got locked in room, Bring key from outside and Unlock Her!"),
     engine::msg("Your Niece got locked in room, Bring key from outside and Unlock Her!"), false,
     false},
    {BW_LEVEL_FIELDS(16, playerPosition, LevelSixteen),
     engine::msg("Your friend have lost her Diamond, take it from kitchen and give it to her!"),
     engine::msg("Your friend have lost her Diamond, take it from kitchen and give it to her!"),
     false, false},
    {BW_LEVEL_FIELDS(17, playerPosition, LevelSeventeen),
     engine::msg("Snowman is melting Go and Bring Umbrella on Him!"),
     engine::msg("Snowman is melting Go and Bring Umbrella on Him!"), false, false},
}};

#undef BW_LEVEL_FIELDS

void set_active(const engine::Ref<engine::Object>& o, bool active) {
  if (o) o->set_active(active);
}

}  // namespace

const LevelManager::Level* LevelManager::level(int number) {
  if (number < 1 || number > kLevelCount) return nullptr;
  return &kLevels[static_cast<std::size_t>(number - 1)];
}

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
  const int number = ProcessState::of(world()).LevelState.CurrentLevel;
  const Level* e = level(number);
  if (!e || !e->two_stages) return;
  engine::Object* group = (this->*e->Specifics).get();
  engine::Object* first = group ? group->child(0) : nullptr;
  engine::Object* second = group ? group->child(1) : nullptr;
  engine::Object* fire = e->fire && second ? second->child(1) : nullptr;
  if (!first || !second || (e->fire && !fire)) {
    log("LevelManager: level " + std::to_string(number) + " has no second stage to move to");
    return;
  }
  first->set_active(false);
  second->set_active(true);
  if (e->fire) m_Fire = fire;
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
