/*
 * Runs animation state machines: it advances clip times, fades between states and works out the
 * root movement of each step. install checks a controller definition and compiles its names into
 * indices; the setters write parameter values, and evaluate reads them to choose transitions.
 * AnimationSystem keeps the animators in construction order and evaluates the active ones on each
 * on_animate. In an evaluation each layer advances its times and then takes at most one
 * transition, and the IK callbacks follow once all layers are done. compiled_, values_ and layers_
 * share their indices, so they have to be rebuilt together.
 */
#include "engine/animation.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

namespace {

// Frame steps are summed in doubles: sixty steps of 1/60 s can land a hair short of a 1 s clip.
// Exit times are compared with this much slack so "at the end" means at the end.
constexpr double kExitSlack = 1e-6;

// Numbers animators as they are constructed, which fixes their order in AnimationSystem. Being
// atomic, it gives distinct numbers even to animators constructed on different threads.
std::atomic<std::uint64_t> g_next_serial{1};

float clamp01(float w) {
  return w > 0 ? (w < 1 ? w : 1.0f) : 0.0f;  // NaN reads 0
}

bool finite3(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Clip time after `step` more seconds of it. A non-looping state stops at its ends; a looping one
// played backwards wraps into its last pass instead of going below 0.
double advance(const StateDef& s, double elapsed, double step) {
  // A clip without length stays at 0, which also keeps a zero divisor out of fmod below.
  if (s.length <= 0) return 0;
  double next = elapsed + step;
  if (!s.looping) return std::clamp(next, 0.0, s.length);
  // fmod keeps the sign of its first argument, hence the second correction. With length 2, elapsed
  // 0.5 and step -1, the time goes to -0.5 and then to 1.5. Going forwards the time is not
  // wrapped: it grows past the length, so normalized time also counts the loops.
  if (next < 0) {
    next = std::fmod(next, s.length);
    if (next < 0) next += s.length;
  }
  return next;
}

}  // namespace

// The definition with every name turned into an index, so evaluation does no string work.
struct Animator::Compiled {
  struct Cond {
    int param;
    ConditionOp op;
    double threshold;
  };
  struct Trans {
    int to;
    std::vector<Cond> conds;
    bool has_exit;
    // In clip lengths, compared with normalized time: 0.9 is nine tenths through, and 1.5 is
    // halfway through the second loop.
    double exit_time;
    // In the time unit of evaluate's dt, independent of either clip's length or speed.
    double duration;
    // Where the target state starts, as a fraction of its own clip's length.
    double offset;
    // Consulted just for transitions from any state.
    bool to_self;
  };
  struct Layer {
    int initial = 0;
    std::vector<Trans> any;
    std::vector<std::vector<Trans>> from;  // by source state
    std::vector<int> speed_param;          // by state; -1 when none
  };

  // Kept alive here because state lengths, speeds and names are still read from the definition at
  // run time.
  std::shared_ptr<const ControllerDef> def;
  std::vector<Layer> layers;

