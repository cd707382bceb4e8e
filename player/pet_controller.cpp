/*
 * Looks the animator up once at start; without one, Eating does nothing.
 */
#include "player/pet_controller.h"

#include "engine/object.h"

void PetController::on_start() {
  m_Animator = object().get_component<engine::Animator>();
}

void PetController::Eating() {
  if (engine::Animator* a = m_Animator.get()) a->set_trigger("eating");
}
