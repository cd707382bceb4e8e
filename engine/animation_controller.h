#pragma once
// Animation controllers as data: parameters, layers, states and the transitions between them.
// Content describes each character's controller with ControllerBuilder (or fills the structs by
// hand and calls validate_controller); Animator (engine/animation.h) runs one.
//
// Names are exact and case-sensitive. A definition is checked once, when it is built or handed to
// an animator; a malformed one is refused with a readable reason instead of misbehaving later.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class ParamType { Float, Int, Bool, Trigger };
// "float", "int", "bool" or "trigger", for messages.
const char* param_type_name(ParamType t);

struct ParamDef {
  std::string name;
  ParamType type = ParamType::Float;
  // Float and Int: the value; Bool: true when non-zero. Triggers always start cleared.
  double default_value = 0;
};

// One test on a parameter. Greater and Less are strict and take a Float or Int parameter; Equals
// and NotEqual take an Int; IsTrue and IsFalse a Bool; TriggerSet a Trigger.
enum class ConditionOp { Greater, Less, Equals, NotEqual, IsTrue, IsFalse, TriggerSet };

struct Condition {
  std::string parameter;
  ConditionOp op = ConditionOp::Greater;
  double threshold = 0;  // Greater, Less, Equals, NotEqual only
};

struct TransitionDef {
  // From any state of the layer, or from the state named `from`.
  bool from_any = false;
  std::string from;
  std::string to;
  std::vector<Condition> conditions;  // all must hold
  // With an exit time the transition also waits until the source state's normalized time has
  // reached `exit_time` (1 = its end).
  bool has_exit_time = false;
  double exit_time = 1;
  // Seconds of visual cross-fade. The state switches at once either way; only the renderer's
  // blend value follows this.
  double duration = 0;
  double offset = 0;  // normalized time the target state starts at, 0..1
  // An any-state transition normally does not restart the state it leads to while that state is
  // playing; this lets it.
  bool can_transition_to_self = false;
};

struct StateDef {
  std::string name;
  double length = 1;  // seconds of the clip at speed 1; 0 is a state with no clip
  bool looping = false;
  // Root motion: how fast the clip carries the character, in its own frame (x right, y up, z
  // forward, metres per clip second), and its turn about y (degrees per clip second, + = right).
  glm::vec3 root_velocity{0.0f};
  float root_angular_velocity = 0;
  // Playback rate: `speed`, times the Float parameter `speed_parameter` when one is named.
  double speed = 1;
  std::string speed_parameter;
};

struct LayerDef {
  std::string name;
  float default_weight = 1;  // 0..1; the base layer (index 0) is always evaluated at full weight
  // Ask the object's behaviours for IK goals (Component::on_animator_ik) after this layer.
  bool ik_pass = false;
  std::vector<StateDef> states;
  std::vector<TransitionDef> transitions;  // checked any-state first, then in this order
  std::string initial_state;               // empty: the first state
};

struct ControllerDef {
  std::string name;
  std::vector<ParamDef> parameters;
  std::vector<LayerDef> layers;  // layer 0 is the base layer
};

// Checks a definition. Returns an empty string when it can be run, else the first problem found,
// e.g. `layer "Base": transition "Idle" -> "Walk": unknown parameter "Speed"`.
std::string validate_controller(const ControllerDef& def);

struct ControllerBuild {
  std::shared_ptr<const ControllerDef> controller;  // null when `error` is set
  std::string error;
  bool ok() const { return controller != nullptr; }
};

// Fluent construction. Each call adds to, or edits, the last thing added: state options apply to
// the last state, condition calls to the last transition. A call with nothing to apply to is
// remembered as an error and build() reports it. Example:
//
//   ControllerBuilder("Character")
//       .float_param("Vertical").trigger("pick")
//       .layer("Base")
//       .state("Idle", 2.0, true)
//       .state("Walk", 1.0, true).root_motion({0, 0, 1.4f})
//       .state("Pick", 1.2)
//       .transition("Idle", "Walk").when_greater("Vertical", 0.1)
//       .any_transition("Pick").when_trigger("pick")
//       .transition("Pick", "Idle").at_end()
//       .build();
class ControllerBuilder {
 public:
  explicit ControllerBuilder(std::string name);

  ControllerBuilder& float_param(std::string name, double default_value = 0);
  ControllerBuilder& int_param(std::string name, int default_value = 0);
  ControllerBuilder& bool_param(std::string name, bool default_value = false);
  ControllerBuilder& trigger(std::string name);

  ControllerBuilder& layer(std::string name, float default_weight = 1, bool ik_pass = false);
  ControllerBuilder& initial(std::string state_name);  // of the last layer

  ControllerBuilder& state(std::string name, double length, bool looping = false);
  ControllerBuilder& root_motion(const glm::vec3& velocity, float angular_velocity = 0);
  ControllerBuilder& speed(double multiplier, std::string parameter = {});

  ControllerBuilder& transition(std::string from, std::string to);
  ControllerBuilder& any_transition(std::string to, bool can_transition_to_self = false);
  ControllerBuilder& when_greater(std::string parameter, double threshold);
  ControllerBuilder& when_less(std::string parameter, double threshold);
  ControllerBuilder& when_equals(std::string parameter, int value);
  ControllerBuilder& when_not_equal(std::string parameter, int value);
  ControllerBuilder& when_true(std::string parameter);
  ControllerBuilder& when_false(std::string parameter);
  ControllerBuilder& when_trigger(std::string parameter);
  ControllerBuilder& at_end();  // exit time 1
  ControllerBuilder& exit_time(double normalized_time);
  ControllerBuilder& blend(double seconds);
  ControllerBuilder& start_at(double normalized_time);

  // The finished definition, validated; or the first misuse or validation error.
  ControllerBuild build() const;

 private:
  LayerDef* last_layer(const char* call);
  StateDef* last_state(const char* call);
  TransitionDef* last_transition(const char* call);
  ControllerBuilder& condition(const char* call, std::string parameter, ConditionOp op,
                               double threshold);

  ControllerDef def_;
  std::string error_;
};

}  // namespace engine