  // `d` must have passed validate_controller.
  explicit Compiled(std::shared_ptr<const ControllerDef> d) : def(std::move(d)) {
    // Gives -1 for an unknown name. The conditions below index with the result unchecked, which is
    // why the definition has to be validated first.
    auto param = [&](const std::string& name) {
      for (std::size_t i = 0; i < def->parameters.size(); ++i)
        if (def->parameters[i].name == name) return static_cast<int>(i);
      return -1;
    };
    for (const LayerDef& ld : def->layers) {
      auto state = [&](const std::string& name) {
        for (std::size_t i = 0; i < ld.states.size(); ++i)
          if (ld.states[i].name == name) return static_cast<int>(i);
        return -1;
      };
      Layer l;
      // With no initial state named, the layer starts in its first state.
      l.initial = ld.initial_state.empty() ? 0 : state(ld.initial_state);
      l.from.resize(ld.states.size());
      for (const StateDef& s : ld.states)
        l.speed_param.push_back(s.speed_parameter.empty() ? -1 : param(s.speed_parameter));
      for (const TransitionDef& td : ld.transitions) {
        Trans t{state(td.to), {},        td.has_exit_time,         td.exit_time,
                td.duration,  td.offset, td.can_transition_to_self};
        for (const Condition& c : td.conditions) {
          const int p = param(c.parameter);
          // Float parameters are 32-bit: 0.1f must not read as greater than a threshold of 0.1.
          const bool f = def->parameters[p].type == ParamType::Float;
          t.conds.push_back({p, c.op, f ? static_cast<float>(c.threshold) : c.threshold});
        }
        // Both lists keep the definition's order, and that order decides which transition wins
        // when several hold.
        if (td.from_any)
          l.any.push_back(std::move(t));
        else
          l.from[state(td.from)].push_back(std::move(t));
      }
      layers.push_back(std::move(l));
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Animator

Animator::Animator() : serial_(g_next_serial.fetch_add(1)) {}

Animator::Animator(std::shared_ptr<const ControllerDef> controller) : Animator() {
  // No object yet to log against: a refusal is logged when the animator is created.
  refusal_ = install(std::move(controller));
}

// The old controller is dropped before the new one is checked, so a refused definition leaves the
// animator with none. A null controller also leaves none but is no error. reset runs in each case,
// so no values or layers of the old controller remain.
std::string Animator::install(std::shared_ptr<const ControllerDef> controller) {
  compiled_.reset();
  std::string error;
  if (controller) {
    error = validate_controller(*controller);
    if (error.empty()) compiled_ = std::make_shared<const Compiled>(std::move(controller));
  }
  reset();
  return error;
}

// Returns true for null as well, which clears the controller. A successful change starts again
// from default parameters and initial states.
bool Animator::set_controller(std::shared_ptr<const ControllerDef> controller) {
  const std::string error = install(std::move(controller));
  if (error.empty()) return true;
  log("Animator on " + object().name() + ": controller refused: " + error);
  return false;
}

// The pointer is borrowed: hold it no longer than this animator keeps its controller.
const ControllerDef* Animator::controller() const {
  return compiled_ ? compiled_->def.get() : nullptr;
}

void Animator::on_created() {
  if (!refusal_.empty())
    log("Animator on " + object().name() + ": controller refused: " + refusal_);
  refusal_.clear();
  world().service<AnimationSystem>().add(*this);
}

void Animator::on_enable() {
  // Coming back after a disable starts the controller over; with the flag clear, parameters set
  // before this call are kept.
  if (disabled_since_enable_) reset();
  disabled_since_enable_ = false;
}

void Animator::on_disable() {
  disabled_since_enable_ = true;
  // A stale displacement would keep moving a character whose animator is off.
  root_delta_ = glm::vec3(0.0f);
  root_yaw_ = 0;
}

// Rebuilds the run-time state from the definition, one value per parameter and one run per layer
// in definition order, so that the compiled indices fit. IK goals and the look-at target are
// cleared too, and without a controller both lists stay empty.
void Animator::reset() {
  values_.clear();
  layers_.clear();
  root_delta_ = glm::vec3(0.0f);
  root_yaw_ = 0;
  ik_[0] = ik_[1] = IkGoalState{};
  look_at_ = LookAtState{};
  if (!compiled_) return;
  const ControllerDef& def = *compiled_->def;
  for (const ParamDef& p : def.parameters) {
    switch (p.type) {
      case ParamType::Float:
        values_.push_back(p.default_value);
        break;
      case ParamType::Int:
        // Definitions hold defaults as plain numbers, so an integer default of 2.6 becomes 3.
        values_.push_back(std::round(p.default_value));
        break;
      case ParamType::Bool:
        values_.push_back(p.default_value != 0 ? 1 : 0);
        break;
      case ParamType::Trigger:
        // A trigger starts unset, whatever default the definition gives it.
        values_.push_back(0);
        break;
    }
  }
  for (std::size_t i = 0; i < def.layers.size(); ++i) {
    LayerRun l;
    l.state = compiled_->layers[i].initial;
    l.weight = i == 0 ? 1.0f : def.layers[i].default_weight;
    layers_.push_back(l);
  }
}

// Reports each key once per animator, so a faulty call made every frame does not flood the log.
// Calls that share a key share the report: after a bad layer number in set_layer_weight,
// get_layer_weight stays quiet about the same number.
void Animator::warn_once(const std::string& key, const std::string& message) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  log("Animator on " + object().name() + ": " + message);
}

// Turns a name into an index into values_, or -1 when there is no controller, no such name or a
// different type. The setters then do nothing and the getters return zero or false.
int Animator::param_index(const std::string& name, ParamType type, const char* call) const {
  if (!compiled_) {
    warn_once("\n", std::string(call) + "(\"" + name + "\") with no controller");
    return -1;
  }
  const auto& params = compiled_->def->parameters;
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (params[i].name != name) continue;
    if (params[i].type != type) {
      warn_once("type:" + name, std::string(call) + ": parameter \"" + name + "\" is a " +
                                    param_type_name(params[i].type) + ", not a " +
                                    param_type_name(type));
      return -1;
    }
    return static_cast<int>(i);
  }
  warn_once("name:" + name, std::string(call) + ": no parameter \"" + name + "\"");
  return -1;
}

void Animator::set_float(const std::string& name, float value) {
  const int i = param_index(name, ParamType::Float, "set_float");
  if (i >= 0) values_[i] = value;
}
float Animator::get_float(const std::string& name) const {
  const int i = param_index(name, ParamType::Float, "get_float");
  return i >= 0 ? static_cast<float>(values_[i]) : 0.0f;
}
void Animator::set_integer(const std::string& name, int value) {
  const int i = param_index(name, ParamType::Int, "set_integer");
  if (i >= 0) values_[i] = value;
}
int Animator::get_integer(const std::string& name) const {
  const int i = param_index(name, ParamType::Int, "get_integer");
  return i >= 0 ? static_cast<int>(values_[i]) : 0;
}
void Animator::set_bool(const std::string& name, bool value) {
  const int i = param_index(name, ParamType::Bool, "set_bool");
  if (i >= 0) values_[i] = value ? 1 : 0;
}
bool Animator::get_bool(const std::string& name) const {
  const int i = param_index(name, ParamType::Bool, "get_bool");
  return i >= 0 && values_[i] != 0;
}
void Animator::set_trigger(const std::string& name) {
  const int i = param_index(name, ParamType::Trigger, "set_trigger");
  // The trigger stays set until a transition that tests it with TriggerSet fires, or until
  // reset_trigger or reset clears it.
  if (i >= 0) values_[i] = 1;
}
void Animator::reset_trigger(const std::string& name) {
  const int i = param_index(name, ParamType::Trigger, "reset_trigger");
  if (i >= 0) values_[i] = 0;
}
bool Animator::get_trigger(const std::string& name) const {
  const int i = param_index(name, ParamType::Trigger, "get_trigger");
  return i >= 0 && values_[i] != 0;
}

int Animator::layer_count() const {
  // Zero without a controller, because reset empties layers_. The range checks in the methods
  // below therefore also guard their use of compiled_.
  return static_cast<int>(layers_.size());
}

int Animator::layer_index(std::string_view name) const {
  if (!compiled_) return -1;
  const auto& layers = compiled_->def->layers;
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::set_layer_weight(int layer, float weight) {
  if (layer < 0 || layer >= layer_count()) {
    warn_once("layer:" + std::to_string(layer),
              "set_layer_weight: no layer " + std::to_string(layer));
    return;
  }
  if (layer == 0) {
    warn_once("base-weight", "set_layer_weight: the base layer always plays at weight 1");
    return;
  }
  layers_[layer].weight = clamp01(weight);
}

float Animator::get_layer_weight(int layer) const {
  if (layer < 0 || layer >= layer_count()) {
    warn_once("layer:" + std::to_string(layer),
              "get_layer_weight: no layer " + std::to_string(layer));
    return 0;
  }
  return layers_[layer].weight;
}

double Animator::normalized(int layer, int state, double elapsed) const {
  const StateDef& s = compiled_->def->layers[layer].states[state];
  // A state without length counts as finished, so an exit time of 1 or less is met at once.
  return s.length > 0 ? elapsed / s.length : 1.0;
}

// During a fade this describes the state being entered; blend describes the one being left. An
// unknown layer gives a default-made result.
AnimatorStateInfo Animator::current_state(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= layer_count()) {
    warn_once("layer:" + std::to_string(layer), "current_state: no layer " + std::to_string(layer));
    return info;
  }
  const LayerRun& l = layers_[layer];
  const StateDef& s = compiled_->def->layers[layer].states[l.state];
  info.name = s.name;
  info.normalized_time = static_cast<float>(normalized(layer, l.state, l.elapsed));
  info.length = static_cast<float>(s.length);
  info.looping = s.looping;
  return info;
}

bool Animator::is_in_state(int layer, std::string_view name) const {
  if (layer < 0 || layer >= layer_count()) return false;
  return compiled_->def->layers[layer].states[layers_[layer].state].name == name;
}

LayerBlend Animator::blend(int layer) const {
  LayerBlend b;
  if (layer < 0 || layer >= layer_count()) return b;
  const LayerRun& l = layers_[layer];
  // A from_state of -1 means no fade is running.
  if (l.from_state < 0) return b;
  b.from = compiled_->def->layers[layer].states[l.from_state].name;
  b.from_normalized_time = static_cast<float>(normalized(layer, l.from_state, l.from_elapsed));
  // The weight rises from 0 to 1 as the fade goes on: 0.1 into a fade of 0.4 gives 0.25. The
  // duration cannot be zero here, since take_transition records a from_state just for durations
  // above zero.
  b.weight = clamp01(static_cast<float>(l.fade_elapsed / l.fade_duration));
  return b;
}

// Jumps to the state at once, with no conditions checked and any running fade dropped. An unknown
// layer or state is logged on each call and changes nothing.
void Animator::play(const std::string& state_name, int layer, float normalized_time) {
  if (layer < 0 || layer >= layer_count()) {
    log("Animator on " + object().name() + ": play(\"" + state_name + "\"): no layer " +
        std::to_string(layer));
    return;
  }
  const auto& states = compiled_->def->layers[layer].states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name != state_name) continue;
    const StateDef& s = states[i];
    // NaN, infinite and negative times start the clip from 0. Beyond 1, a looping state keeps its
    // loop count, so 2.25 on a clip of length 2 gives 4.5, while a non-looping state is held at
    // its end.
    double t = std::isfinite(normalized_time) && normalized_time > 0 ? normalized_time : 0.0;
    if (!s.looping) t = std::min(t, 1.0);
    LayerRun& l = layers_[layer];
    l.state = static_cast<int>(i);
    l.elapsed = t * s.length;
    l.from_state = -1;
    return;
  }
  log("Animator on " + object().name() + ": play: no state \"" + state_name + "\" in layer " +
      std::to_string(layer));
}

