// The ambient actors and effects where the player meets them in the real house: level 16's
// friend walking up to her spot, the garden swing on its hinge, the
// turning guidance markers, and the success panel's reveal, which stops the game and shows the
// rectangle advertisement without stopping the panel's buttons.

#include <algorithm>
#include <cmath>
#include <string>

#include <gmock/gmock.h>

#include "app/scene_view.h"
#include "content/house/characters/character_controller.h"
#include "content/house/characters/characters.h"
#include "content/house/characters/walking_friend.h"
#include "content/house/main_scene.h"
#include "content/registry.h"
#include "engine/animation.h"
#include "engine/hinge_joint.h"
#include "engine/render_pose.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "house/friend_controller.h"
#include "house/sping_around.h"
#include "platform/ads/fake_ads.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "progress/characters.h"
#include "progress/process_state.h"
#include "services/ads_manager.h"
#include "story/level_manager.h"
#include "support/ad_network_fixture.h"

namespace {

namespace house = content::house;

class HouseAmbient : public testing_support::AdNetworkFixture {
 protected:
  void SetUp() override { content::register_scenes(world); }
  // The ad manager the main menu leaves behind, its SDK started, a rewarded video ready.
  void with_ads() {
    start_ad_manager();
    ads.set_ready(platform::AdFormat::Rewarded, true);
  }
  // The house with level `number` set up, its start panel open and started.
  void play(int number) {
    world.settings().set_int("Level", number - 1);
    world.load_scene_now(content::kMainScene);
    run_opening();
    ASSERT_TRUE(tap("start/startok"));
  }
  // Plays level `number` to its success panel, just opened.
  void win(int number) {
    play(number);
    catalogue().TriggerSuccess();
    for (int i = 0; i < 60 * 6 && !active("success"); ++i) frames(1);
    ASSERT_TRUE(active("success"));
  }
  engine::Object& obj(const std::string& name) {
    engine::Scene* scene = world.find_loaded_scene(content::kMainScene);
    engine::Object* o = scene ? scene->find(name) : nullptr;
    if (!o && scene) o = scene->find("HouseUI/" + name);
    if (!o && scene)
      for (auto& root : scene->roots())
        if (!o) o = root->name() == name ? root.get() : root->find_descendant(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  bool active(const std::string& name) { return obj(name).active_in_hierarchy(); }
  // A tap as a finger gives it: only if the button shows and can be pressed.
  bool tap(const std::string& name) {
    auto* b = obj(name).get_component<engine::Button>();
    return b && world.service<engine::UiSystem>().press(*b);
  }
  LevelManager& catalogue() { return *obj("LevelManager").get_component<LevelManager>(); }
  engine::Object& character() { return obj(kCharacters[0].name); }
  bool logged(const std::string& line) {
    const auto lines = world.log().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Poses the rigs as the renderer does before it draws.
  void pose() {
    app::SceneView view;
    app::gather_scene(world, 16.0f / 9.0f, static_cast<float>(kFrame), view);
  }
};

float leg_swing(engine::Object& leg) {
  return glm::degrees(glm::angle(leg.get_component<engine::RenderPose>()->rotation));
}

// ---------------------------------------------------------------------------------------------
// Level 16's friend

TEST_F(HouseAmbient, TheFriendWalksToHerSpotAndHerWalkStopsAsSheGetsThere) {
  play(16);
  engine::Object& her = obj("Friend");
  auto& animator = *her.get_component<engine::Animator>();
  auto& controller = *her.get_component<FriendController>();
  ASSERT_TRUE(controller.walking) << "still on her way when the level starts";
  EXPECT_TRUE(animator.get_bool("walk"));
  EXPECT_TRUE(animator.is_in_state(0, "WalkForward"));

  // Her legs keep pace with what carries her.
  glm::vec3 from = her.position();
  float widest = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    pose();
    widest = std::max(widest, leg_swing(*her.find("Model/LegL")));
  }
  EXPECT_NEAR(glm::distance(her.position(), from), house::kWalkSpeedOfFriend, 0.05f);
  EXPECT_GT(widest, 15.0f);

  const glm::vec3 stop = obj("m_StoppingPoint").position();
  for (int i = 0; i < 60 * 30 && controller.walking; ++i) frames(1);
  ASSERT_FALSE(controller.walking);
  EXPECT_FALSE(animator.get_bool("walk"));
  EXPECT_FALSE(controller.enabled());
  EXPECT_LT(glm::distance(her.position(), stop), 1.0f);
  // She was all but there: her walk ended with her steps, not short of her place.
  from = her.position();
  for (int i = 0; i < 120; ++i) {
    frames(1);
    pose();
  }
  EXPECT_LT(glm::distance(her.position(), from), 0.06f);
  EXPECT_TRUE(animator.is_in_state(0, "Idle"));
  EXPECT_LT(leg_swing(*her.find("Model/LegL")), 1.0f);
  EXPECT_NEAR(her.forward().z, 1.0f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// The garden swing

TEST_F(HouseAmbient, TheGardenSwingSwingsAsWideAsItsHingeAllows) {
  play(15);
  engine::Object& seat = obj("House/lawn/GardenSwing/Seat");
  auto& hinge = *seat.get_component<engine::HingeJoint>();
  ASSERT_NE(seat.get_component<spingAround>(), nullptr);
  ASSERT_TRUE(hinge.use_limits());
  // Two cycles of its limits: the widest swing while they stand at each width.
  float widest_at[6] = {};
  float limit = hinge.limits().max;
  int settled = 0;
  for (int i = 0; i < 60 * 21; ++i) {
    frames(1);
    if (hinge.limits().max != limit) {
      limit = hinge.limits().max;
      settled = 0;
    }
    const float a = std::fabs(hinge.angle());
    const int width = static_cast<int>(limit / 3 + 0.5f);
    ASSERT_GE(width, 0);
    ASSERT_LE(width, 5);
    widest_at[width] = std::max(widest_at[width], a);
    // Give a narrowing a moment to push the seat back in.
    if (++settled > 20) {
      ASSERT_LE(a, limit + 1.5f) << "frame " << i;
    }
  }
  EXPECT_LT(widest_at[0], 4.0f) << "closed, it all but stops";
  EXPECT_GT(widest_at[3], 6.0f);
  EXPECT_GT(widest_at[5], 11.0f) << "at its widest it swings well out";

  // The lawn switched off mid-swing and on again: the seat hangs straight and the hinge takes
  // its zero there, so it swings about the same rest as before and carries on stepping.
  while (std::fabs(hinge.angle()) < 5) frames(1);
  engine::Object& lawn = obj("House/lawn");
  lawn.set_active(false);
  frames(10);
  lawn.set_active(true);
  frames(1);
  EXPECT_NEAR(seat.up().y, 1.0f, 1e-5f);
  EXPECT_NEAR(hinge.angle(), 0.0f, 0.5f);
  const float before = hinge.limits().max;
  bool stepped = false;
  for (int i = 0; i < 70 && !stepped; ++i) {
    frames(1);
    stepped = hinge.limits().max != before;
  }
  EXPECT_TRUE(stepped);
}

// ---------------------------------------------------------------------------------------------
// The guidance markers

TEST_F(HouseAmbient, TheMarkerArrowSpinsPointingDownWithASparkCirclingIt) {
  play(15);
  engine::Object* found = obj("LevelManager/m_l15Specifics").find_descendant("arrow");
  ASSERT_NE(found, nullptr);
  engine::Object& arrow = *found;
  engine::Object& spark = *arrow.find("spark");
  const glm::vec3 centre = arrow.position();
  auto bearing = [&] {
    const glm::vec3 d = spark.position() - centre;
    return glm::degrees(std::atan2(d.x, d.z));
  };
  const float radius = glm::distance(spark.position(), centre);
  const glm::vec3 facing = arrow.right();
  const float from = bearing();
  frames(30);
  // Half a second at 100 degrees a second, tip down all the while.
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(facing, arrow.right()))), 50.0f, 0.5f);
  EXPECT_NEAR(arrow.up().y, -1.0f, 1e-4f);
  // The spark goes round with the arrow and 3 degrees a frame more: 140 degrees.
  EXPECT_NEAR(glm::distance(spark.position(), centre), radius, 1e-3f);
  EXPECT_GT(radius, 0.3f);
  EXPECT_NEAR(std::fmod(bearing() - from + 720.0f, 360.0f), 140.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// The success panel's reveal

TEST_F(HouseAmbient, TheStarsComeInOneAfterAnotherOnATurningShineThenTheGameStops) {
  with_ads();
  win(2);
  const double opened = world.time().time;
  ads.calls.clear();
  EXPECT_TRUE(active("success/star1"));
  EXPECT_FALSE(active("success/star2"));
  EXPECT_FALSE(active("success/star3"));
  EXPECT_TRUE(active("success/StarsOff"));
  EXPECT_FALSE(active("success/MC_On"));
  // Each star's entrance, when it ends, brings the next one; the shine turns behind them.
  const float shine_from = obj("success/shine").euler_angles().z;
  double second = 0, third = 0;
  while (world.time_scale() > 0 && world.time().time < opened + 5) {
    frames(1);
    if (!second && active("success/star2")) second = world.time().time;
    if (!third && active("success/star3")) third = world.time().time;
    if (world.time_scale() > 0) {
      EXPECT_TRUE(active("success/StarsOff"));
    }
  }
  ASSERT_GT(second, 0);
  ASSERT_GT(third, 0);
  EXPECT_NEAR(second - opened, 0.35, 0.04);
  EXPECT_NEAR(third - second, 0.35, 0.04);
  EXPECT_NE(obj("success/shine").euler_angles().z, shine_from);

  // 1.9 s after the panel opened, and not before: the empty slots go, the coins come, the game
  // stops and the rectangle shows.
  EXPECT_NEAR(world.time().time - opened, 1.9, 2.5 / 60);
  EXPECT_EQ(world.time_scale(), 0.0);
  EXPECT_FALSE(active("success/StarsOff"));
  EXPECT_TRUE(active("success/MC_On"));
  EXPECT_TRUE(logged("ShowNative"));
  EXPECT_THAT(ads.calls, testing::ElementsAre("show_mrec ENTER_MREC_AD_UNIT_ID_HERE"));
  // Standing still, the shine stands too.
  const float shine_now = obj("success/shine").euler_angles().z;
  run_for(1);
  EXPECT_EQ(obj("success/shine").euler_angles().z, shine_now);
}

// The game stands still once the reveal is over; every button of the panel still does its part.
TEST_F(HouseAmbient, TheSuccessPanelsWaysOutWorkOnceTheGameHasStopped) {
  for (const char* button : {"success/nextLevel", "success/MainMenu"}) {
    SCOPED_TRACE(button);
    win(4);
    run_for(2);
    ASSERT_EQ(world.time_scale(), 0.0);
    ASSERT_TRUE(tap(button));
    run_for(0.5);
    EXPECT_NE(world.find_loaded_scene(std::string(button) == "success/nextLevel" ? "CrazyLevelScene"
                                                                                 : "MainMenu"),
              nullptr);
    EXPECT_EQ(world.find_loaded_scene(content::kMainScene), nullptr);
  }
  // The replay plays the same level again, with its time running.
  win(5);
  run_for(2);
  ASSERT_EQ(world.time_scale(), 0.0);
  ASSERT_TRUE(tap("success/SuccessRestart"));
  run_for(1);
  EXPECT_EQ(ProcessState::of(world).LevelState.CurrentLevel, 5);
  EXPECT_FALSE(active("success"));
  EXPECT_EQ(world.time_scale(), 1.0);
}

TEST_F(HouseAmbient, TheDoubledRewardPaysOnceTheGameHasStopped) {
  with_ads();
  win(6);
  run_for(2);
  ASSERT_EQ(world.time_scale(), 0.0);
  ASSERT_TRUE(ads.mrec_shown());
  const int coins = world.settings().get_int("TotalScore");
  ASSERT_TRUE(tap("success/Doublereward"));
  EXPECT_EQ(ads.shows(platform::AdFormat::Rewarded), 1);
  EXPECT_FALSE(ads.mrec_shown());
  ads.fire(platform::AdFormat::Rewarded, platform::AdEvent::RewardReceived);
  frames(1);
  EXPECT_EQ(world.settings().get_int("TotalScore"), coins + 500);
  ASSERT_TRUE(active("OkPanell"));
  ASSERT_TRUE(tap("success/OkPanell/okdone"));
  EXPECT_EQ(world.time_scale(), 1.0);
  EXPECT_TRUE(tap("success/nextLevel"));
}

}  // namespace
