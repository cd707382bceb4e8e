/*
 * Checks the camera flight that opens a quest, on a scene of four actor/start pairs built afresh
 * for each test. The fixture keeps a pointer to the manager on the camera; the tests start a
 * flight, let simulated time run and read the camera's position and active flag between steps.
 */
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/render.h"
#include "story/cutscene_manager.h"
#include "support/world_fixture.h"

namespace {

class Cutscene : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    build([&](engine::Scene& s) {
      engine::Object& cam = s.create_object("CutsceneCam");
      cam.add_component<engine::Camera>();
      manager = &cam.add_component<CutsceneManager>();
      manager->speed = 2.0f;
      for (int n = 1; n <= 4; ++n) {
        engine::Object& from = s.create_object("From" + std::to_string(n));
        from.set_position({0, 3, -20.0f * n});
        engine::Object& actor = s.create_object("Actor" + std::to_string(n));
        actor.set_position({0, 3, -20.0f * n + 12.0f});
        manager->scene.push_back({&actor, &from});
      }
      // The camera starts switched off, so a camera seen active was turned on by StartCutscene().
      cam.set_active(false);
    });
  }
  engine::Object& cam() { return manager->object(); }
  CutsceneManager* manager = nullptr;
};

TEST_F(Cutscene, FliesTheQuestsEntryThenHoldsAndSwitchesOff) {
  manager->StartCutscene(3, 4.0f);
  EXPECT_TRUE(cam().active_self());
  EXPECT_EQ(manager->questNo, 3);
  // Quest 3 is the third pair pushed, so the flight starts at z = -20 * 3 = -60.
  EXPECT_EQ(cam().position(), glm::vec3(0, 3, -60));
  EXPECT_TRUE(manager->started);

  run_for(3.4);
  EXPECT_TRUE(manager->started);
  run_for(0.15);  // 3.55 s
  EXPECT_FALSE(manager->started);
  // 3.5 s at 2 units a second, straight at the actor 12 units away.
  const glm::vec3 stopped = cam().position();
  // 0.1 units is 0.05 s of flight, which leaves room for a stop that falls on a frame boundary.
  EXPECT_NEAR(stopped.z, -60 + 7.0f, 0.1f);
  EXPECT_NEAR(stopped.x, 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(cam().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);

  run_for(0.9);  // 4.45 s: holding still
  EXPECT_TRUE(cam().active_self());
  EXPECT_EQ(cam().position(), stopped);
  run_for(0.1);
  EXPECT_FALSE(cam().active_self());
}

TEST_F(Cutscene, StandsStillWhileTimeIsFrozen) {
  manager->StartCutscene(1, 4.0f);
  world.set_time_scale(0);
  run_for(10);
  EXPECT_EQ(cam().position(), glm::vec3(0, 3, -20));
  EXPECT_TRUE(cam().active_self());
}

TEST_F(Cutscene, AQuestWithoutAnEntryShowsNothing) {
  // Four pairs make 1 to 4 the valid quests; these lie just below, just above and further below.
  for (int quest : {0, 5, -2}) {
    manager->StartCutscene(quest, 4.0f);
    EXPECT_FALSE(cam().active_self()) << quest;
  }
  EXPECT_TRUE(world.log().contains("Cutscene: no opening for quest 5"));
}

}  // namespace
