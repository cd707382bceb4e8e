// The fetch-and-deliver levels in the real house: what the item actions need of the scene, for
// levels 1 to 9 and every character. Playing them is the driver's (tests/e2e/solve_levels_1_to_9).

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/house/characters/characters.h"
#include "content/house/main_scene.h"
#include "content/registry.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "player/pick_item.h"
#include "player/player_movement.h"
#include "story/level_manager.h"
#include "support/world_fixture.h"

namespace {

using engine::Object;

// Loads the real main scene for one level at a time and checks how its pick-up zones, items and
// characters are tied together. A test calls set_up first: it finds the loaded scene and its
// LevelManager, and the two helpers dereference that manager. They go through the level table to
// the level's two object groups and gather the zones below them. Calling set_up again points both
// fields at the newly loaded scene, so one test can go through several levels.
class HouseItems : public testing_support::WorldFixture {
 protected:
  void SetUp() override { content::register_scenes(world); }

  void set_up(int level) {
    // The setting counts from zero, so level 3 is stored as 2. It is written before the load so
    // that the scene comes up as that level.
    world.settings().set_int("Level", level - 1);
    world.load_scene_now(content::kMainScene);
    frames(1);
    house = world.find_loaded_scene(content::kMainScene);
    ASSERT_NE(house, nullptr);
    catalogue = house->find("LevelManager")->get_component<LevelManager>();
    ASSERT_NE(catalogue, nullptr);
  }
  Object& group(int level, bool specifics) {
    // The table holds pointers to LevelManager members, not objects, so ->* on the catalogue picks
    // the object belonging to the scene loaded now.
    const LevelManager::Level& l = *LevelManager::level(level);
    return *(catalogue->*(specifics ? l.Specifics : l.Objects));
  }
  std::vector<pickItem*> zones(int level) {
    std::vector<pickItem*> out;
    for (bool specifics : {false, true})
      group(level, specifics).get_components_in_children(out, true);
    return out;
  }

  engine::Scene* house = nullptr;
  LevelManager* catalogue = nullptr;
};

TEST_F(HouseItems, EveryZoneAndItemOfLevelsOneToNineHasWhatTheItemActionsNeed) {
  const std::set<std::string> known = {"Book1", "book",   "Pan",        "Bowl",
                                       "knife", "fireex", "dirtycloth", "cheese"};
  for (int level = 1; level <= 9; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    set_up(level);
    int pick_ups = 0, places = 0;
    for (pickItem* z : zones(level)) {
      SCOPED_TRACE(z->object().name());
      ASSERT_EQ(z->pickup.size(), kCharacters.size());
      for (int i = 0; i < kCharacterCount; ++i) {
        auto* pm = house->find(::character(i)->name)->get_component<PlayerMovement>();
        ASSERT_TRUE(z->pickup[static_cast<std::size_t>(i)]);
        EXPECT_EQ(&z->pickup[static_cast<std::size_t>(i)]->object(), pm->m_PickUpButton.get());
      }
      EXPECT_NE(z->object().child(0), nullptr) << "its target";
      if (z->pickupItem) {
        ++pick_ups;
        Object* item = z->item.get();
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(known.count(item->name())) << item->name() << " would be carried unseen";
        EXPECT_TRUE(item->active_in_hierarchy());
        if (level != 1 && level != 6) {
          EXPECT_NE(item->child(0), nullptr) << "its marker";
        }
        if (item->name() == "Pan") {
          Object* dish = item->child(1) ? item->child(1)->child(0) : nullptr;
          ASSERT_NE(dish, nullptr);
          EXPECT_FALSE(dish->active_self());
        }
      } else {
        ++places;
        // Where the item goes (or the spray aims) wakes with the second stage: nothing to put
        // down or spray before the item is in hand.
        EXPECT_EQ(z->object().parent(), group(level, true).child(1));
        EXPECT_FALSE(z->object().active_in_hierarchy());
      }
    }
    EXPECT_EQ(pick_ups, 1);
    EXPECT_EQ(places, level == 1 ? 0 : 1);
  }
}

TEST_F(HouseItems, EachCharacterStartsEmptyHandedAndReportsToTheCatalogue) {
  set_up(3);
  for (const Character& entry : kCharacters) {
    const char* name = entry.name;
    SCOPED_TRACE(name);
    auto* pm = house->find(name)->get_component<PlayerMovement>();
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->levelManager.get(), catalogue);
    for (Object* copy : {pm->m_Book.get(), pm->m_Pan.get(), pm->m_Bowl.get(), pm->m_Knife.get(),
                         pm->m_FireEx.get(), pm->m_Cloth.get(), pm->m_Cheese.get()}) {
      ASSERT_NE(copy, nullptr);
      EXPECT_FALSE(copy->active_self()) << copy->name();
    }
  }
}

TEST_F(HouseItems, TheWashingAndFireLevelsHaveThePartsTheySwitch) {
  set_up(6);
  Object& washing = group(6, true);
  // Children up to index 4 are read below, hence at least five.
  ASSERT_GE(washing.child_count(), 5u);
  Object* stage = washing.child(1);
  ASSERT_GE(stage->child_count(), 2u);
  ASSERT_NE(stage->child(0)->child(0), nullptr);
  EXPECT_FALSE(stage->child(1)->active_self()) << "the washer runs only once the cloth is in";
  EXPECT_FALSE(washing.child(3)->active_self());
  EXPECT_TRUE(washing.child(4)->active_self());
  ASSERT_TRUE(catalogue->m_l6tableCover);
  EXPECT_FALSE(catalogue->m_l6tableCover->active_in_hierarchy()) << "the dirty cloth lies there";

  // This loads the scene anew, so the level 6 references above are not used past this point.
  set_up(5);
  // The oven burns from the start; the fire the spray puts out takes over once the extinguisher
  // is in hand.
  EXPECT_TRUE(group(5, true).find("Stage1/Fire")->active_in_hierarchy());
  EXPECT_NE(group(5, true).find("Stage2/Fire"), nullptr);
}

}  // namespace
