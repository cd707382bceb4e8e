#include "player/in_app_single_player_controller.h"

#include <cstddef>
#include <utility>

#include "engine/object.h"
#include "progress/characters.h"
#include "progress/process_state.h"

std::shared_ptr<engine::Material>* InAppSinglePlayerController::field(int index) {
  std::shared_ptr<engine::Material>* named[3] = {&firstChoice, &SecondChoice, &ThirdChoice};
  if (index < 0) return nullptr;
  if (index < 3) return named[index];
  const auto other = static_cast<std::size_t>(index - 3);
  return other < OtherChoices.size() ? &OtherChoices[other] : nullptr;
}

void InAppSinglePlayerController::set_choice(int index,
                                             std::shared_ptr<engine::Material> material) {
  if (index >= 3 && OtherChoices.size() < static_cast<std::size_t>(index - 2))
    OtherChoices.resize(static_cast<std::size_t>(index - 2));
  if (auto* f = field(index)) *f = std::move(material);
}

void InAppSinglePlayerController::on_start() {
  const int index = ProcessState::of(world()).gameplay.count;
  if (!character(index)) return;
  std::shared_ptr<engine::Material>* material = field(index);
  if (!material) return;
  if (auto* renderer = object().get_component<engine::MeshRenderer>())
    renderer->material = *material;
}
