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

// ---- Which loops a component takes part in: the hooks its class overrides, whatever they do.

// Overrides that hand on to the base version as they finish.
class Chaining : public engine::Component {
 public:
  int frames = 0, steps = 0, lates = 0;

 protected:
  void on_frame() override {
    ++frames;
    Component::on_frame();
  }
  void on_physics_step() override {
    ++steps;
    Component::on_physics_step();
  }
  void on_late_frame() override {
    ++lates;
    Component::on_late_frame();
  }
};

// Hooks the engine cannot see from outside: a final class, and overrides made private.
class Sealed final : public engine::Component {
 public:
  int frames = 0, lates = 0;

 protected:
  void on_frame() override { ++frames; }
  void on_late_frame() override { ++lates; }
};
class Private : public engine::Component {
 public:
  int frames = 0;

 private:
  void on_frame() override { ++frames; }
};
// A hook overridden by a base class of the component's class.
class ChainingChild : public Chaining {};

TEST_F(FrameOrder, EveryOverriddenHookIsCalledEveryTimeWhateverItsBodyDoes) {
  static_assert(engine::overridden_hooks<Chaining>() == engine::kEveryHook);
  static_assert(engine::overridden_hooks<ChainingChild>() == engine::kEveryHook);
  static_assert(engine::overridden_hooks<Stepper>() == engine::kEveryHook);
  static_assert(engine::overridden_hooks<engine::Component>() == 0);
  static_assert(engine::overridden_hooks<Sealed>() == engine::kEveryHook);
  static_assert(engine::overridden_hooks<Private>() == engine::kFrameHook);
  Chaining* chaining = nullptr;
  ChainingChild* child = nullptr;
  Sealed* sealed = nullptr;
  Private* hidden = nullptr;
  build([&](engine::Scene& s) {
    chaining = &s.create_object("chaining").add_component<Chaining>();
    child = &s.create_object("child").add_component<ChainingChild>();
    sealed = &s.create_object("sealed").add_component<Sealed>();
    hidden = &s.create_object("hidden").add_component<Private>();
  });
  frames(10, 0.02);  // one physics step a frame
  for (Chaining* c : {chaining, static_cast<Chaining*>(child)}) {
    EXPECT_EQ(c->frames, 10);
    EXPECT_EQ(c->steps, 10);
    EXPECT_EQ(c->lates, 10);
  }
  EXPECT_EQ(sealed->frames, 10);
  EXPECT_EQ(sealed->lates, 10);
  EXPECT_EQ(hidden->frames, 10);

  // Off and on again: it rests meanwhile and comes back to every loop.
  chaining->set_enabled(false);
  frames(3, 0.02);
  chaining->set_enabled(true);
  frames(2, 0.02);
  EXPECT_EQ(chaining->frames, 12);
  EXPECT_EQ(chaining->steps, 12);
  EXPECT_EQ(chaining->lates, 12);
}

// A component added by another's frame hook joins the loops (from its start in the next frame),
// and one destroyed meanwhile leaves them, while the others keep their places.
class Spawner : public engine::Component {
 public:
  std::vector<Chaining*> made;

 protected:
  void on_frame() override {
    if (made.size() < 3) made.push_back(&world().create_object("made").add_component<Chaining>());
  }
};

TEST_F(FrameOrder, ComponentsMadeByAHookJoinTheLoopsNextFrame) {
  Spawner* spawner = nullptr;
  Chaining* early = nullptr;
  build([&](engine::Scene& s) {
    early = &s.create_object("early").add_component<Chaining>();
    spawner = &s.create_object("spawner").add_component<Spawner>();
  });
  frames(1);
  ASSERT_EQ(spawner->made.size(), 1u);
  // It starts in the next frame, as every component made at run time does.
  EXPECT_EQ(spawner->made[0]->frames, 0);
  EXPECT_EQ(spawner->made[0]->lates, 0);
  world.destroy(early->object());
  frames(3);
  ASSERT_EQ(spawner->made.size(), 3u);
  EXPECT_EQ(spawner->made[0]->frames, 3);
  EXPECT_EQ(spawner->made[1]->frames, 2);
  EXPECT_EQ(spawner->made[2]->frames, 1);
}
