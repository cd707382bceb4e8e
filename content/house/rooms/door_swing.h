#pragma once
// How a door moves: its animation controller (on the door root) has the bools "openDoor" (opened
// from the outside) and "inside" (opened from the inside) and three states, "Closed",
// "OpenInward" and "OpenOutward"; DoorSwing turns the door's leaves on their hinges towards the
// pose of the state the controller is in, so they always swing away from the player who opened
// them. A shut door is solid: a box across the doorway, lifted as soon as the leaves move, so an
// opening door lets the player through.
//
// The door root's own frame: +z points into the room the door belongs to (its inside).

#include <memory>
#include <vector>

#include "engine/animation.h"
#include "engine/animation_controller.h"
#include "engine/collider.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace content::house {

// One definition for every door, made on first use.
std::shared_ptr<const engine::ControllerDef> door_controller();

class DoorSwing : public engine::Component {
 public:
  struct Leaf {
    engine::Ref<engine::Object> hinge;
    // +1 for a leaf hinged on the door's right (+x) that swings in by turning right, -1 for one
    // hinged on its left.
    float side = 1;
  };
  std::vector<Leaf> leaves;
  // Solid while the leaves are shut.
  engine::Ref<engine::BoxCollider> shut;
  float open_degrees = 88;
  float degrees_per_second = 270;

  // How far the leaves stand open now: + inward, - outward, 0 shut.
  float angle() const { return angle_; }

 protected:
  void on_start() override;
  // After the controller's evaluation: the leaves move towards the state's pose at their speed,
  // in scaled time, so a stopped clock holds them where they are.
  void on_late_frame() override;

 private:
  engine::Ref<engine::Animator> animator_;
  float angle_ = 0;
};

}  // namespace content::house
