// The game built from its tables with one character and one level more than it ships with
// (BW_TABLE_PROBE: progress/characters.h, progress/levels.h and the looks in
// content/house/characters/characters.h each add an entry; this file brings the level's content).
// A player buys the new character in the shop, finds the new level on the level selection and
// plays it in the house, and everything the tables drive holds one entry per row.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "content/house/catalogue/level_table.h"
#include "content/house/characters/carried_things.h"
#include "content/house/characters/characters.h"
#include "content/house/main_scene.h"
#include "content/registry.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "frontend/cl_manager.h"
#include "frontend/gameplay.h"
#include "player/in_app_purchase_controller.h"
#include "progress/characters.h"
#include "progress/levels.h"
#include "progress/process_state.h"
#include "story/level_manager.h"
#include "support/world_fixture.h"

static_assert(kCharacterCount == 4 && kLevelCount == 18, "the probe's tables have one entry more");

namespace content::house {

// The probe's 18th level: the book again, on the lounge's shelf.
LevelEntry level_18() {
  LevelEntry l;
  l.icon = "quest_book";
  l.start = {0, 0, -5.9f};
  l.fetch = "BookShelf";
  l.limit = 90;
  l.flight_offset = {7, 7, -7};
  l.items = {{.name = "Book18",
              .at = at_fetch({0.3f, 1.08f, 0}),
              .yaw = 90,
              .build = book_item,
              .room = "lounge"}};
  l.zones = {{.kind = Zone::Kind::PickUp,
              .name = "BookZone18",
              .at = at_fetch({1.2f, 0, 0}),
              .footprint = {2.0f, 2.2f},
              .item = "Book18"}};
  l.route = {walk_to("BookZone18"), tap("m_PickUpButton")};
  l.route_wins = true;
  return l;
}

}  // namespace content::house

namespace {

class TableProbe : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    content::register_scenes(world);
    accept_privacy_policy();
  }
  // By path from a root, by path below one, or the first object of that name.
  engine::Object* find(const std::string& path) {
    if (engine::Object* o = world.find(path)) return o;
    for (engine::Scene* s : world.loaded_scenes())
      for (auto& root : s->roots()) {
        if (engine::Object* o = root->find(path)) return o;
        if (engine::Object* o = root->find_descendant(path)) return o;
      }
    return nullptr;
  }
  bool shows(const std::string& path) {
    engine::Object* o = find(path);
    return o && o->active_in_hierarchy();
  }
  bool tap(const std::string& path) {
    engine::Object* o = find(path);
    auto* b = o ? o->get_component<engine::Button>() : nullptr;
    const bool pressed = b && world.service<engine::UiSystem>().press(*b);
    frames(2);
    return pressed;
  }
  bool until_shown(const std::string& path, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !shows(path); ++i) frames(1);
    return shows(path);
  }
  std::string text(const std::string& path) {
    engine::Object* o = find(path);
    auto* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
};

