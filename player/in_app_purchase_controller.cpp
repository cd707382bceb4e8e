#include "player/in_app_purchase_controller.h"

#include <cstddef>

#include "player/vehicle_camera.h"
#include "progress/characters.h"
#include "progress/process_state.h"

namespace {

void set_active(const engine::Ref<engine::Object>* o, bool active) {
  if (engine::Object* p = o ? o->get() : nullptr) p->set_active(active);
}

// Entry `i` of `fields`, or null past its end.
const engine::Ref<engine::Object>* at(const std::vector<engine::Ref<engine::Object>*>& fields,
                                      int i) {
  return i >= 0 && static_cast<std::size_t>(i) < fields.size() ? fields[static_cast<std::size_t>(i)]
                                                               : nullptr;
}

}  // namespace

std::vector<engine::Ref<engine::Object>*> inAppPurchaseController::characters() {
  std::vector<engine::Ref<engine::Object>*> out = {&FirstChoice, &SecondChoice, &ThirdChoice};
  for (auto& o : OtherChoices) out.push_back(&o);
  return out;
}

std::vector<engine::Ref<engine::Object>*> inAppPurchaseController::control_sets() {
  std::vector<engine::Ref<engine::Object>*> out = {&buttonsForFC, &buttonsForSC, &buttonsForTC};
  for (auto& o : buttonsForOthers) out.push_back(&o);
  return out;
}

void inAppPurchaseController::set_choice(int index, engine::Object* character,
                                         engine::Object* controls) {
  if (index < 0) return;
  if (index >= 3) {
    const auto other = static_cast<std::size_t>(index - 3);
    if (OtherChoices.size() <= other) OtherChoices.resize(other + 1);
    if (buttonsForOthers.size() <= other) buttonsForOthers.resize(other + 1);
  }
  *characters()[static_cast<std::size_t>(index)] = character;
  *control_sets()[static_cast<std::size_t>(index)] = controls;
}

void inAppPurchaseController::on_created() {
  const auto choices = characters();
  const auto controls = control_sets();
  const int index = ProcessState::of(world()).gameplay.count;
  const bool known = character(index) != nullptr;
  const int chosen = known ? index : 0;

  set_active(at(choices, chosen), true);
  if (known && at(choices, chosen)) CurrentChoice = *at(choices, chosen);
  for (int i = 0; i < static_cast<int>(choices.size()); ++i)
    if (i != chosen) set_active(choices[static_cast<std::size_t>(i)], false);
  if (known && at(choices, chosen)) {
    engine::Object* cam = PlayerCam.get();
    if (auto* follow = cam ? cam->get_component<VehicleCamera>() : nullptr)
      follow->target = *at(choices, chosen);
  }
  set_active(at(controls, chosen), true);
}