void Animator::set_ik_position(IkGoal goal, const glm::vec3& position) {
  if (!finite3(position)) {
    warn_once("ik-pos", "set_ik_position: ignored a position that is not finite");
    return;
  }
  ik_[static_cast<int>(goal)].position = position;
}

void Animator::set_ik_rotation(IkGoal goal, const glm::quat& rotation) {
  const float n = glm::length(rotation);
  // The rotation is divided by its length below, so a length near zero or not finite has to be
  // refused here.
  if (!std::isfinite(n) || n < 1e-6f) {
    warn_once("ik-rot",
              "set_ik_rotation: ignored a rotation that is not a finite, non-zero quaternion");
    return;
  }
  ik_[static_cast<int>(goal)].rotation = rotation / n;
}

void Animator::set_ik_position_weight(IkGoal goal, float weight) {
  ik_[static_cast<int>(goal)].position_weight = clamp01(weight);
}

void Animator::set_ik_rotation_weight(IkGoal goal, float weight) {
  ik_[static_cast<int>(goal)].rotation_weight = clamp01(weight);
}

const IkGoalState& Animator::ik_goal(IkGoal goal) const {
  return ik_[static_cast<int>(goal)];
}

void Animator::set_look_at_position(const glm::vec3& position) {
  if (!finite3(position)) {
    warn_once("look-pos", "set_look_at_position: ignored a position that is not finite");
    return;
  }
  look_at_.position = position;
}

