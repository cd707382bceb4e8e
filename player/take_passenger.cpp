#include "player/take_passenger.h"

#include "engine/collider.h"
#include "progress/process_state.h"

namespace {

constexpr int kOnFootLayer = 10;

bool set_active(const engine::Ref<engine::Object>& o, bool active) {
  engine::Object* p = o.get();
  if (!p) return false;
  p->set_active(active);
  return true;
}

}  // namespace

void TakePassenger::on_trigger_enter(engine::Collider& other) {
  const engine::Object& body = other.object();
  if (body.tag() == "PlayerCar") {
    if (!set_active(BlackPanel, true)) return;
    start_routine(fadeOut(), "fadeOut");
    if (!set_active(helpingMale, false)) return;
    set_active(male, true);  // optional
    if (!set_active(particles, false)) return;
    auto* box = object().get_component<engine::BoxCollider>();
    if (!box) return;
    box->set_enabled(false);
    engine::Object* end = endPosition.get();
    if (!end) return;
    end->set_active(true);
    ProcessState::of(world()).LevelState.pointer = end->position();
    object().set_active(false);
  } else if (body.layer() == kOnFootLayer) {
    engine::Text* line = startText.get();
    if (!line) return;
    line->translate("Come with a bike or Car");
    set_active(startCanvas, true);
  }
}

engine::Routine TakePassenger::fadeOut() {
  engine::Image* black = blackScreen.get();
  if (!black) co_return;
  black->cross_fade_alpha(0, 2);
  // Matches the length of the fade, so the panel goes once the image is transparent.
  co_await engine::wait_seconds(2);
  set_active(BlackPanel, false);
}
