#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/collider.h"
#include "engine/rigid_body.h"
#include "story/house_fixture.h"

using story_testing::HouseFixture;
using story_testing::n_name;

namespace {

class Catalogue : public HouseFixture {
 protected:
  // Looks only at the roots of MainScene, so a burst parented to another object would not be
  // counted. One already marked for destruction is left out even if it is still in the list.
  std::vector<engine::Object*> bursts() {
    std::vector<engine::Object*> out;
    for (auto& root : world.find_loaded_scene("MainScene")->roots())
      if (root->name() == "SuccessParticles" && !root->destroying()) out.push_back(root.get());
    return out;
  }
};

// Each level as a player meets it: where the character stands, what switches on, what the start
// panel and the instruction panel say, and what the item actions will find.
TEST_F(Catalogue, EveryLevelPlacesTheCharacterSwitchesItsGroupsOnAndWritesItsTexts) {
  struct Case {
    int level;
    const char* start;
    const char* instruction;
  };
  const std::vector<Case> cases = {
      {1, "Find and get a book from book shelf!", "book shelf is in lounge, look for book there!"},
      {2, "Help your sister with cooking something!",
       "Take pan from shelf, put it on Oven and Cook something great!"},
      {3, "Your Pet is hungry, bring him some food from kitchen!",
       "Go to Kitchen, there will a bowl with dog food, bring it to dog!"},
      {4, "Your neighbour needs a knife, take it from kitchen and give it to her at door!",
       "Your neighbour needs a knife, take it from kitchen and give it to her at house door!"},
      {5, "Your oven is on fire, find Fire Extinguisher and put out fire!",
       "Find a Fire Extinguisher from corridor to lawn, take it and put out fire!"},
      {6, "Outdoor clothes are getting dirty, take them to washer and wash them!",
       "Get cover cloth of table in lawn, bring it to washer and wash it!"},
      {7, "Cook pasta for your nephew and niece!",
       "Go to kitchen, take pan from shelf, put it on Oven and Cook something great!"},
      {8, "Your nephew and niece are hungry, bring them some food from kitchen!",
       "Go to Kitchen, find food there and bring it to kids!"},
      {9, "Your neighbour needs some cheese, take it from kitchen and give it to her!",
       "Your neighbour needs some cheese, take it from kitchen and give it to her!"},
      {10, "Go and Play Football", "Go and Play Football!"},
      {11, "Your Cat is on the Tree go and bring her Back!",
       "Your Cat is on the Tree go and bring her back!"},
      {12, "help your niece and nephew in making snowman!",
       "help your niece and nephew in making snowman!"},
      {13, "Your Pet is hungry, bring him some food from kitchen!",
       "Your Pet is hungry, bring him some food from kitchen!!"},
      {14, "Bring Cake and Decorate Your Room for Christmas!",
       "Bring Cake and Decorate Your Room for Christmas!"},
      {15, "Your Niece got locked in room, Bring key from outside and Unlock Her!",
       "Your Niece got locked in room, Bring key from outside and Unlock Her!"},
      {16, "Your friend have lost her Diamond, take it from kitchen and give it to her!",
       "Your friend have lost her Diamond, take it from kitchen and give it to her!"},
      {17, "Snowman is melting Go and Bring Umbrella on Him!",
       "Snowman is melting Go and Bring Umbrella on Him!"},
  };
  ASSERT_EQ(cases.size(), static_cast<std::size_t>(kLevelCount));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    engine::Object* character = nullptr;
    start_level(c.level);
    character = catalogue().ground_player();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->position(), story_testing::start_point_of(c.level));
    EXPECT_EQ(ProcessState::of(world).LevelState.CurrentLevel, c.level);
    EXPECT_EQ(text("start/m_StartText").text, c.start);
    EXPECT_EQ(text("m_InsPanel/m_InsText").text, c.instruction);
    for (int other = 1; other <= kLevelCount; ++other) {
      EXPECT_EQ(active(n_name("LevelManager/L", other, "Objects")), other == c.level) << other;
      EXPECT_EQ(active(n_name("LevelManager/L", other, "Specifics")), other == c.level) << other;
    }
    engine::Object& specifics = obj(n_name("LevelManager/L", c.level, "Specifics"));
    EXPECT_EQ(catalogue().getLevelSpecifics(), c.level == 1 ? nullptr : &specifics);
    EXPECT_EQ(active("TableCover"), c.level != 6);
    EXPECT_EQ(catalogue().getFire(), nullptr);
  }
}

