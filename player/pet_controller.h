#pragma once
// The pet's eating: a scene event (the bowl set down beside it) calls Eating, which plays the
// eating animation on the pet's own controller.

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/ref.h"

class PetController : public engine::Component {
 public:
  // Fires the pet's trigger "eating".
  void Eating();

 protected:
  // Takes the controller on the pet's own object.
  void on_start() override;

 private:
  engine::Ref<engine::Animator> m_Animator;
};