void Animator::set_look_at_weight(float weight) {
  look_at_.weight = clamp01(weight);
}

// Takes the first transition that holds, trying those from any state before those of the current
// state. Returns whether one fired.
bool Animator::take_transition(int layer) {
  const Compiled::Layer& cl = compiled_->layers[layer];
  LayerRun& l = layers_[layer];
  auto holds = [&](const Compiled::Trans& t) {
    // The slack lets a normalized time of 0.9999995 meet an exit time of 1.
    if (t.has_exit && normalized(layer, l.state, l.elapsed) < t.exit_time - kExitSlack)
      return false;
    for (const Compiled::Cond& c : t.conds) {
      const double v = values_[c.param];
      bool ok = false;
      switch (c.op) {
        case ConditionOp::Greater:
          ok = v > c.threshold;
          break;
        case ConditionOp::Less:
          ok = v < c.threshold;
          break;
        case ConditionOp::Equals:
          ok = v == c.threshold;
          break;
        case ConditionOp::NotEqual:
          ok = v != c.threshold;
          break;
        case ConditionOp::IsTrue:
        case ConditionOp::TriggerSet:
          ok = v != 0;
          break;
        case ConditionOp::IsFalse:
          ok = v == 0;
          break;
      }
      if (!ok) return false;
    }
    return true;
  };
  const Compiled::Trans* fired = nullptr;
  for (const auto& t : cl.any) {
    // Without to_self, a transition into the state already playing is skipped; otherwise a
    // condition that stays true would restart that state on each evaluation.
    if ((t.to != l.state || t.to_self) && holds(t)) {
      fired = &t;
      break;
    }
  }
  if (!fired) {
    for (const auto& t : cl.from[l.state]) {
      if (holds(t)) {
        fired = &t;
        break;
      }
    }
  }
  if (!fired) return false;
  // Triggers are used up by the transition that fires, not by those that merely tested them. The
  // values are shared by all layers, so a trigger taken by one layer is already unset for the
  // layers after it.
  for (const Compiled::Cond& c : fired->conds)
    if (c.op == ConditionOp::TriggerSet) values_[c.param] = 0;
  if (fired->duration > 0) {
    // The state being left goes on from its present time while it fades. If a fade was already
    // running, its older source is overwritten and drops out.
    l.from_state = l.state;
    l.from_elapsed = l.elapsed;
    l.fade_elapsed = 0;
    l.fade_duration = fired->duration;
  } else {
    l.from_state = -1;
  }
  l.state = fired->to;
  // An offset of 0.25 into a clip of length 2 starts at 0.5.
  l.elapsed = fired->offset * compiled_->def->layers[layer].states[fired->to].length;
  return true;
}