TEST_F(Catalogue, TriggeredMovesTheGuidanceOnForLevelsTwoToTen) {
  for (int level = 1; level <= kLevelCount; ++level) {
    SCOPED_TRACE(level);
    start_level(level);
    const std::string group = n_name("LevelManager/L", level, "Specifics");
    catalogue().Triggered();
    catalogue().Triggered();  // again: nothing further changes
    const bool staged = level >= 2 && level <= 10;
    EXPECT_EQ(active(group + "/Stage1"), !staged);
    EXPECT_EQ(active(group + "/Stage2"), staged);
    EXPECT_EQ(active(group + "/Stage2/DeliverMarker"), staged);
    if (level == 5 || level == 10) {
      EXPECT_EQ(catalogue().getFire(), &obj(group + "/Stage2/Fire"));
    } else {
      EXPECT_EQ(catalogue().getFire(), nullptr);
    }
  }
}

TEST_F(Catalogue, TriggeredUsesTheLevelsOwnGroupEvenWhenAnotherWasRecorded) {
  start_level(3);
  // Level 3 is already set up when the number changes, so this shows that Triggered goes by
  // CurrentLevel at the moment of the call and not by the level that was started.
  ProcessState::of(world).LevelState.CurrentLevel = 4;  // as an item action might see it mid-level
  catalogue().Triggered();
  // L4Specifics is itself off while level 3 is set up, so the stages' own flags are read here.
  EXPECT_FALSE(obj("LevelManager/L4Specifics/Stage1").active_self());
  EXPECT_TRUE(obj("LevelManager/L4Specifics/Stage2").active_self());
  EXPECT_TRUE(active("LevelManager/L3Specifics/Stage1"));
}

TEST_F(Catalogue, AStageGroupWithoutItsChildrenIsReportedAndLeftAlone) {
  start_level(5);
  engine::Object& fire = obj("LevelManager/L5Specifics/Stage2/Fire");
  world.destroy(fire);
  // Gives the destroyed object a frame to leave the scene before the catalogue looks for it.
  frames(1);
  catalogue().Triggered();
  // With the fire gone the move is refused as a whole: Stage1 stays on and the reason is logged,
  // so the player is not left with half a switch.
  EXPECT_TRUE(active("LevelManager/L5Specifics/Stage1"));
  EXPECT_EQ(catalogue().getFire(), nullptr);
  EXPECT_TRUE(world.log().contains("LevelManager: level 5 has no second stage to move to"));
}

TEST_F(Catalogue, TheSuccessSequenceQuietensTheSceneAndRaisesTheFlagThreeSecondsLater) {
  start_level(3);
  run_opening();
  gm().startok();
  obj("Character").get_component<engine::Animator>()->play("Walk");
  obj("Character").get_component<engine::Animator>()->set_float("Vertical", 1);
  catalogue().TriggerSuccess();
  EXPECT_FALSE(ProcessState::of(world).LevelState.isArrowNeeded());
  auto* animator = obj("Character").get_component<engine::Animator>();
  EXPECT_TRUE(animator->is_in_state(0, "LastIdle"));
  EXPECT_EQ(animator->get_float("Vertical"), 0.0f);
  EXPECT_FALSE(active("m_CFPP"));
  EXPECT_FALSE(active("m_SecondaryHud"));
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_EQ(bursts()[0]->position(), story_testing::start_point_of(3) + glm::vec3(0, 0, -0.3f));
  EXPECT_NE(bursts()[0]->get_component<engine::ParticleEffect>(), nullptr);
  EXPECT_FLOAT_EQ(obj("m_GameManager").get_component<engine::AudioSource>()->volume, 0.2f);
  auto plays = world.service<engine::Audio>().mixer().plays();
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(plays.back().clip, "SuccessAudio");
  EXPECT_EQ(plays.back().source, "LevelManager");
  EXPECT_FLOAT_EQ(plays.back().volume, 1.0f);
  run_for(2.95);
  EXPECT_FALSE(ProcessState::of(world).LevelState.level);
  run_for(0.1);
  EXPECT_EQ(stored("Level"), 3);  // raised and handled within those frames
}

