#include "content/house/characters/character_controller.h"

#include <string>
#include <vector>

namespace content::house {

namespace {

// Dead band around the stick's rest, so a stick that is let go settles into Idle.
constexpr double kDead = 0.1;
constexpr double kBlend = 0.15;

engine::ControllerBuild build() {
  engine::ControllerBuilder b("Character");
  b.float_param("Vertical").float_param("Horizontal");
  b.trigger("pick").trigger("knock").trigger("make");
  b.bool_param("carry", true).bool_param("craft");
  b.layer("Base").initial("Idle");
  b.state("Idle", 2.0, true);
  b.state("WalkForward", 1.0, true).root_motion({0, 0, kWalkSpeed}).speed(1.0, "Vertical");
  // The rate follows "Vertical", which is negative here: a negative speed makes it forward time.
  b.state("WalkBack", 1.0, true).root_motion({0, 0, -kWalkSpeed}).speed(-1.0, "Vertical");
  b.state("TurnRight", 1.0, true);
  b.state("TurnLeft", 1.0, true);
  b.state("LastIdle", 2.0, true);
  b.state("Pick", kPickLength);
  b.state("Knock", kKnockLength);
  b.state("Make", kMakeLength);
  b.state("Craft", 1.0, true);

  // Every state leads to every other by the stick alone; walking wins over turning. LastIdle
  // is left only by walking or turning, never for Idle.
  const std::vector<std::string> states = {"Idle",      "WalkForward", "WalkBack",
                                           "TurnRight", "TurnLeft",    "LastIdle"};
  for (const std::string& from : states) {
    if (from != "WalkForward")
      b.transition(from, "WalkForward").when_greater("Vertical", kDead).blend(kBlend);
    if (from != "WalkBack")
      b.transition(from, "WalkBack").when_less("Vertical", -kDead).blend(kBlend);
    if (from != "TurnRight")
      b.transition(from, "TurnRight")
          .when_greater("Vertical", -kDead)
          .when_less("Vertical", kDead)
          .when_greater("Horizontal", kDead)
          .blend(kBlend);
    if (from != "TurnLeft")
      b.transition(from, "TurnLeft")
          .when_greater("Vertical", -kDead)
          .when_less("Vertical", kDead)
          .when_less("Horizontal", -kDead)
          .blend(kBlend);
    if (from != "Idle" && from != "LastIdle")
      b.transition(from, "Idle")
          .when_greater("Vertical", -kDead)
          .when_less("Vertical", kDead)
          .when_greater("Horizontal", -kDead)
          .when_less("Horizontal", kDead)
          .blend(kBlend);
  }

  // A gesture plays to its end whatever the stick does, then hands back to the idle; a new
  // gesture's trigger cuts in on any state.
  for (const char* gesture : {"pick", "knock", "make"}) {
    std::string state = gesture;
    state[0] = static_cast<char>(state[0] - 'a' + 'A');
    b.any_transition(state).when_trigger(gesture).blend(0.1);
    b.transition(state, "Idle").at_end().blend(kBlend);
  }
  // The spray pose is taken standing; walking leaves it, and standing still takes it up again.
  b.transition("Idle", "Craft").when_true("craft").blend(kBlend);
  b.transition("Craft", "Idle").when_false("craft").blend(kBlend);
  b.transition("Craft", "WalkForward").when_greater("Vertical", kDead).blend(kBlend);
  b.transition("Craft", "WalkBack").when_less("Vertical", -kDead).blend(kBlend);

  b.layer("Carry", 0.0f).initial("Carry");
  b.state("Carry", 1.0, true);
  b.state("Free", 1.0, true);
  b.transition("Carry", "Free").when_false("carry").blend(kBlend);
  b.transition("Free", "Carry").when_true("carry").blend(kBlend);
  return b.build();
}

}  // namespace

std::shared_ptr<const engine::ControllerDef> character_controller() {
  static const std::shared_ptr<const engine::ControllerDef> def = build().controller;
  return def;
}

}  // namespace content::house
