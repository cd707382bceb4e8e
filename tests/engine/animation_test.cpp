/*
 * Drives an Animator through small controllers and checks states, parameters, layers, root motion,
 * IK and refused definitions. A test builds a definition, unwraps it with `must`, attaches it with
 * `spawn`, sets parameters or plays a state, then steps the world by frames and reads the animator
 * or the log. Parameter changes show up as transitions in the next stepped frame, while `play` is
 * expected to switch at once, so the number of frames between two calls is part of what is tested.
 * The IK and ordering tests also share the fixture's `journal`, which probe components append to
 * and the tests clear between phases.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/animation.h"
#include "engine/object.h"
#include "support/world_fixture.h"

using engine::Animator;
using engine::ControllerBuilder;
using engine::ControllerDef;
using engine::IkGoal;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The check is non-fatal: a build error marks the test as failed, yet the function still returns
// whatever controller the result holds, so the caller runs on with it.
std::shared_ptr<const ControllerDef> must(const engine::ControllerBuild& b) {
  EXPECT_EQ(b.error, "");
  return b.controller;
}

// Ties the helpers to the fixture's world: `spawn` puts the animator into it and `log_count` reads
// its log, so a count covers what the whole test has logged so far.
class Animation : public testing_support::WorldFixture {
 protected:
  // One object carrying an animator for `def`, in a fresh scene.
  Animator& spawn(std::shared_ptr<const ControllerDef> def, const std::string& name = "Hero") {
    // The pointer is set inside the build callback and dereferenced right after, so `build` has to
    // run the callback before it returns. The reference handed out belongs to the scene's object
    // and is good only while that component exists.
    Animator* a = nullptr;
    build([&](engine::Scene& s) { a = &s.create_object(name).add_component<Animator>(def); });
    return *a;
  }
  // Counts lines, not occurrences: a line holding the text twice still adds one. Expecting exactly
  // 1 therefore catches both a missing message and a repeated one.
  int log_count(const std::string& part) {
    int n = 0;
    for (const auto& l : world.log().lines())
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
};

// ---------------------------------------------------------------------------------------------
// Triggers

TEST_F(Animation, TriggerFiresOneTransitionAndIsConsumedByIt) {
  // Three transitions compete for "pick": Idle to Pick, Pick to Again, and Down to Up in the
  // second layer. Only one may win per setting of the trigger, which is why the later checks look
  // at both layers.
  auto def = must(ControllerBuilder("Hero")
                      .trigger("pick")
                      .trigger("wave")
                      .layer("Base")
                      .state("Idle", 1, true)
                      .state("Pick", 1)
                      .state("Again", 1)
                      .state("Wave", 1)
                      .transition("Idle", "Pick")
                      .when_trigger("pick")
                      // Waits on the same trigger: must not see the one "Idle -> Pick" used up.
                      .transition("Pick", "Again")
                      .when_trigger("pick")
                      .any_transition("Wave")
                      .when_trigger("wave")
                      .layer("Arms", 1)
                      .state("Down", 1, true)
                      .state("Up", 1)
                      // A later layer waiting on it too: the base layer took it first.
                      .transition("Down", "Up")
                      .when_trigger("pick")
                      .build());
  Animator& a = spawn(def);
  a.set_trigger("pick");
  EXPECT_TRUE(a.get_trigger("pick"));
  // Layer 0 is evaluated before layer 1, so Idle to Pick uses the trigger up and Arms finds it
  // already cleared in the same frame.
  frames(1);
  EXPECT_TRUE(a.is_in_state(0, "Pick"));
  EXPECT_FALSE(a.get_trigger("pick"));
  EXPECT_TRUE(a.is_in_state(1, "Down"));
  // A trigger that survived its transition would show here, as Again in layer 0 or Up in layer 1.
  frames(3);
  EXPECT_TRUE(a.is_in_state(0, "Pick"));
  EXPECT_TRUE(a.is_in_state(1, "Down"));

  // A trigger whose only transition cannot fire (any-state into the state already playing)
  // stays set until it is reset.
  a.set_trigger("wave");
  // The any-state transition leaves Pick for Wave, which sets up the next step: Wave is now both
  // the current state and the target.
  frames(1);
  ASSERT_TRUE(a.is_in_state(0, "Wave"));
  a.set_trigger("wave");
  frames(5);
  EXPECT_TRUE(a.get_trigger("wave"));
  a.reset_trigger("wave");
  EXPECT_FALSE(a.get_trigger("wave"));
  // One the base layer has no use for now goes to the later layer that waits on it.
  a.set_trigger("pick");
  // Wave has no transition on "pick", so layer 0 leaves it set and Down to Up consumes it within
  // the same frame.
  frames(1);
  EXPECT_TRUE(a.is_in_state(0, "Wave"));
  EXPECT_TRUE(a.is_in_state(1, "Up"));
  EXPECT_FALSE(a.get_trigger("pick"));
}

TEST_F(Animation, AnyStateTransitionRestartsItsOwnTargetOnlyWhenAllowed) {
  // The two any-state transitions differ in the second argument: Hit leaves it out and may not
  // restart itself, Flinch passes true and may.
  auto def = must(ControllerBuilder("Hero")
                      .bool_param("hurt")
                      .bool_param("shaken")
                      .layer("Base")
                      .state("Idle", 1, true)
                      .state("Hit", 1, true)
                      .state("Flinch", 1, true)
                      .any_transition("Hit")
                      .when_true("hurt")
                      .any_transition("Flinch", true)
                      .when_true("shaken")
                      .build());
  Animator& a = spawn(def);
  a.set_bool("hurt", true);
  frames(1);
  ASSERT_TRUE(a.is_in_state(0, "Hit"));
  frames(30);  // the condition still holds, but Hit plays on
  EXPECT_TRUE(a.is_in_state(0, "Hit"));
  // The frame that entered Hit left it at time 0, so the 30 frames after it give 30/60 s of a 1 s
  // state, which is 0.5. A restart along the way would leave a smaller value.
  EXPECT_NEAR(a.current_state().normalized_time, 0.5f, 1e-4);

  // The Hit transition applies from Flinch too and is defined first, so with "hurt" still set the
  // animator could be pulled back to Hit.
  a.set_bool("hurt", false);
  a.set_bool("shaken", true);
  frames(1);
  ASSERT_TRUE(a.is_in_state(0, "Flinch"));
  frames(10);  // allowed to restart itself: starts over in every evaluation
  EXPECT_TRUE(a.is_in_state(0, "Flinch"));
  EXPECT_FLOAT_EQ(a.current_state().normalized_time, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// State time

struct ExitCase {
  // A fraction of the state's length, not seconds: 0.4 of the 0.5 s Pick state is 0.2 s.
  double exit_time;
  // Has to be one less than the frame count that reaches the exit time, because the test steps one
  // more frame and expects Idle. For 0.2 s that is 12 - 1 = 11.
  int frames_before;  // frames that leave it in Pick
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `ExitCase`. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << "exit " << c.exit_time << " after " << c.frames_before << " frames";
}

// The second base only adds `GetParam`; the test behaviour comes from the fixture, so the helpers
// work unchanged in parameterised tests.
class AnimationExit : public Animation, public testing::WithParamInterface<ExitCase> {};

// Brackets the exit from both sides: still in Pick one frame early, in Idle one frame later.
TEST_P(AnimationExit, TransitionWaitsForTheStatesNormalizedTime) {
  const ExitCase c = GetParam();
  // Idle is declared first and so is the starting state; the test has to play Pick itself. The
  // transition carries an exit time and no condition, which is enough for a valid definition.
  auto def = must(ControllerBuilder("Hero")
                      .layer("Base")
                      .state("Idle", 2, true)
                      .state("Pick", 0.5)
                      .transition("Pick", "Idle")
                      .exit_time(c.exit_time)
                      .build());
  Animator& a = spawn(def);
  a.play("Pick");
  frames(c.frames_before);  // 1/60 s frames summed in doubles fall a hair short of the mark
  ASSERT_TRUE(a.is_in_state(0, "Pick"));
  EXPECT_LT(a.current_state().normalized_time, c.exit_time);
  frames(1);
  EXPECT_TRUE(a.is_in_state(0, "Idle"));
  // Idle starts at zero: time by which the frame overshot the exit is not carried into the new
  // state.
  EXPECT_FLOAT_EQ(a.current_state().normalized_time, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimationExit,
                         testing::Values(ExitCase{1.0, 29},    // at the end: 30 frames = 0.5 s
                                         ExitCase{0.4, 11},    // 40 %: 12 frames = 0.2 s
                                         ExitCase{0.8, 23}));  // 80 %: 24 frames = 0.4 s

TEST_F(Animation, NormalizedTimeRunsFromZeroAndPastOneOnlyWhenLooping) {
  // One state of each kind: looping, non-looping, and zero length. No transitions are defined, so
  // a state changes only through `play`.
  auto def = must(ControllerBuilder("Hero")
                      .layer("Base")
                      .state("Walk", 2, true)
                      .state("Pick", 2)
                      .state("Pose", 0)
                      .build());
  Animator& a = spawn(def);
  auto info = a.current_state();
  EXPECT_EQ(info.name, "Walk");
  EXPECT_FLOAT_EQ(info.length, 2.0f);
  EXPECT_TRUE(info.looping);
  EXPECT_FLOAT_EQ(info.normalized_time, 0.0f);
  run_for(1);
  EXPECT_NEAR(a.current_state().normalized_time, 0.5f, 1e-4);
  // Three seconds in total over a 2 s loop is 1.5: the whole part counts finished passes and is
  // not wrapped away.
  run_for(2);
  EXPECT_NEAR(a.current_state().normalized_time, 1.5f, 1e-4);

  a.play("Pick");
  // Read with no frame in between, so `play` itself must have switched the state and reset its
  // time.
  EXPECT_FLOAT_EQ(a.current_state().normalized_time, 0.0f);
  run_for(1);
  EXPECT_NEAR(a.current_state().normalized_time, 0.5f, 1e-4);
  // The unclamped value would again be 3 s / 2 s = 1.5; a non-looping state stops at 1.
  run_for(2);  // played out: holds its last pose
  EXPECT_FLOAT_EQ(a.current_state().normalized_time, 1.0f);

  // A length of 0 gives no ratio to compute, so the value is fixed at 1, already before the first
  // frame.
  a.play("Pose");  // no clip: already at its end
  EXPECT_FLOAT_EQ(a.current_state().normalized_time, 1.0f);
}

TEST_F(Animation, SpeedParameterAndTimeScaleScaleStateTime) {
  // The state's rate is the constant 2 multiplied by the current value of "Vertical". The
  // parameter defaults to 1, so the tests below depend on setting it before time runs.
  auto def = must(ControllerBuilder("Hero")
                      .float_param("Vertical", 1)
                      .layer("Base")
                      .state("Walk", 1, true)
                      .speed(2, "Vertical")
                      .build());
  Animator& a = spawn(def);
  a.set_float("Vertical", 0.25f);
  run_for(1);  // 1 s at 2 × 0.25
  EXPECT_NEAR(a.current_state().normalized_time, 0.5f, 1e-4);
  // With the time scale at 0 the frames are still stepped but add no state time, so the 0.5
  // reached above must not move.
  world.set_time_scale(0);
  run_for(1);
  EXPECT_NEAR(a.current_state().normalized_time, 0.5f, 1e-4);
  world.set_time_scale(1);
  // The rate is 2 × -0.5 = -1, so one second takes 0.5 to -0.5, which wraps to 0.5 in a looping
  // state.
  a.set_float("Vertical", -0.5f);  // backwards, wrapping into the previous pass
  run_for(1);
  EXPECT_NEAR(a.current_state().normalized_time, 0.5f, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Play by name

TEST_F(Animation, PlayByNameSwitchesAtOnceAndAMissingNameIsLogged) {
  // "Idle" exists in layer 0 but not in layer 1, so the test can ask for a real name in the wrong
  // layer.
  auto def = must(ControllerBuilder("Hero")
                      .layer("Base")
                      .state("Idle", 1, true)
                      .state("LastIdle", 2, true)
                      .layer("Carry", 0)
                      .state("Empty", 0)
                      .state("Hold", 1, true)
                      .build());
  Animator& a = spawn(def);
  // The third argument is a normalized start time: 0.5 of the 2 s state starts it one second in.
  // No frame is stepped in this test, so the results come from `play` alone.
  a.play("LastIdle", 0, 0.5f);
  EXPECT_TRUE(a.is_in_state(0, "LastIdle"));
  EXPECT_FLOAT_EQ(a.current_state(0).normalized_time, 0.5f);
  a.play("Hold", 1);
  EXPECT_TRUE(a.is_in_state(1, "Hold"));

  // Three ways to fail: a name no layer has, a name from another layer, and a layer index out of
  // range. Each must log its own message and leave both layers where they were.
  a.play("Nope");
  a.play("Idle", 1);  // a base-layer state asked of layer 1
  a.play("Idle", 7);
  EXPECT_TRUE(a.is_in_state(0, "LastIdle"));
  EXPECT_TRUE(a.is_in_state(1, "Hold"));
  EXPECT_EQ(log_count("Animator on Hero: play: no state \"Nope\" in layer 0"), 1);
  EXPECT_EQ(log_count("no state \"Idle\" in layer 1"), 1);
  EXPECT_EQ(log_count("no layer 7"), 1);
}

// ---------------------------------------------------------------------------------------------
// Conditions

struct ConditionCase {
  // The state the test plays before setting the parameters, so a row can begin somewhere other
  // than the initial Idle.
  const char* start;
  float vertical;
  bool carry;
  bool sprint;
  int mode;
  // The state after exactly one frame; it equals `start` where no transition may fire.
  const char* expected;
};
// Prints the whole row on failure, so the combination of inputs can be read without looking up its
// index in the table.
void PrintTo(const ConditionCase& c, std::ostream* os) {
  *os << "from " << c.start << " Vertical " << c.vertical << " carry " << c.carry << " sprint "
      << c.sprint << " mode " << c.mode << " -> " << c.expected;
}

class AnimationConditions : public Animation, public testing::WithParamInterface<ConditionCase> {};

// Transitions of the current state are tried in definition order and the first whose conditions
// all hold is taken, at most one per layer and frame.
TEST_P(AnimationConditions, FirstTransitionWhoseConditionsAllHoldFires) {
  const ConditionCase c = GetParam();
  // Run stands before Walk because a "Vertical" above 0.5 also exceeds Walk's 0.1. At 0.6 with
  // sprint Run wins; without sprint its second condition fails and Walk is taken. Swapping the two
  // would make Run unreachable here.
  auto def = must(ControllerBuilder("Hero")
                      .float_param("Vertical")
                      .bool_param("carry")
                      .bool_param("sprint")
                      .int_param("mode")
                      .layer("Base")
                      .state("Idle", 1, true)
                      .state("Walk", 1, true)
                      .state("Run", 1, true)
                      .state("Back", 1, true)
                      .state("Carry", 1, true)
                      .state("Mode2", 1, true)
                      .transition("Idle", "Run")
                      .when_greater("Vertical", 0.5)
                      .when_true("sprint")
                      .transition("Idle", "Walk")
                      .when_greater("Vertical", 0.1)
                      .transition("Idle", "Back")
                      .when_less("Vertical", -0.1)
                      .transition("Idle", "Carry")
                      .when_true("carry")
                      .transition("Idle", "Mode2")
                      .when_equals("mode", 2)
                      .transition("Carry", "Idle")
                      .when_false("carry")
                      .build());
  Animator& a = spawn(def);
  a.play(c.start);
  a.set_float("Vertical", c.vertical);
  a.set_bool("carry", c.carry);
  a.set_bool("sprint", c.sprint);
  a.set_integer("mode", c.mode);
  // One frame only: the row starting in Carry with "Vertical" 1 and carry off reaches Idle now,
  // and a second frame would take it on to Walk.
  frames(1);
  EXPECT_EQ(a.current_state().name, c.expected);
}

// The 0.1f rows depend on float comparison: 0.1f widened to double is slightly above 0.1 and would
// pass as greater. In the last row NaN fails both the greater and the less tests, so evaluation
// falls through to Carry.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationConditions,
    testing::Values(ConditionCase{"Idle", 0.1f, false, false, 0, "Idle"},  // strictly greater
                    ConditionCase{"Idle", 0.11f, false, false, 0, "Walk"},
                    ConditionCase{"Idle", -0.1f, false, false, 0, "Idle"},  // strictly less
                    ConditionCase{"Idle", -0.5f, false, false, 0, "Back"},
                    ConditionCase{"Idle", 0.6f, false, false, 0, "Walk"},  // Run needs both
                    ConditionCase{"Idle", 0.6f, false, true, 0, "Run"},
                    ConditionCase{"Idle", 0.0f, false, true, 0, "Idle"},
                    ConditionCase{"Idle", 0.0f, true, false, 0, "Carry"},
                    ConditionCase{"Idle", 1.0f, true, false, 0, "Walk"},  // definition order
                    ConditionCase{"Idle", 0.0f, false, false, 2, "Mode2"},
                    ConditionCase{"Idle", 0.0f, false, false, 3, "Idle"},
                    ConditionCase{"Carry", 1.0f, false, false, 0, "Idle"},
                    ConditionCase{"Carry", 1.0f, true, false, 0, "Carry"},
                    ConditionCase{"Idle", NAN, true, false, 0, "Carry"}));

TEST_F(Animation, UnknownOrMistypedParametersLogOnceAndChangeNothing) {
  // Both mistakes are covered: "Vertcal" is not declared at all, while "Vertical" exists but is a
  // float and is then set as a bool.
  auto def = must(ControllerBuilder("Hero")
                      .float_param("Vertical", 0.5)
                      .bool_param("carry")
                      .layer("Base")
                      .state("Idle", 1, true)
                      .build());
  Animator& a = spawn(def);
  // The calls are repeated so that a message logged per call would be counted three times instead
  // of once.
  for (int i = 0; i < 3; ++i) {
    a.set_float("Vertcal", 1);
    a.set_bool("Vertical", true);
  }
  // Still the default: the bool write to a float parameter must not have touched its value.
  EXPECT_FLOAT_EQ(a.get_float("Vertical"), 0.5f);
  // Reading an unknown name yields false, and since the count below follows this call, the read
  // must not log a second line either.
  EXPECT_FALSE(a.get_bool("Vertcal"));
  EXPECT_EQ(log_count("no parameter \"Vertcal\""), 1);
  EXPECT_EQ(log_count("set_bool: parameter \"Vertical\" is a float, not a bool"), 1);
}

// ---------------------------------------------------------------------------------------------
// Layers and re-enabling

TEST_F(Animation, LayerWeightsStartAtTheirDefaultsAndAreClamped) {
  // Base gives no weight, Carry gives 0 and Face 0.5, so the defaults read back below can be told
  // apart from a common starting value.
  auto def = must(ControllerBuilder("Hero")
                      .layer("Base")
                      .state("Idle", 1, true)
                      .layer("Carry", 0)
                      .state("Hold", 1, true)
                      .layer("Face", 0.5f)
                      .state("Smile", 1, true)
                      .build());
  Animator& a = spawn(def);
  ASSERT_EQ(a.layer_count(), 3);
  EXPECT_EQ(a.layer_index("Carry"), 1);
  // An unknown layer name gives -1, never a valid index.
  EXPECT_EQ(a.layer_index("Legs"), -1);
  EXPECT_FLOAT_EQ(a.get_layer_weight(0), 1.0f);
  EXPECT_FLOAT_EQ(a.get_layer_weight(1), 0.0f);
  EXPECT_FLOAT_EQ(a.get_layer_weight(2), 0.5f);
  a.set_layer_weight(1, 1);
  EXPECT_FLOAT_EQ(a.get_layer_weight(1), 1.0f);
  a.set_layer_weight(1, 0);
  EXPECT_FLOAT_EQ(a.get_layer_weight(1), 0.0f);
  // Out-of-range weights are pulled to the nearest end of 0..1, so 3 becomes 1 and -1 becomes 0,
  // rather than being rejected.
  a.set_layer_weight(2, 3);
  EXPECT_FLOAT_EQ(a.get_layer_weight(2), 1.0f);
  a.set_layer_weight(2, -1);
  EXPECT_FLOAT_EQ(a.get_layer_weight(2), 0.0f);
  a.set_layer_weight(0, 0.2f);  // the base layer is always full
  EXPECT_FLOAT_EQ(a.get_layer_weight(0), 1.0f);
  // With three layers the indexes are 0 to 2, so this is the first one past the end; it is logged
  // and nothing is set.
  a.set_layer_weight(3, 1);
  EXPECT_EQ(log_count("no layer 3"), 1);
  EXPECT_EQ(log_count("base layer always plays at weight 1"), 1);
}

// One way of switching an animator off and on again. `how` also becomes the test's name suffix, so
// it must be unique in the table and made of characters GoogleTest accepts in a name.
struct ReenableCase {
  const char* how;
  std::function<void(Animator&)> off;
  std::function<void(Animator&)> on;
};

class AnimationReenable : public Animation, public testing::WithParamInterface<ReenableCase> {};

TEST_P(AnimationReenable, ReturnsToInitialStateAndDefaults) {
  // The values are picked to expose a wrong reset: Idle is initial but declared second, and the
  // defaults 0.25 and true differ from zeroed parameters. No transition uses "pick", so the
  // trigger stays set until something clears it.
  auto def = must(ControllerBuilder("Hero")
                      .float_param("Vertical", 0.25)
                      .bool_param("carry", true)
                      .trigger("pick")
                      .layer("Base")
                      .state("Walk", 1, true)
                      .state("Idle", 1, true)
                      .initial("Idle")
                      .layer("Carry", 0)
                      .state("Hold", 1, true)
                      .build());
  Animator& a = spawn(def);
  frames(3);
  // From here on everything that should be reset is moved away from its default: state, time,
  // parameters, trigger, layer weight and IK weights. Something left at its default would make its
  // check below pass without proving anything.
  a.play("Walk", 0, 0.5f);
  a.set_float("Vertical", 1);
  a.set_bool("carry", false);
  a.set_trigger("pick");
  a.set_layer_weight(1, 1);
  a.set_ik_position(IkGoal::RightHand, {1, 2, 3});
  a.set_ik_position_weight(IkGoal::RightHand, 1);
  a.set_look_at_weight(1);
  frames(2);
  ASSERT_TRUE(a.is_in_state(0, "Walk"));

  GetParam().off(a);
  frames(2);
  EXPECT_TRUE(a.is_in_state(0, "Walk"));  // nothing resets or runs while off
  GetParam().on(a);

  // No frame is stepped after switching on, so the reset has to be complete by the time the
  // enabling call returns.
  EXPECT_TRUE(a.is_in_state(0, "Idle"));
  EXPECT_FLOAT_EQ(a.current_state().normalized_time, 0.0f);
  EXPECT_FLOAT_EQ(a.get_float("Vertical"), 0.25f);
  EXPECT_TRUE(a.get_bool("carry"));
  EXPECT_FALSE(a.get_trigger("pick"));
  EXPECT_FLOAT_EQ(a.get_layer_weight(1), 0.0f);
  EXPECT_FLOAT_EQ(a.ik_goal(IkGoal::RightHand).position_weight, 0.0f);
  EXPECT_FLOAT_EQ(a.look_at().weight, 0.0f);
  // And it runs again from there.
  a.play("Walk");
  frames(1);
  EXPECT_GT(a.current_state().normalized_time, 0.0f);
}

// The animator can go inactive through its own flag or through its object; both routes must reset
// it in the same way.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationReenable,
    testing::Values(ReenableCase{"component", [](Animator& a) { a.set_enabled(false); },
                                 [](Animator& a) { a.set_enabled(true); }},
                    ReenableCase{"object", [](Animator& a) { a.object().set_active(false); },
                                 [](Animator& a) { a.object().set_active(true); }}),
    [](const testing::TestParamInfo<ReenableCase>& i) { return std::string(i.param.how); });

// ---------------------------------------------------------------------------------------------
// Root motion

TEST_F(Animation, RootMotionIsTheStateVelocityOverTheFrameInWorldSpace) {
  // The vector is a velocity per second in the character's own axes, and 30 is its turn rate per
  // second. Stop leaves the turn rate out and does not loop.
  auto def = must(ControllerBuilder("Hero")
                      .layer("Base")
                      .state("Walk", 1, true)
                      .root_motion({0.5f, 0, 2}, 30)
                      .state("Stop", 0.1)
                      .root_motion({0, 0, 3})
                      .build());
  Animator& a = spawn(def);
  a.object().set_position({4, 0, 4});
  // The turn makes local and world axes differ, so a delta reported in local space would fail.
  a.object().set_euler_angles({0, 90, 0});  // facing world +x; its right is world -z
  frames(1);
  const float dt = 1.0f / 60;
  glm::vec3 d = a.root_motion_delta();
  // Forward speed 2 lands on world +x, giving 2/60 ≈ 0.033 for the frame; sideways 0.5 lands on
  // -z, giving about -0.008. The turn is 30/60 = 0.5.
  EXPECT_NEAR(d.x, 2 * dt, 1e-5);
  EXPECT_NEAR(d.y, 0, 1e-5);
  EXPECT_NEAR(d.z, -0.5f * dt, 1e-5);
  EXPECT_NEAR(a.root_rotation_delta(), 30 * dt, 1e-4);
  // Reported only: the object stays where it was.
  EXPECT_NEAR(glm::length(a.object().position() - glm::vec3(4, 0, 4)), 0, 1e-6);

  // A frame in which no time passes must overwrite the previous delta with zero; keeping the old
  // one would move a character while the game is paused.
  world.set_time_scale(0);
  frames(1);
  EXPECT_EQ(a.root_motion_delta(), glm::vec3(0.0f));
  EXPECT_EQ(a.root_rotation_delta(), 0.0f);

  // A non-looping state carries the character only while it plays: 0.1 s is 6 frames.
  world.set_time_scale(1);
  a.play("Stop");
  // The delta covers a single frame, not the sum of six: the sixth frame still reports the full
  // 3/60 = 0.05, and the seventh, after the clip has ended, reports nothing.
  frames(6);
  EXPECT_NEAR(a.root_motion_delta().x, 3 * dt, 1e-4);
  frames(1);
  EXPECT_NEAR(glm::length(a.root_motion_delta()), 0, 1e-6);

  a.play("Walk");
  frames(1);
  // Walk has just produced a non-zero delta, so this shows that disabling clears it at once,
  // without waiting for a frame.
  a.set_enabled(false);
  EXPECT_EQ(a.root_motion_delta(), glm::vec3(0.0f));
}

// ---------------------------------------------------------------------------------------------
// IK

class IkProbe : public engine::Component {
 public:
  // Keeps a pointer to the caller's vector, which therefore has to outlive the component.
  explicit IkProbe(std::vector<std::string>& journal) : journal_(&journal) {}
  // Filled in by the test after the scene is built. While it is null the probe only writes to the
  // journal.
  Animator* animator = nullptr;
  glm::vec3 hand{0.0f};

 protected:
  void on_animator_ik(int layer) override {
    // An entry reads object, layer asked for, and current state of layer 0, for example
    // "Hero:2:Pick". The state is taken from layer 0 whatever the layer argument is, which shows
    // whether the transitions ran before the IK pass.
    journal_->push_back(object().name() + ":" + std::to_string(layer) + ":" +
                        (animator ? animator->current_state(0).name : std::string("-")));
    if (!animator) return;
    animator->set_ik_position(IkGoal::RightHand, hand);
    animator->set_ik_position_weight(IkGoal::RightHand, 1);
    // One unit above the hand, so the hand at (1, 1.5, 2) gives the look-at target (1, 2.5, 2).
    animator->set_look_at_position(hand + glm::vec3(0, 1, 0));
    // Deliberately above 1, so that the test can check the clamping.
    animator->set_look_at_weight(2);
  }

 private:
  std::vector<std::string>* journal_;
};

TEST_F(Animation, IkPassReachesBehavioursOfTheSameObjectWithTheLayerIndex) {
  // The third argument of `layer` turns the IK pass on. Base and Hands have it and Carry does not,
  // so the expected layer indexes are 0 and 2.
  auto def = must(ControllerBuilder("Hero")
                      .trigger("pick")
                      .layer("Base", 1, true)
                      .state("Idle", 1, true)
                      .state("Pick", 1)
                      .any_transition("Pick")
                      .when_trigger("pick")
                      .layer("Carry", 0)
                      .state("Hold", 1, true)
                      .layer("Hands", 1, true)
                      .state("Grip", 1, true)
                      .build());
  Animator* a = nullptr;
  IkProbe* probe = nullptr;
  IkProbe* off = nullptr;
  build([&](engine::Scene& s) {
    auto& hero = s.create_object("Hero");
    a = &hero.add_component<Animator>(def);
    probe = &hero.add_component<IkProbe>(journal);
    off = &hero.add_component<IkProbe>(journal);
    // Neither this probe nor the one on the child gets an animator, so a wrong call would leave an
    // entry ending in "-" and break the exact journal match.
    off->set_enabled(false);
    hero.create_child("Prop").add_component<IkProbe>(journal);  // another object: not asked
  });
  probe->animator = a;
  probe->hand = {1, 1.5f, 2};
  // The trigger and the IK pass share one frame: entries saying Pick rather than Idle prove that
  // the transition came first.
  a->set_trigger("pick");
  frames(1);
  // After this frame's transitions, once per ik_pass layer, in layer order.
  EXPECT_THAT(journal, ElementsAre("Hero:0:Pick", "Hero:2:Pick"));
  const auto& goal = a->ik_goal(IkGoal::RightHand);
  EXPECT_EQ(goal.position, glm::vec3(1, 1.5f, 2));
  EXPECT_FLOAT_EQ(goal.position_weight, 1.0f);
  EXPECT_FLOAT_EQ(a->ik_goal(IkGoal::LeftHand).position_weight, 0.0f);
  EXPECT_EQ(a->look_at().position, glm::vec3(1, 2.5f, 2));
  EXPECT_FLOAT_EQ(a->look_at().weight, 1.0f);  // clamped

  journal.clear();
  // The probe itself stays enabled; with its animator off there is no IK pass to call it.
  a->set_enabled(false);
  frames(2);
  EXPECT_TRUE(journal.empty());
}

// ---------------------------------------------------------------------------------------------
// The system

class OrderProbe : public engine::Component {
 public:
  explicit OrderProbe(std::vector<std::string>& journal) : journal_(&journal) {}

 protected:
  // The layer is ignored because the controller used with this probe has a single layer, so one
  // entry stands for one evaluation of that animator.
  void on_animator_ik(int) override { journal_->push_back(object().name()); }

 private:
  std::vector<std::string>* journal_;
};

TEST_F(Animation, SystemEvaluatesLiveAnimatorsInCreationOrderAndDropsDestroyedOnes) {
  // The IK pass is switched on only so that the probes are called; the journal then shows the
  // order in which animators are evaluated.
  auto def = must(ControllerBuilder("Hero").layer("Base", 1, true).state("Idle", 1, true).build());
  engine::Object* first = nullptr;
  engine::Object* second = nullptr;
  build([&](engine::Scene& s) {
    // Creation order and joining order are made to disagree, so an implementation that simply
    // appends animators as they become active would list Second before First.
    first = &s.create_object("First");
    first->set_active(false);  // joins the system later than Second...
    first->add_component<Animator>(def);
    first->add_component<OrderProbe>(journal);
    second = &s.create_object("Second");
    second->add_component<Animator>(def);
    second->add_component<OrderProbe>(journal);
  });
  frames(1);
  EXPECT_THAT(journal, ElementsAre("Second"));
  journal.clear();
  first->set_active(true);  // ...but was made first
  frames(1);
  EXPECT_THAT(journal, ElementsAre("First", "Second"));

  auto& system = world.service<engine::AnimationSystem>();
  EXPECT_EQ(system.animator_count(), 2u);
  world.destroy(*first);
  // The count is read after a frame, so the test does not demand that the animator is gone as soon
  // as `destroy` returns. `first` must not be used from here on.
  frames(1);
  EXPECT_EQ(system.animator_count(), 1u);
  journal.clear();
  frames(1);
  EXPECT_THAT(journal, ElementsAre("Second"));
}

// ---------------------------------------------------------------------------------------------
// Malformed definitions

ControllerDef good_def() {
  // Returns a copy that a test can alter freely, since the built controller is shared and const.
  // The malformed cases reach into it by index: layer 0 is Base with Idle, Walk and one transition
  // with one condition, and layer 1 is Carry. Reordering anything here changes what they spoil.
  return *must(ControllerBuilder("Hero")
                   .float_param("Vertical")
                   .trigger("pick")
                   .layer("Base")
                   .state("Idle", 1, true)
                   .state("Walk", 1, true)
                   .transition("Idle", "Walk")
                   .when_greater("Vertical", 0.1)
                   .layer("Carry", 0)
                   .state("Hold", 1, true)
                   .build());
}

// `spoil` breaks one thing in a valid definition, `error` is a part of the message it must cause,
// and `what` becomes the test's name suffix.
struct BadCase {
  const char* what;
  std::function<void(ControllerDef&)> spoil;
  const char* error;
};

class AnimationMalformed : public Animation, public testing::WithParamInterface<BadCase> {};

TEST_P(AnimationMalformed, IsRefusedWithAClearReason) {
  ControllerDef def = good_def();
  // Makes sure the starting point is valid, so the refusal that follows can only come from the
  // change made by `spoil`.
  ASSERT_EQ(engine::validate_controller(def), "");
  GetParam().spoil(def);
  EXPECT_THAT(engine::validate_controller(def), HasSubstr(GetParam().error));

  // An animator refuses it, says why, and stays inert.
  Animator& a = spawn(std::make_shared<const ControllerDef>(def));
  // A refused definition leaves the animator with no controller at all, and the log lines are
  // counted before the calls below can add others.
  EXPECT_EQ(a.controller(), nullptr);
  EXPECT_EQ(log_count("Animator on Hero: controller refused: "), 1);
  EXPECT_EQ(log_count(GetParam().error), 1);
  EXPECT_EQ(a.layer_count(), 0);
  // With no layers or parameters these calls and the frame have nothing to act on; they must not
  // crash, and the current state reads as an empty name.
  a.set_float("Vertical", 1);
  a.play("Idle");
  frames(1);
  EXPECT_EQ(a.current_state().name, "");
}

// Returns a reference, so the cases edit the definition in place. It needs at least one layer.
auto& base(ControllerDef& d) {
  return d.layers[0];
}

// State names are looked up within their own layer: Hold exists in Carry and Idle in Base, yet
// both are unknown when used in the other layer. NaN has its own row because a plain "less than 0"
// test would let it through.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationMalformed,
    testing::Values(
        BadCase{"NoLayers", [](ControllerDef& d) { d.layers.clear(); }, "no layers"},
        BadCase{"NoStates", [](ControllerDef& d) { d.layers[1].states.clear(); },
                "layer \"Carry\": no states"},
        BadCase{"DuplicateParameter",
                [](ControllerDef& d) {
                  // "pick" is already declared as a trigger; the differing type does not make the
                  // name acceptable.
                  d.parameters.push_back({"pick", engine::ParamType::Bool});
                },
                "duplicate parameter \"pick\""},
        BadCase{"DuplicateLayer", [](ControllerDef& d) { d.layers[1].name = "Base"; },
                "duplicate layer \"Base\""},
        BadCase{"DuplicateState", [](ControllerDef& d) { base(d).states[1].name = "Idle"; },
                "layer \"Base\": duplicate state \"Idle\""},
        BadCase{"NegativeLength", [](ControllerDef& d) { base(d).states[1].length = -1; },
                "state \"Walk\": length must be a number of at least 0"},
        BadCase{"NanLength", [](ControllerDef& d) { base(d).states[1].length = NAN; },
                "state \"Walk\": length must be a number of at least 0"},
        BadCase{"UnknownTarget", [](ControllerDef& d) { base(d).transitions[0].to = "Run"; },
                "transition \"Idle\" -> \"Run\": unknown state \"Run\""},
        BadCase{"UnknownSource", [](ControllerDef& d) { base(d).transitions[0].from = "Hold"; },
                "transition \"Hold\" -> \"Walk\": unknown state \"Hold\""},
        BadCase{"UnknownParameter",
                [](ControllerDef& d) { base(d).transitions[0].conditions[0].parameter = "Speed"; },
                "unknown parameter \"Speed\""},
        BadCase{"WrongConditionType",
                [](ControllerDef& d) {
                  // The condition still names "Vertical", a float, so the parameter is found and
                  // only the kind of test is wrong.
                  base(d).transitions[0].conditions[0].op = engine::ConditionOp::TriggerSet;
                },
                "a trigger condition cannot test the float parameter \"Vertical\""},
        BadCase{"NeverWaits", [](ControllerDef& d) { base(d).transitions[0].conditions.clear(); },
                "transition \"Idle\" -> \"Walk\": needs a condition or an exit time"},
        BadCase{"UnknownInitial", [](ControllerDef& d) { d.layers[1].initial_state = "Idle"; },
                "layer \"Carry\": unknown initial state \"Idle\""},
        BadCase{"WeightAboveOne", [](ControllerDef& d) { d.layers[1].default_weight = 1.5f; },
                "layer \"Carry\": default weight must be within 0..1"},
        BadCase{"SpeedParameterNotFloat",
                [](ControllerDef& d) { base(d).states[0].speed_parameter = "pick"; },
                "speed parameter \"pick\" is not a float"},
        BadCase{"UnnamedState", [](ControllerDef& d) { base(d).states[0].name.clear(); },
                "state 0 has no name"}),
    [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.what); });

// A builder call made too early does not stop the chain; the problem is reported through the
// result of `build`, naming the call and, where there is one, the layer.
TEST_F(Animation, BuilderReportsCallsWithNothingToApplyTo) {
  struct Case {
    std::function<void(ControllerBuilder&)> steps;
    const char* error;
  };
  // The cases go one level deeper each time: a state without a layer, root motion without a state,
  // and a condition without a transition.
  const std::vector<Case> cases = {
      {[](ControllerBuilder& b) { b.state("Idle", 1); }, "state() before any layer()"},
      {[](ControllerBuilder& b) {
         b.layer("Base").root_motion({0, 0, 1});
       },
       "root_motion() before any state() of layer \"Base\""},
      {[](ControllerBuilder& b) { b.layer("Base").state("Idle", 1).when_true("x"); },
       "when_true() before any transition of layer \"Base\""},
  };
  for (const auto& c : cases) {
    // A new builder for each case, so an error recorded by one cannot show up in the next.
    ControllerBuilder b("Hero");
    c.steps(b);
    const auto built = b.build();
    EXPECT_FALSE(built.ok());
    EXPECT_THAT(built.error, HasSubstr(c.error));
  }
}

TEST_F(Animation, SetControllerRefusesABadDefinitionAndKeepsRunningWithAGoodOne) {
  // An animator may be created without a controller and be given one later.
  Animator& a = spawn(nullptr);
  EXPECT_EQ(a.controller(), nullptr);
  ControllerDef bad = good_def();
  bad.layers[0].states[0].length = -2;
  // The refusal is reported twice, by the false return value and by one log line, and it must not
  // prevent the next call from succeeding.
  EXPECT_FALSE(a.set_controller(std::make_shared<const ControllerDef>(bad)));
  EXPECT_EQ(log_count("length must be a number of at least 0"), 1);
  EXPECT_TRUE(a.set_controller(std::make_shared<const ControllerDef>(good_def())));
  a.set_float("Vertical", 1);
  // "Vertical" at 1 exceeds the 0.1 threshold, so a single frame moving Idle to Walk shows that
  // the accepted controller is running.
  frames(1);
  EXPECT_TRUE(a.is_in_state(0, "Walk"));
}

}  // namespace
