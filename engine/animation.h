#pragma once
// Running animation controllers: the Animator component and the AnimationSystem service that
// evaluates every animator once a frame (step 5 of World::frame, after routines, before
// late-frame hooks).
//
// An animator plays one ControllerDef (engine/animation_controller.h). It keeps its own parameter
// values, the current state of each layer and the IK goals; it never moves its object: root
// motion is reported, and what to do with it (set a rigid body's velocity, say) is the game's
// business. The renderer's character rig reads the states, layer weights, blend values and IK
// goals after evaluation.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation_controller.h"
#include "engine/component.h"
#include "engine/service.h"

namespace engine {

// A reading of one layer's current state.
struct AnimatorStateInfo {
  std::string name;  // empty when there is no such layer or no controller
  // Progress through the state: elapsed clip time / length. 0 at its start and 1 at its end; a
  // looping state keeps counting past 1 (2.5 = halfway through the third pass); a non-looping
  // state holds at 1 once it has played out. A state of length 0 reads 1.
  float normalized_time = 0;
  float length = 0;  // seconds at speed 1
  bool looping = false;
};

// The visual cross-fade of a layer after a transition with a duration: `weight` of the current
// state rises from 0 to 1 over the duration while `from` fades out. Weight 1 and an empty `from`
// when no fade is running.
struct LayerBlend {
  std::string from;
  float from_normalized_time = 0;
  float weight = 1;
};

enum class IkGoal { LeftHand, RightHand };

struct IkGoalState {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float position_weight = 0;  // 0..1
  float rotation_weight = 0;  // 0..1
};

struct LookAtState {
  glm::vec3 position{0.0f};
  float weight = 0;  // 0..1
};

class AnimationSystem;

class Animator : public Component {
 public:
  Animator();
  // As set_controller; a refusal is logged once the animator is created on its object.
  explicit Animator(std::shared_ptr<const ControllerDef> controller);

  // Replaces the controller and starts it from its initial states and default parameters. A
  // definition that fails validate_controller is refused: the reason is logged, the animator
  // is left with no controller (every call then reads zero and does nothing), and it returns
  // false. Null clears the controller.
  bool set_controller(std::shared_ptr<const ControllerDef> controller);
  const ControllerDef* controller() const;

  // Data for whoever moves the character; the animator itself never moves its object.
  bool apply_root_motion = false;

  // ---- Parameters. Unknown names, or a name of another type, log once per name and do nothing;
  // getters then read 0 / false.
  void set_float(const std::string& name, float value);
  float get_float(const std::string& name) const;
  void set_integer(const std::string& name, int value);
  int get_integer(const std::string& name) const;
  void set_bool(const std::string& name, bool value);
  bool get_bool(const std::string& name) const;
  // A trigger stays set until a transition that tests it fires (which clears it) or it is reset.
  void set_trigger(const std::string& name);
  void reset_trigger(const std::string& name);
  bool get_trigger(const std::string& name) const;  // still set?

  // ---- Layers. Index 0 is the base layer: it always plays at weight 1, and writing its weight
  // logs and does nothing. Weights are clamped to 0..1. A bad index logs and does nothing.
  int layer_count() const;
  int layer_index(std::string_view name) const;  // -1 when there is none
  void set_layer_weight(int layer, float weight);
  float get_layer_weight(int layer) const;

  // ---- States.
  AnimatorStateInfo current_state(int layer = 0) const;
  bool is_in_state(int layer, std::string_view name) const;
  LayerBlend blend(int layer = 0) const;
  // Switches `layer` to the named state now, at `normalized_time` (a non-looping state clamps it
  // to 0..1), with no cross-fade. The next evaluation advances it from there. An unknown state
  // or layer logs and changes nothing.
  void play(const std::string& state_name, int layer = 0, float normalized_time = 0);

  // ---- Root motion of the last evaluation, from the base layer's state: its root velocity times
  // the clip time it advanced in that frame (speed × scaled frame step; less when a non-looping
  // state reached its end), turned into world space by the object's world rotation. Zero for a
  // zero frame step, and while the animator is disabled.
  glm::vec3 root_motion_delta() const { return root_delta_; }
  float root_rotation_delta() const { return root_yaw_; }  // degrees about y, + = right

  // ---- IK goals, in world space, for the character rig. They keep their values until written
  // again (or the animator is re-enabled); behaviours usually write them from on_animator_ik.
  // Weights are clamped to 0..1; non-finite input logs and is ignored.
  void set_ik_position(IkGoal goal, const glm::vec3& position);
  void set_ik_rotation(IkGoal goal, const glm::quat& rotation);
  void set_ik_position_weight(IkGoal goal, float weight);
  void set_ik_rotation_weight(IkGoal goal, float weight);
  const IkGoalState& ik_goal(IkGoal goal) const;
  void set_look_at_position(const glm::vec3& position);
  void set_look_at_weight(float weight);
  const LookAtState& look_at() const { return look_at_; }

  // One evaluation, as the AnimationSystem runs it each frame while this animator is active and
  // enabled: per layer, advance the state by `dt` × its speed, compute the base layer's root
  // motion, then take at most one transition (any-state transitions first, then the current
  // state's, in definition order; the first whose conditions all hold fires and clears the
  // triggers it tested). Then, for each layer marked ik_pass, in index order,
  // notify_animator_ik(layer) reaches every component of the object. Exposed for the system
  // and benchmarks; game code does not call it.
  void evaluate(double dt);

 protected:
  void on_created() override;
  // Re-enabling after a disable (or after the object was inactive) starts over: initial states,
  // default parameters and layer weights, IK goals cleared.
  void on_enable() override;
  void on_disable() override;

 private:
  friend class AnimationSystem;
  struct Compiled;
  struct LayerRun {
    int state = 0;
    double elapsed = 0;  // clip seconds into the state
    float weight = 1;
    int from_state = -1;  // cross-fade source, -1 when none
    double from_elapsed = 0;
    double fade_elapsed = 0;
    double fade_duration = 0;
  };

  std::string install(std::shared_ptr<const ControllerDef> controller);  // the refusal, if any
  void reset();
  int param_index(const std::string& name, ParamType type, const char* call) const;
  void warn_once(const std::string& key, const std::string& message) const;
  bool take_transition(int layer);
  double normalized(int layer, int state, double elapsed) const;

  std::uint64_t serial_;  // creation order across all animators
  std::shared_ptr<const Compiled> compiled_;
  std::vector<double> values_;  // by parameter index; bools and triggers are 0 or 1
  std::vector<LayerRun> layers_;
  glm::vec3 root_delta_{0.0f};
  float root_yaw_ = 0;
  IkGoalState ik_[2];
  LookAtState look_at_;
  bool disabled_since_enable_ = false;
  std::string refusal_;  // from the constructor, logged once created
  mutable std::vector<std::string> warned_;
};

// Evaluates every live animator once a frame, in creation order, with the scaled frame step.
// Animators join it when they are created (World::service<AnimationSystem>() makes it) and leave
// when they are destroyed. Animators created during an evaluation are first evaluated in the next
// frame.
class AnimationSystem : public Service {
 public:
  explicit AnimationSystem(World& world) : Service(world) {}

  void on_animate(double dt) override;
  void on_component_destroyed(Component& c) override;

  std::size_t animator_count() const { return animators_.size() + joining_.size(); }

 private:
  friend class Animator;
  void add(Animator& animator);

  std::vector<Animator*> animators_;  // by serial; null while an evaluation is running
  std::vector<Animator*> joining_;
  bool animating_ = false;
};

}  // namespace engine
