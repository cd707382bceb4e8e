#include "player/in_app_purchase_controller.h"

#include "player/vehicle_camera.h"
#include "progress/process_state.h"

namespace {

void set_active(const engine::Ref<engine::Object>& o, bool active) {
  if (engine::Object* p = o.get()) p->set_active(active);
}

}  // namespace

void inAppPurchaseController::on_created() {
  const engine::Ref<engine::Object>* choices[3] = {&FirstChoice, &SecondChoice, &ThirdChoice};
  const engine::Ref<engine::Object>* controls[3] = {&buttonsForFC, &buttonsForSC, &buttonsForTC};
  const int index = ProcessState::of(world()).gameplay.count;
  const bool known = index >= 0 && index <= 2;
  const int chosen = known ? index : 0;

  set_active(*choices[chosen], true);
  if (known) CurrentChoice = *choices[chosen];
  for (int i = 0; i < 3; ++i)
    if (i != chosen) set_active(*choices[i], false);
  if (known) {
    engine::Object* cam = PlayerCam.get();
    if (auto* follow = cam ? cam->get_component<VehicleCamera>() : nullptr)
      follow->target = *choices[chosen];
  }
  set_active(*controls[chosen], true);
}
