#include "player/in_app_single_player_controller.h"

#include "engine/object.h"
#include "progress/process_state.h"

void InAppSinglePlayerController::on_start() {
  const std::shared_ptr<engine::Material>* materials[3] = {&firstChoice, &SecondChoice,
                                                           &ThirdChoice};
  const int index = ProcessState::of(world()).gameplay.count;
  if (index < 0 || index > 2) return;
  if (auto* renderer = object().get_component<engine::MeshRenderer>())
    renderer->material = *materials[index];
}