TEST_F(Catalogue, TwoSuccessesASecondApartGiveTwoBurstsAndSoundsAndOneCompletion) {
  start_level(4);
  run_opening();
  gm().startok();
  // Watch the flag itself, for the moments it goes up: the game manager takes it down again.
  std::vector<double> raised_at;
  const double t0 = world.time().time;
  bool was_up = false;
  catalogue().TriggerSuccess();
  for (int i = 0; i < 60 * 5; ++i) {
    if (i == 60) catalogue().TriggerSuccess();
    frames(1);
    if (ProcessState::of(world).LevelState.level && !was_up)
      raised_at.push_back(world.time().time - t0);
    was_up = ProcessState::of(world).LevelState.level;
  }
  ASSERT_EQ(raised_at.size(), 2u);
  EXPECT_NEAR(raised_at[0], 3.0, 0.05);
  EXPECT_NEAR(raised_at[1], 4.0, 0.05);
  EXPECT_EQ(bursts().size(), 2u);
  EXPECT_EQ(count_played("SuccessAudio"), 2);
  EXPECT_EQ(stored("Level"), 4);
  EXPECT_EQ(stored("TotalScore"), 500);
}

TEST_F(Catalogue, LevelEndZonesGetTheSameSequenceThroughSuccess) {
  start_level(8);
  catalogue().Success();
  run_for(3.05);
  EXPECT_EQ(stored("Level"), 8);
}

TEST_F(Catalogue, ABallRollingIntoTheCataloguesVolumeWinsTheLevel) {
  start_level(10);
  engine::Object& zone = obj("LevelManager");
  zone.add_component<engine::BoxCollider>(glm::vec3(2, 2, 2)).set_trigger(true);
  // Sends a body from z -4 along z at 4 units a second with gravity off, so it is at the origin
  // after one second.
  auto roll_in = [&](const char* name, const char* tag) {
    engine::Object& body = world.create_object(name);
    body.set_tag(tag);
    body.set_position({0, 0, -4});
    body.add_component<engine::SphereCollider>(0.2f);
    auto& rb = body.add_component<engine::RigidBody>();
    rb.set_use_gravity(false);
    rb.set_velocity({0, 0, 4});
  };
  roll_in("Helper", "Player");  // anything but the ball does nothing
  // After two seconds the body is at z 4, so it has crossed the volume completely without starting
  // the sequence.
  run_for(2);
  EXPECT_FALSE(catalogue().success_started());
  roll_in("Football", "ball");
  run_for(1.2);
  ASSERT_TRUE(catalogue().success_started());
  run_for(3.0);
  EXPECT_EQ(stored("Level"), 10);
}

TEST_F(Catalogue, FailWindowHidesTheTouchControlsAndAsksTheGameManager) {
  start_level(2);
  catalogue().failwindow();
  EXPECT_FALSE(active("m_CFPP"));
  EXPECT_TRUE(gm().isfailed);
  frames(1);
  EXPECT_FALSE(gm().isfailed);  // taken by the per-frame check
}

TEST_F(Catalogue, TutorialFreezesTheGame) {
  start_level(2);
  catalogue().Tutorial();
  EXPECT_EQ(world.time_scale(), 0.0);
  EXPECT_FALSE(active("m_CFPP"));
  // Unlike the success sequence, which hides both, the tutorial leaves the secondary HUD showing.
  EXPECT_TRUE(active("m_SecondaryHud"));
}

TEST_F(Catalogue, WithoutACharacterTheLevelIsStillSetUpButNobodyIsPlaced) {
  // The argument counts from zero, so 1 visits level 2, as the checks below expect.
  visit(1);
  obj("m_GameManager").get_component<inAppPurchaseController>()->CurrentChoice = nullptr;
  // Created hooks have run; the catalogue takes its character only when it starts.
  frames(1);
  EXPECT_EQ(catalogue().ground_player(), nullptr);
  EXPECT_TRUE(active("LevelManager/L2Objects"));
  EXPECT_TRUE(world.log().contains("LevelManager: cannot place the player for level 2"));
  catalogue().TriggerSuccess();  // no burst to place, no crash
  run_for(3.1);
  // The missing character costs only the burst; the delayed completion still runs and is stored.
  EXPECT_EQ(stored("Level"), 2);
}

}  // namespace