TEST_F(TableProbe, EachCharacterAndLevelOfTheTablesIsInTheShopTheSelectionAndTheHouse) {
  const Character& fourth = kCharacters.back();
  world.settings().set_int("TotalScore", fourth.price + 100);

  // The shop: a pedestal, a body and a camera pose per character; browsing onto the last shows
  // its price and unlock text, and buying it stores its owned key.
  world.load_scene_now("InAppPurchase");
  frames(2);
  auto* shop = world.find_object_of_type<gameplay>();
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->bikes.size(), kCharacters.size());
  for (std::size_t i = 0; i < kCharacters.size(); ++i) {
    SCOPED_TRACE(kCharacters[i].name);
    ASSERT_TRUE(shop->bikes[i]);
    EXPECT_EQ(shop->bikes[i]->name(), kCharacters[i].name);
    EXPECT_NE(find("pedestal" + std::to_string(i + 1)), nullptr);
  }
  for (int i = 1; i < kCharacterCount; ++i) ASSERT_TRUE(tap("next"));
  EXPECT_EQ(shop->count(), kCharacterCount - 1);
  EXPECT_TRUE(shop->bikes.back()->active_self());
  EXPECT_EQ(text("carprice"), "3,000");
  EXPECT_EQ(text("Unlocktext"), fourth.unlock_text);
  tap("next");
  EXPECT_EQ(shop->count(), kCharacterCount - 1) << "no item after the last";
  ASSERT_TRUE(tap("buy"));
  ASSERT_TRUE(tap("BUYCAR"));
  EXPECT_EQ(world.settings().get_int(fourth.owned->name), 1);
  EXPECT_EQ(shop->purchasedcar3, 1);
  EXPECT_EQ(world.settings().get_int("TotalScore"), 100);

  // The level selection: a button per level with its entry's icon, the feed's icon after them,
  // and the new level open to a player who has won the one before it.
  world.settings().set_int("SavedQuest", kLevelCount - 1);
  ASSERT_TRUE(tap("play"));
  ASSERT_TRUE(until_shown("container/Level" + std::to_string(kLevelCount), 2));
  auto* selection = world.find_object_of_type<CLManager>();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->totalLevels, kLevelCount);
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE(n);
    engine::Object* button = find("container/Level" + std::to_string(n));
    ASSERT_NE(button, nullptr);
    auto* image = button->get_component<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->picture, content::house::level_table()[static_cast<std::size_t>(n - 1)].icon);
  }
  EXPECT_EQ(find("container/Level" + std::to_string(kLevelCount + 1)), nullptr);
  EXPECT_NE(find("FeedNative"), nullptr);

  // On the desktop and on both phone sizes every tile, and the feed's slot after them (its
  // picture comes later: as big as a tile here), lies on the screen, over no other and under
  // neither Back nor Shop.
  auto& ui = world.service<engine::UiSystem>();
  for (glm::vec2 screen : {glm::vec2{1280, 720}, {568, 320}, {844, 390}}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    ui.emulate_screen(screen);
    frames(1);
    std::vector<engine::UiRect> placed;
    for (const char* other : {"CLManager/Back", "CLManager/MainMenu"})
      placed.push_back(ui.placed(*find(other)->get_component<engine::Button>()));
    for (int n = 1; n <= kLevelCount; ++n) {
      const engine::UiRect r =
          ui.placed(*find("container/Level" + std::to_string(n))->get_component<engine::Button>());
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 1 && r.y + r.h <= 1) << n;
      for (const engine::UiRect& o : placed) EXPECT_FALSE(r.overlaps(o)) << n;
      placed.push_back(r);
    }
    const engine::UiRect tile = placed.back();
    engine::UiRect slot = ui.placed(*find("CLManager/FeedNative")->get_component<engine::Button>());
    slot.w = tile.w;
    slot.h = tile.h;
    EXPECT_TRUE(slot.x >= 0 && slot.y >= 0 && slot.x + slot.w <= 1 && slot.y + slot.h <= 1);
    for (const engine::UiRect& o : placed) EXPECT_FALSE(slot.overlaps(o));
  }
  ui.emulate_screen({1280, 720});

  // The house: the new level set up for the new character, which alone is live with its
  // controls and its camera.
  ASSERT_TRUE(tap("Level" + std::to_string(kLevelCount)));
  EXPECT_EQ(world.settings().get_int("Level"), kLevelCount - 1);
  ASSERT_TRUE(until_shown("start", 20));
  EXPECT_EQ(ProcessState::of(world).LevelState.CurrentLevel, kLevelCount);
  EXPECT_EQ(text("start/m_StartText"), "Find the book again!");
  auto* catalogue = world.find_object_of_type<LevelManager>();
  ASSERT_NE(catalogue, nullptr);
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE(n);
    const LevelManager::Level* level = LevelManager::level(n);
    ASSERT_NE(level, nullptr);
    for (auto [field, name] : {std::pair{level->playerPosition, level->playerPositionName},
                               {level->Objects, level->ObjectsName},
                               {level->Specifics, level->SpecificsName}}) {
      ASSERT_TRUE(catalogue->*field) << name;
      EXPECT_EQ((catalogue->*field)->name(), name);
    }
  }
  EXPECT_TRUE(shows("LevelManager/m_l" + std::to_string(kLevelCount) + "Objects/BookZone18"));
  EXPECT_EQ(LevelManager::level(kLevelCount + 1), nullptr);

  auto* choice = world.find_object_of_type<inAppPurchaseController>();
  ASSERT_NE(choice, nullptr);
  ASSERT_TRUE(choice->CurrentChoice);
  EXPECT_EQ(choice->CurrentChoice->name(), fourth.name);
  for (int i = 0; i < kCharacterCount; ++i) {
    const content::house::CharacterLooks& looks = content::house::character_looks(i);
    SCOPED_TRACE(looks.controls);
    const bool chosen = i == kCharacterCount - 1;
    EXPECT_EQ(shows(kCharacters[static_cast<std::size_t>(i)].name), chosen);
    EXPECT_EQ(shows(std::string("m_CFPP/") + looks.controls), chosen);
    EXPECT_EQ(shows(std::string("CollisionCameras/") + looks.camera), chosen);
    EXPECT_NE(find(std::string("m_CFPP/") + looks.controls + "/m_PickUpButton"), nullptr);
  }
}

}  // namespace
