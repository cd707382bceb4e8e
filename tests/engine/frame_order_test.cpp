#include <gmock/gmock.h>

#include "support/world_fixture.h"

using testing::ElementsAre;

namespace {

std::vector<std::string>* g_journal = nullptr;

class Stepper : public engine::Component {
 protected:
  void on_start() override {
    register_method("late_call", [] { g_journal->push_back("delayed"); });
    invoke("late_call", 0.0);
    start_routine(tick());
  }
  void on_physics_step() override { g_journal->push_back("physics"); }
  void on_frame() override { g_journal->push_back("frame"); }
  void on_late_frame() override { g_journal->push_back("late"); }
  void on_destroy() override { g_journal->push_back("destroy"); }

 private:
  engine::Routine tick() {
    for (;;) {
      co_await engine::next_frame();
      g_journal->push_back("routine");
    }
  }
};

class Animator : public engine::Service {
 public:
  using Service::Service;
  void on_physics_step(double) override { g_journal->push_back("physics-world"); }
  void on_animate(double) override { g_journal->push_back("animate"); }
};

class FrameOrder : public testing_support::WorldFixture {
 protected:
  void SetUp() override { g_journal = &journal; }
  void TearDown() override { g_journal = nullptr; }
};

TEST_F(FrameOrder, StepsOfOneFrameRunInTheirOrder) {
  world.service<Animator>();
  Stepper* s = nullptr;
  build([&](engine::Scene& sc) { s = &sc.create_object("S").add_component<Stepper>(); });
  world.frame(0.02);  // start, one physics step, and the delayed call due at once
  journal.clear();
  world.main_queue().post([&] { journal.push_back("input"); });
  world.draw_hook = [&] { journal.push_back("draw"); };
  world.update(0.02);
  world.destroy(s->object());
  world.draw_hook();
  world.end_frame();
  EXPECT_THAT(journal, ElementsAre("input", "physics", "physics-world", "frame", "routine",
                                   "animate", "late", "draw", "destroy"));
}

TEST_F(FrameOrder, PhysicsStepsFollowScaledTimeInFixedSteps) {
  int steps = 0;
  class Counter : public engine::Component {
   public:
    explicit Counter(int& n) : n_(&n) {}
    void on_physics_step() override { ++*n_; }
    int* n_;
  };
  build([&](engine::Scene& sc) { sc.create_object("C").add_component<Counter>(steps); });
  frames(60);  // one second at 1/60 s
  EXPECT_EQ(steps, 50);
  world.set_time_scale(0);
  frames(60);
  EXPECT_EQ(steps, 50);
  world.set_time_scale(1);
  world.frame(1.0);  // a long hitch is capped at 8 steps
  EXPECT_EQ(steps, 58);
  world.frame(0.02);
  EXPECT_EQ(steps, 59);
}

}  // namespace
