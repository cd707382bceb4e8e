/*
 * Builds animation controller definitions through chained calls, and checks a finished definition,
 * returning the first problem found as text or an empty string when there is none. The chain grows
 * a single ControllerDef: later calls edit the most recently added layer, state or transition, so
 * call order decides what gets configured. A call with nothing to act on is dropped and recorded
 * as an error, which build() reports ahead of any validation. Validation resolves names from
 * parameters to layers to states to transitions, and each level puts its own location in front of
 * the message from the level below.
 */
#include "engine/animation_controller.h"

#include <cmath>

namespace engine {

namespace {

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// The result points into def.parameters, so it is good only while that vector is left unchanged.
// Duplicate names are refused before the layers are checked, so by then the first match is the
// only one.
const ParamDef* find_param(const ControllerDef& def, const std::string& name) {
  for (const auto& p : def.parameters)
    if (p.name == name) return &p;
  return nullptr;
}

// Searches this layer alone: a transition cannot lead into another layer, and two layers may use
// the same state name.
bool has_state(const LayerDef& layer, const std::string& name) {
  for (const auto& s : layer.states)
    if (s.name == name) return true;
  return false;
}

// Float parameters can be tested only by ordering; equality is kept to integers, so no condition
// depends on two fractional values matching exactly.
bool op_fits(ConditionOp op, ParamType t) {
  switch (op) {
    case ConditionOp::Greater:
    case ConditionOp::Less:
      return t == ParamType::Float || t == ParamType::Int;
    case ConditionOp::Equals:
    case ConditionOp::NotEqual:
      return t == ParamType::Int;
    case ConditionOp::IsTrue:
    case ConditionOp::IsFalse:
      return t == ParamType::Bool;
    case ConditionOp::TriggerSet:
      return t == ParamType::Trigger;
  }
  // Reached only by a value outside the enumerators, which then counts as a misfit and gets the
  // condition refused. With no default label above, a compiler can warn when a new operator is not
  // handled.
  return false;
}

const char* op_name(ConditionOp op) {
  switch (op) {
    case ConditionOp::Greater:
      return "greater-than";
    case ConditionOp::Less:
      return "less-than";
    case ConditionOp::Equals:
      return "equals";
    case ConditionOp::NotEqual:
      return "not-equal";
    case ConditionOp::IsTrue:
      return "is-true";
    case ConditionOp::IsFalse:
      return "is-false";
    case ConditionOp::TriggerSet:
      return "trigger";
  }
  return "?";
}

bool finite3(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string check_transition(const ControllerDef& def, const LayerDef& layer,
                             const TransitionDef& t) {
  const std::string what =
      "transition " + (t.from_any ? std::string("any") : quoted(t.from)) + " -> " + quoted(t.to);
  // For an any-state transition `from` is not looked at, so it may stay empty, as any_transition()
  // leaves it.
  if (!t.from_any && !has_state(layer, t.from)) return what + ": unknown state " + quoted(t.from);
  if (!has_state(layer, t.to)) return what + ": unknown state " + quoted(t.to);
  for (const auto& c : t.conditions) {
    const ParamDef* p = find_param(def, c.parameter);
    if (!p) return what + ": unknown parameter " + quoted(c.parameter);
    if (!op_fits(c.op, p->type))
      return what + ": a " + op_name(c.op) + " condition cannot test the " +
             param_type_name(p->type) + " parameter " + quoted(c.parameter);
    if (!std::isfinite(c.threshold)) return what + ": threshold is not a finite number";
  }
  // The finiteness test is needed beside the range test because NaN < 0 is false and would slip
  // through. There is no upper limit: a looping state counts past 1, so an exit time of 2.5 lies
  // halfway through its third pass.
  if (!std::isfinite(t.exit_time) || t.exit_time < 0)
    return what + ": exit time must be a number of at least 0";
  if (!std::isfinite(t.duration) || t.duration < 0)
    return what + ": duration must be a number of at least 0";
  if (!std::isfinite(t.offset) || t.offset < 0 || t.offset > 1)
    return what + ": start offset must be within 0..1";
  // It would fire in every evaluation.
  if (t.conditions.empty() && !t.has_exit_time) return what + ": needs a condition or an exit time";
  return {};
}

// States are checked before the initial state and the transitions, so those names are looked up in
// a list already known to have no empty or repeated entries.
std::string check_layer(const ControllerDef& def, const LayerDef& layer) {
  const std::string where = "layer " + quoted(layer.name) + ": ";
  if (!std::isfinite(layer.default_weight) || layer.default_weight < 0 || layer.default_weight > 1)
    return where + "default weight must be within 0..1";
  if (layer.states.empty()) return where + "no states";
  for (std::size_t i = 0; i < layer.states.size(); ++i) {
    const StateDef& s = layer.states[i];
    if (s.name.empty()) return where + "state " + std::to_string(i) + " has no name";
    // Compares with earlier states only, which covers each pair once: state 2 is checked against 0
    // and 1.
    for (std::size_t j = 0; j < i; ++j)
      if (layer.states[j].name == s.name) return where + "duplicate state " + quoted(s.name);
    const std::string st = where + "state " + quoted(s.name) + ": ";
    // Zero is a legal length; such a state reads as fully played.
    if (!std::isfinite(s.length) || s.length < 0)
      return st + "length must be a number of at least 0";
    // Only finiteness is required, so zero and negative speeds pass.
    if (!std::isfinite(s.speed)) return st + "speed is not a finite number";
    if (!finite3(s.root_velocity) || !std::isfinite(s.root_angular_velocity))
      return st + "root motion is not finite";
    // The speed parameter is optional, and an empty name means there is none. A given name must
    // belong to a Float parameter; an Int is refused.
    if (!s.speed_parameter.empty()) {
      const ParamDef* p = find_param(def, s.speed_parameter);
      if (!p) return st + "unknown speed parameter " + quoted(s.speed_parameter);
      if (p->type != ParamType::Float)
        return st + "speed parameter " + quoted(s.speed_parameter) + " is not a float";
    }
  }
  // An empty name passes, so a layer need not name its initial state.
  if (!layer.initial_state.empty() && !has_state(layer, layer.initial_state))
    return where + "unknown initial state " + quoted(layer.initial_state);
  for (const auto& t : layer.transitions) {
    std::string e = check_transition(def, layer, t);
    if (!e.empty()) return where + e;
  }
  return {};
}

}  // namespace

const char* param_type_name(ParamType t) {
  switch (t) {
    case ParamType::Float:
      return "float";
    case ParamType::Int:
      return "int";
    case ParamType::Bool:
      return "bool";
    case ParamType::Trigger:
      return "trigger";
  }
  return "?";
}

// Parameters go first because speed parameters and conditions in the layers refer to them by name.
// A nested failure reads like: controller "Hero": layer "Base": state "Run": speed is not a finite
// number.
std::string validate_controller(const ControllerDef& def) {
  const std::string who = "controller " + quoted(def.name) + ": ";
  for (std::size_t i = 0; i < def.parameters.size(); ++i) {
    const ParamDef& p = def.parameters[i];
    if (p.name.empty()) return who + "parameter " + std::to_string(i) + " has no name";
    for (std::size_t j = 0; j < i; ++j)
      if (def.parameters[j].name == p.name) return who + "duplicate parameter " + quoted(p.name);
    if (!std::isfinite(p.default_value))
      return who + "parameter " + quoted(p.name) + ": default is not a finite number";
  }
  if (def.layers.empty()) return who + "no layers";
  for (std::size_t i = 0; i < def.layers.size(); ++i) {
    const LayerDef& l = def.layers[i];
    if (l.name.empty()) return who + "layer " + std::to_string(i) + " has no name";
    for (std::size_t j = 0; j < i; ++j)
      if (def.layers[j].name == l.name) return who + "duplicate layer " + quoted(l.name);
    std::string e = check_layer(def, l);
    if (!e.empty()) return who + e;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// Builder

ControllerBuilder::ControllerBuilder(std::string name) {
  def_.name = std::move(name);
}

// Nothing is checked at this point; an empty or repeated name shows up in build(). Names are
// resolved there too, so a parameter may be added after the states and conditions that use it.
ControllerBuilder& ControllerBuilder::float_param(std::string name, double default_value) {
  def_.parameters.push_back({std::move(name), ParamType::Float, default_value});
  return *this;
}

ControllerBuilder& ControllerBuilder::int_param(std::string name, int default_value) {
  // A double holds every 32-bit integer exactly, so the default survives the conversion.
  def_.parameters.push_back({std::move(name), ParamType::Int, static_cast<double>(default_value)});
  return *this;
}

ControllerBuilder& ControllerBuilder::bool_param(std::string name, bool default_value) {
  def_.parameters.push_back({std::move(name), ParamType::Bool, default_value ? 1.0 : 0.0});
  return *this;
}

ControllerBuilder& ControllerBuilder::trigger(std::string name) {
  def_.parameters.push_back({std::move(name), ParamType::Trigger, 0});
  return *this;
}

// Becomes the target of the calls that follow, and earlier layers can no longer be edited. Layers
// are indexed in call order, so the first one added is the base layer.
ControllerBuilder& ControllerBuilder::layer(std::string name, float default_weight, bool ik_pass) {
  LayerDef l;
  l.name = std::move(name);
  l.default_weight = default_weight;
  l.ik_pass = ik_pass;
  def_.layers.push_back(std::move(l));
  return *this;
}

// The pointer goes stale when another layer is added, so callers use it at once and do not keep
// it.
LayerDef* ControllerBuilder::last_layer(const char* call) {
  if (def_.layers.empty()) {
    // The first error is kept, since later ones may only follow from it. With no layer, state()
    // then speed() reports "state() before any layer()"; the failure in speed() leaves that text
    // alone.
    if (error_.empty()) error_ = std::string(call) + "() before any layer()";
    return nullptr;
  }
  return &def_.layers.back();
}

// Looks only in the latest layer: speed() straight after a new layer() is an error and does not
// touch the last state of the layer before. `call` is the public method's name, passed down for
// the message.
StateDef* ControllerBuilder::last_state(const char* call) {
  LayerDef* l = last_layer(call);
  if (!l) return nullptr;
  if (l->states.empty()) {
    if (error_.empty())
      error_ = std::string(call) + "() before any state() of layer " + quoted(l->name);
    return nullptr;
  }
  return &l->states.back();
}

TransitionDef* ControllerBuilder::last_transition(const char* call) {
  LayerDef* l = last_layer(call);
  if (!l) return nullptr;
  if (l->transitions.empty()) {
    if (error_.empty())
      error_ = std::string(call) + "() before any transition of layer " + quoted(l->name);
    return nullptr;
  }
  return &l->transitions.back();
}

// Stores just the name, so it may come before the state() call that defines it. A second call
// replaces the first.
ControllerBuilder& ControllerBuilder::initial(std::string state_name) {
  if (LayerDef* l = last_layer("initial")) l->initial_state = std::move(state_name);
  return *this;
}

ControllerBuilder& ControllerBuilder::state(std::string name, double length, bool looping) {
  if (LayerDef* l = last_layer("state")) {
    StateDef s;
    s.name = std::move(name);
    s.length = length;
    s.looping = looping;
    l->states.push_back(std::move(s));
  }
  return *this;
}

ControllerBuilder& ControllerBuilder::root_motion(const glm::vec3& velocity,
                                                  float angular_velocity) {
  if (StateDef* s = last_state("root_motion")) {
    s->root_velocity = velocity;
    s->root_angular_velocity = angular_velocity;
  }
  return *this;
}

ControllerBuilder& ControllerBuilder::speed(double multiplier, std::string parameter) {
  if (StateDef* s = last_state("speed")) {
    s->speed = multiplier;
    s->speed_parameter = std::move(parameter);
  }
  return *this;
}

// Order matters: at evaluation the first transition whose conditions all hold fires, so a narrower
// one belongs before a broader one from the same state. Both ends may name states added later.
ControllerBuilder& ControllerBuilder::transition(std::string from, std::string to) {
  if (LayerDef* l = last_layer("transition")) {
    TransitionDef t;
    t.from = std::move(from);
    t.to = std::move(to);
    l->transitions.push_back(std::move(t));
  }
  return *this;
}

// Any-state transitions are tried before those of the current state, even when added after them.
ControllerBuilder& ControllerBuilder::any_transition(std::string to, bool can_transition_to_self) {
  if (LayerDef* l = last_layer("any_transition")) {
    TransitionDef t;
    t.from_any = true;
    t.to = std::move(to);
    t.can_transition_to_self = can_transition_to_self;
    l->transitions.push_back(std::move(t));
  }
  return *this;
}

// Conditions add up and must all hold: when_greater("speed", 1) followed by when_less("speed", 3)
// asks for a value between the two.
ControllerBuilder& ControllerBuilder::condition(const char* call, std::string parameter,
                                                ConditionOp op, double threshold) {
  if (TransitionDef* t = last_transition(call))
    t->conditions.push_back({std::move(parameter), op, threshold});
  return *this;
}

ControllerBuilder& ControllerBuilder::when_greater(std::string parameter, double threshold) {
  return condition("when_greater", std::move(parameter), ConditionOp::Greater, threshold);
}
ControllerBuilder& ControllerBuilder::when_less(std::string parameter, double threshold) {
  return condition("when_less", std::move(parameter), ConditionOp::Less, threshold);
}
ControllerBuilder& ControllerBuilder::when_equals(std::string parameter, int value) {
  return condition("when_equals", std::move(parameter), ConditionOp::Equals, value);
}
ControllerBuilder& ControllerBuilder::when_not_equal(std::string parameter, int value) {
  return condition("when_not_equal", std::move(parameter), ConditionOp::NotEqual, value);
}
ControllerBuilder& ControllerBuilder::when_true(std::string parameter) {
  // The operator needs no threshold; 0 fills the field and passes the finiteness check.
  return condition("when_true", std::move(parameter), ConditionOp::IsTrue, 0);
}
ControllerBuilder& ControllerBuilder::when_false(std::string parameter) {
  return condition("when_false", std::move(parameter), ConditionOp::IsFalse, 0);
}
ControllerBuilder& ControllerBuilder::when_trigger(std::string parameter) {
  return condition("when_trigger", std::move(parameter), ConditionOp::TriggerSet, 0);
}

ControllerBuilder& ControllerBuilder::at_end() {
  return exit_time(1);
}

// The flag is separate from the value because 0 is a valid exit time. Setting it also lets a
// transition without conditions pass validation.
ControllerBuilder& ControllerBuilder::exit_time(double normalized_time) {
  if (TransitionDef* t = last_transition("exit_time")) {
    t->has_exit_time = true;
    t->exit_time = normalized_time;
  }
  return *this;
}

ControllerBuilder& ControllerBuilder::blend(double seconds) {
  if (TransitionDef* t = last_transition("blend")) t->duration = seconds;
  return *this;
}

// A fraction of the target state, limited to 0..1 by validation, whereas blend() takes seconds.
ControllerBuilder& ControllerBuilder::start_at(double normalized_time) {
  if (TransitionDef* t = last_transition("start_at")) t->offset = normalized_time;
  return *this;
}

// A misuse error wins over validation because the dropped call leaves the definition incomplete,
// and validation might then report only a consequence. On any error the controller stays null. On
// success it is a copy, so the builder can be extended and built again without changing earlier
// results.
ControllerBuild ControllerBuilder::build() const {
  ControllerBuild out;
  out.error = error_.empty() ? validate_controller(def_)
                             : "controller " + quoted(def_.name) + ": " + error_;
  if (out.error.empty()) out.controller = std::make_shared<const ControllerDef>(def_);
  return out;
}

}  // namespace engine