// The root movement is cleared first, so it covers this step alone and is zero when there is no
// controller.
void Animator::evaluate(double dt) {
  root_delta_ = glm::vec3(0.0f);
  root_yaw_ = 0;
  if (!compiled_) return;
  // Written as a negated comparison so that NaN is caught along with negative steps. Such a step
  // counts as 0, and transitions are still checked.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  const ControllerDef& def = *compiled_->def;
  auto rate = [&](int layer, int state) {
    const StateDef& s = def.layers[layer].states[state];
    const int p = compiled_->layers[layer].speed_param[state];
    // The parameter multiplies the state's own speed: 1.5 with a parameter of 2 plays at 3. A
    // product that is not finite holds the clip still.
    const double r = s.speed * (p >= 0 ? values_[p] : 1.0);
    return std::isfinite(r) ? r : 0.0;
  };
  const int n = layer_count();
  for (int i = 0; i < n; ++i) {
    LayerRun& l = layers_[i];
    const StateDef& s = def.layers[i].states[l.state];
    const double before = l.elapsed;
    const double step = rate(i, l.state) * dt;
    l.elapsed = advance(s, l.elapsed, step);
    // Just the base layer moves the character; the other layers add no displacement.
    if (i == 0) {
      // A looping clip keeps carrying the character however often it wraps; a non-looping one
      // only for the part it actually played.
      const double played = s.looping && s.length > 0 ? step : l.elapsed - before;
      // From 0.9 in a clip of length 1, a step of 0.2 counts in full when looping, but as 0.1 when
      // the clip stops at its end. The velocity is in the object's own axes, so it is turned by
      // the object's rotation next.
      const glm::vec3 local = s.root_velocity * static_cast<float>(played);
      root_delta_ = object().rotation() * local;
      root_yaw_ = s.root_angular_velocity * static_cast<float>(played);
    }
    if (l.from_state >= 0) {
      // The fade runs on plain dt, so its duration holds however fast or slowly the two clips
      // play.
      l.fade_elapsed += dt;
      const StateDef& from = def.layers[i].states[l.from_state];
      l.from_elapsed = advance(from, l.from_elapsed, rate(i, l.from_state) * dt);
      if (l.fade_elapsed >= l.fade_duration) l.from_state = -1;
    }
    // Runs after the times have advanced, so an exit time reached in this step counts now. The
    // state entered keeps its start time until the next evaluation.
    take_transition(i);
  }
  // A second loop, so that callbacks for any layer see the times and transitions of all layers
  // already settled.
  for (int i = 0; i < n; ++i) {
    if (!def.layers[i].ik_pass) continue;
    // Index walk: a behaviour may add components from its callback, which appends to the list.
    const auto& comps = object().components();
    for (std::size_t c = 0; c < comps.size(); ++c) {
      comps[c]->notify_animator_ik(i);
      // A callback may switch the animator off or take its controller away, and the remaining
      // callbacks are then dropped.
      if (!is_active_and_enabled() || !compiled_) return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// AnimationSystem

void AnimationSystem::add(Animator& animator) {
  if (animating_) {
    // Inserting now could shift entries under the index walk in on_animate, so a newcomer waits
    // and is first evaluated on the next pass.
    joining_.push_back(&animator);
    return;
  }
  // Inserting by serial keeps construction order even when animators are added in another order.
  auto at = std::upper_bound(animators_.begin(), animators_.end(), animator.serial_,
                             [](std::uint64_t s, const Animator* a) { return s < a->serial_; });
  animators_.insert(at, &animator);
}

void AnimationSystem::on_component_destroyed(Component& c) {
  auto* a = dynamic_cast<Animator*>(&c);
  if (!a) return;
  // An animator destroyed while still waiting must leave this list too, or on_animate would add a
  // dangling pointer.
  joining_.erase(std::remove(joining_.begin(), joining_.end(), a), joining_.end());
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  // During a pass the slot is emptied, not removed, so the positions of the others hold;
  // on_animate removes the empty slots afterwards.
  if (animating_)
    *it = nullptr;
  else
    animators_.erase(it);
}

void AnimationSystem::on_animate(double dt) {
  animating_ = true;
  // Index walk over a list that only nulls entries meanwhile: callbacks may create or destroy.
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i];
    if (a && a->is_active_and_enabled()) a->evaluate(dt);
  }
  // Has to be cleared before the waiting animators are added, since add would otherwise put them
  // back on the waiting list.
  animating_ = false;
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
  std::vector<Animator*> joining;
  joining.swap(joining_);
  for (Animator* a : joining) add(*a);
}

}  // namespace engine
