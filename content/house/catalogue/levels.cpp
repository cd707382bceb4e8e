// The level catalogue of the house: its object (the football's goal is level 10's own, so the
// catalogue carries no goal mouth of its own), its references into the house and the interface, the
// success burst, each level's time limit, the heading the characters start with, and the per-level
// groups and opening flights built in the other levels_ files, all from the level table.

#include <string>

#include "content/house/catalogue/level_table.h"
#include "content/house/catalogue/levels_parts.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "engine/audio_source.h"
#include "engine/collider.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "player/player_movement.h"
#include "player/useful_functions.h"
#include "progress/process_state.h"
#include "progress/progress_store.h"
#include "story/game_manager_master.h"
#include "story/level_manager.h"
#include "story/level_timer.h"

namespace content::house {

namespace {

// A short bright burst where the character stands.
void success_burst(engine::Object& o) {
  auto& burst = o.add_component<engine::ParticleEffect>();
  burst.kind = engine::ParticleEffect::Kind::Burst;
  burst.color = {1.0f, 0.82f, 0.25f, 1};
  burst.rate = 80;
  burst.lifetime = 1.4f;
  burst.speed = 3.0f;
  burst.size = 0.12f;
  burst.looping = false;
  auto& sparkle = o.create_child("Sparkle").add_component<engine::ParticleEffect>();
  sparkle.kind = engine::ParticleEffect::Kind::Sparkle;
  sparkle.color = {1.0f, 1.0f, 0.9f, 1};
  sparkle.rate = 40;
  sparkle.lifetime = 1.0f;
  sparkle.looping = false;
}

engine::Text* text_at(engine::Scene& scene, const char* path) {
  engine::Object* o = scene.find(path);
  return o ? o->get_component<engine::Text>() : nullptr;
}

}  // namespace

void build_levels(HouseScene& hs) {
  engine::World& world = hs.scene.world();
  auto* gm = hs.game_manager ? hs.game_manager->get_component<GameManagerMaster>() : nullptr;
  if (!gm) {
    world.log().write("house: no game manager for the level catalogue");
    return;
  }

  engine::Object& object = hs.scene.create_object("LevelManager");
  object.add_component<engine::AudioSource>();
  auto& catalogue = object.add_component<LevelManager>();

  const int count = ProcessState::of(world).gameplay.count;
  const int chosen = character(count) ? count : 0;
  catalogue.player = hs.characters[static_cast<std::size_t>(chosen)];
  // Every character reports its item actions to the catalogue.
  for (engine::Object* c : hs.characters)
    if (auto* movement = c ? c->get_component<PlayerMovement>() : nullptr)
      movement->levelManager = &catalogue;
  // So does the quest utility.
  if (auto* quests = hs.game_manager->get_component<UsefulFunctions>())
    quests->levelManager = &catalogue;
  catalogue.m_GameManager = hs.game_manager;
  catalogue.m_CFPP = hs.touch_controls;
  catalogue.SuccessAudio = world.service<engine::Audio>().clip("SuccessAudio");
  catalogue.SuccessParticles = success_burst;
  catalogue.m_SecondaryHud = hs.scene.find("HouseUI/m_SecondaryHud");
  catalogue.m_StartText = text_at(hs.scene, "HouseUI/start/m_StartText");
  catalogue.m_InsText = text_at(hs.scene, "HouseUI/m_InsPanel/m_InsText");
  gm->LevelManager = &catalogue;

  if (engine::Object* countdown = hs.scene.find("HouseUI/UpBtn/Countdown")) {
    if (auto* timer = countdown->get_component<LevelTimer>()) {
      timer->catalogue = &catalogue;
      for (std::size_t i = 0; i < level_table().size(); ++i)
        timer->limits[i] = level_table()[i].limit;
    }
  }

  // The level this visit sets up: its characters face that level's way from the start.
  const int32_t stored = ProgressStore::read(world.settings(), kLevelKey);
  if (stored >= 0 && stored < kLevelCount) {
    const float heading = level_table()[static_cast<std::size_t>(stored)].heading;
    for (engine::Object* c : hs.characters)
      if (c) c->set_euler_angles({0, heading, 0});
  }

  build_level_groups(hs, object, catalogue);
  build_opening(hs, *gm);
}

}  // namespace content::house
