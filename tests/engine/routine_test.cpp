#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "support/world_fixture.h"

using testing::ElementsAre;

namespace {

class Host : public engine::Component {
 public:
  std::vector<std::string> journal;
  engine::Routine scaled(double s) {
    co_await engine::wait_seconds(s);
    journal.push_back("scaled");
  }
  engine::Routine real(double s) {
    co_await engine::wait_real_seconds(s);
    journal.push_back("real");
  }
  // The tag is taken by value so that it lives in the coroutine frame; a reference to the caller's
  // temporary would dangle after the first suspension.
  engine::Routine forever(std::string tag) {
    // The loop has no exit, so this destructor runs only when the suspended frame is destroyed.
    // The "cleaned" entry is therefore proof of destruction, not merely of a routine that is no
    // longer resumed. It writes through a pointer, so the journal must still exist at that moment.
    struct Guard {
      std::vector<std::string>* j;
      std::string t;
      ~Guard() { j->push_back(t + " cleaned"); }
    } guard{&journal, tag};
    for (int i = 0;; ++i) {
      journal.push_back(tag + " " + std::to_string(i));
      co_await engine::next_frame();
    }
  }
  engine::Routine inner() {
    journal.push_back("inner begins");
    co_await engine::wait_seconds(0.5);
    journal.push_back("inner ends");
  }
  engine::Routine outer() {
    journal.push_back("outer begins");
    // Suspends outer until inner has run to its end, including inner's own half-second wait.
    co_await inner();
    journal.push_back("outer ends");
  }
  engine::Routine switch_self_off() {
    // Waiting first moves the switch-off into a later frame, so the routine deactivates its object
    // while being resumed by the world, not inside start_routine.
    co_await engine::next_frame();
    object().set_active(false);
    journal.push_back("after switching off");  // runs on to the next wait, then never again
    co_await engine::next_frame();
    journal.push_back("never");
  }
};

class Routines : public testing_support::WorldFixture {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    build([&](engine::Scene& s) { host = &s.create_object("H").add_component<Host>(); });
  }
};

TEST_F(Routines, ScaledWaitsStandStillAtTimeScaleZeroWhileRealWaitsRun) {
  host->start_routine(host->scaled(1.0));
  host->start_routine(host->real(1.0));
  world.set_time_scale(0);
  run_for(2.0);
  EXPECT_THAT(host->journal, ElementsAre("real"));
  world.set_time_scale(1);
  // Scaled time has advanced only 0.9 of the 1.0 second here, since the two frozen seconds count
  // for nothing; the next 0.2 brings it to 1.1 and releases the wait.
  run_for(0.9);
  EXPECT_THAT(host->journal, ElementsAre("real"));
  run_for(0.2);
  EXPECT_THAT(host->journal, ElementsAre("real", "scaled"));
}

TEST_F(Routines, StartRunsToTheFirstWaitThenOncePerFrame) {
  host->start_routine(host->forever("f"));
  EXPECT_THAT(host->journal, ElementsAre("f 0"));
  frames(2);
  EXPECT_THAT(host->journal, ElementsAre("f 0", "f 1", "f 2"));
}

TEST_F(Routines, StopWhenTheObjectIsDeactivatedOrDestroyed) {
  host->start_routine(host->forever("a"));
  frames(1);
  host->object().set_active(false);
  frames(1);  // the stopped frame is cleaned in the routine step
  host->object().set_active(true);
  frames(3);
  EXPECT_THAT(host->journal, ElementsAre("a 0", "a 1", "a cleaned"));

  host->journal.clear();
  host->start_routine(host->forever("b"));
  world.destroy(host->object());
  std::vector<std::string> seen = host->journal;
  frames(1);
  EXPECT_THAT(seen, ElementsAre("b 0"));
  EXPECT_EQ(world.scheduler().running_routines(), 0u);
}

// Switches an object off and on again from its frame hook, once: within one frame, before the
// routine step.
class Flicker : public engine::Component {
 public:
  engine::Object* target = nullptr;

 protected:
  void on_frame() override {
    if (!target) return;
    target->set_active(false);
    target->set_active(true);
    // Clearing the target limits the flicker to one frame; later frames return early.
    target = nullptr;
  }
};

// Switching an object off stops its routines there and then: switched on again before the
// routine step comes round, the routine still does not go on.
TEST_F(Routines, SwitchingTheObjectOffAndOnInOneFrameStillStopsItsRoutines) {
  struct Case {
    const char* what;
    std::function<void(engine::Object& parent, engine::Object& host, Flicker& flicker)> flick;
  };
  const Case cases[] = {
      {"its own flag, between frames",
       [](engine::Object&, engine::Object& h, Flicker&) {
         h.set_active(false);
         h.set_active(true);
       }},
      {"its parent's flag, between frames",
       [](engine::Object& p, engine::Object&, Flicker&) {
         p.set_active(false);
         p.set_active(true);
       }},
      {"its own flag, by a frame hook",
       [](engine::Object&, engine::Object& h, Flicker& f) { f.target = &h; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host* h = nullptr;
    Flicker* flicker = nullptr;
    build([&](engine::Scene& s) {
      flicker = &s.create_object("Flicker").add_component<Flicker>();
      h = &s.create_object("Parent").create_child("H").add_component<Host>();
    });
    frames(1);
    h->start_routine(h->forever("r"));
    c.flick(*h->object().parent(), h->object(), *flicker);
    frames(3);
    EXPECT_THAT(h->journal, ElementsAre("r 0", "r cleaned"));
    EXPECT_EQ(world.scheduler().running_routines(), 0u);
  }
}

TEST_F(Routines, DisablingTheComponentAloneKeepsItsRoutines) {
  host->start_routine(host->forever("k"));
  host->set_enabled(false);
  frames(1);
  EXPECT_THAT(host->journal, ElementsAre("k 0", "k 1"));
}

TEST_F(Routines, ByNameNestedAndStopped) {
  // A name maps to a factory, so each start by name creates a fresh routine.
  host->register_routine("outer", [this] { return host->outer(); });
  host->register_routine("loop", [this] { return host->forever("n"); });
  EXPECT_NE(host->start_routine("outer"), 0u);
  EXPECT_EQ(host->start_routine("missing"), 0u);
  EXPECT_TRUE(world.log().contains("Routine 'missing' is not known on H"));
  EXPECT_TRUE(host->routine_running("outer"));
  run_for(0.6);
  EXPECT_FALSE(host->routine_running("outer"));
  EXPECT_THAT(host->journal,
              ElementsAre("outer begins", "inner begins", "inner ends", "outer ends"));

  host->journal.clear();
  host->start_routine("loop");
  host->start_routine("loop");
  frames(1);
  // Stopping by name ends every running instance: both loops started above are cleaned, and
  // neither reaches "n 2".
  host->stop_routine("loop");
  frames(2);
  EXPECT_THAT(host->journal, ElementsAre("n 0", "n 0", "n 1", "n 1", "n cleaned", "n cleaned"));
}

TEST_F(Routines, ARoutineThatSwitchesOffItsOwnObjectEndsSafely) {
  host->start_routine(host->switch_self_off());
  frames(3);
  EXPECT_THAT(host->journal, ElementsAre("after switching off"));
  EXPECT_EQ(world.scheduler().running_routines(), 0u);
}

TEST_F(Routines, WaitUntilChecksOncePerFrame) {
  bool ready = false;
  // The captures live in the lambda object, not in the coroutine frame, so r must stay alive as
  // long as the routine may be resumed.
  auto r = [&]() -> engine::Routine {
    co_await engine::wait_until([&] { return ready; });
    host->journal.push_back("ready");
  };
  host->start_routine(r());
  frames(3);
  EXPECT_TRUE(host->journal.empty());
  ready = true;
  frames(1);
  EXPECT_THAT(host->journal, ElementsAre("ready"));
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
  host->object().set_active(false);
  EXPECT_EQ(host->start_routine(host->forever("x")), 0u);
  // Neither "x 0" nor "x cleaned" is present: the refused routine's body never began, so its guard
  // was never constructed.
  EXPECT_TRUE(host->journal.empty());
}

// ---- Delayed calls

class DelayedCalls : public Routines {
 protected:
  int calls = 0;
  void SetUp() override {
    // Must come first, as it sets the host that the registration uses.
    Routines::SetUp();
    host->register_method("Ping", [this] { ++calls; });
  }
};

TEST_F(DelayedCalls, OnceRepeatingAndCancelled) {
  struct Case {
    const char* what;
    double delay, rate;
    double run;
    int expected;
  };
  const Case cases[] = {
      {"once, not yet due", 1.0, 0, 0.95, 0},
      {"once, due", 1.0, 0, 1.05, 1},
      {"once, long after", 1.0, 0, 3.0, 1},
      {"repeating from 0.5 every 1", 0.5, 1.0, 3.0, 3},
  };
  for (const Case& c : cases) {
    calls = 0;
    if (c.rate > 0)
      host->invoke_repeating("Ping", c.delay, c.rate);
    else
      host->invoke("Ping", c.delay);
    run_for(c.run);
    EXPECT_EQ(calls, c.expected) << c.what;
    // Drops whatever is still pending. The first case stops 0.05 seconds before its call is due;
    // left in place, that call would raise the second case's count from 1 to 2.
    host->cancel_invoke();
  }
}

TEST_F(DelayedCalls, CancelByNameAndFrozenTime) {
  host->invoke("Ping", 1.0);
  EXPECT_TRUE(host->is_invoking("Ping"));
  host->cancel_invoke("Ping");
  EXPECT_FALSE(host->is_invoking("Ping"));
  run_for(2.0);
  EXPECT_EQ(calls, 0);

  host->invoke("Ping", 1.0);
  world.set_time_scale(0);
  run_for(5.0);
  EXPECT_EQ(calls, 0);
  world.set_time_scale(1);
  run_for(1.1);
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCalls, KeepRunningWhileInactiveAndEndWithTheComponent) {
  host->invoke("Ping", 0.5);
  host->object().set_active(false);
  run_for(1.0);
  EXPECT_EQ(calls, 1);
  host->object().set_active(true);
  host->invoke_repeating("Ping", 0.1, 0.1);
  // Destroys the component but not its object, and host must not be used after this. The count is
  // kept in the fixture, so it can still be read; it stays at 1 although the repeating call would
  // have come due several times.
  world.destroy(*host);
  run_for(1.0);
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayedCalls, UnknownMethodIsLoggedNotCalled) {
  host->invoke("Nope", 0);
  frames(1);
  EXPECT_TRUE(world.log().contains("Method 'Nope' is not known on H"));
}

}  // namespace

namespace {

TEST_F(Routines, WaitForAnAsynchronousOperation) {
  auto op = std::make_shared<engine::AsyncLoad>();
  auto r = [&](std::shared_ptr<engine::AsyncLoad> o) -> engine::Routine {
    co_await engine::wait_for(o);
    host->journal.push_back("loaded");
  };
  host->start_routine(r(op));
  host->start_routine(r(nullptr));  // never finishes, never crashes
  frames(2);
  EXPECT_TRUE(host->journal.empty());
  // Completion is only a flag on the shared operation; the waiting routine notices it when the
  // next frame runs.
  op->done = true;
  frames(1);
  EXPECT_THAT(host->journal, ElementsAre("loaded"));
}

}  // namespace

namespace {

// Keeps the compiler's double destruction of co_await temporaries out of the engine's own waits:
// a shared operation must stay owned exactly once by the waiting routine.
TEST_F(Routines, WaitForHoldsItsOperationWithoutLeakOrDoubleRelease) {
  auto op = std::make_shared<engine::AsyncLoad>();
  auto r = [](std::shared_ptr<engine::AsyncLoad> o) -> engine::Routine {
    co_await engine::wait_for(o);
  };
  host->start_routine(r(op));
  frames(1);
  EXPECT_EQ(op.use_count(), 3);  // ours, the routine's parameter, the wait's copy
  op->done = true;
  frames(2);
  // Once the wait is over the routine ends and its frame goes, releasing both the parameter and
  // the wait's copy: 3 falls to 1. A leak would leave the count higher.
  EXPECT_EQ(op.use_count(), 1);
}

}  // namespace
