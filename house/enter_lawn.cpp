/*
 * Moves the player between two areas under a black screen. The trigger blackens the screen, swaps
 * the groups and moves the player in one call, then starts fadeOut(). That routine waits and hands
 * the actual fade to a second routine, which runs on the screen itself.
 */
#include "house/enter_lawn.h"

#include "engine/collider.h"
#include "engine/world.h"
#include "house/door_steps.h"

namespace {

constexpr const char* kFade = "fade";

// The screen's opacity from where it is to 0 over `seconds` of real time. It belongs to the
// screen, so it ends when the screen is switched off, and a new crossing replaces it.
engine::Routine fade_to_clear(engine::Ref<engine::Image> screen, double seconds) {
  if (!screen) co_return;
  engine::World& world = screen->world();
  const double from = world.time().unscaled_time;
  const float start = screen->color.a;
  for (;;) {
    // Fetched again after every wait, since the image may be gone by the next frame.
    engine::Image* s = screen.get();
    if (!s) co_return;
    const double t = (world.time().unscaled_time - from) / seconds;
    if (t >= 1) {
      s->color.a = 0;
      co_return;
    }
    // With start 1 and 2 s in all, 0.5 s gives t = 0.25 and an opacity of 0.75.
    s->color.a = start * static_cast<float>(1 - t);
    co_await engine::next_frame();
  }
}

}  // namespace

void EnterLawn::on_trigger_enter(engine::Collider& other) {
  if (!house::is_player(other)) return;
  const std::string& name = object().name();
  bool outside;
  if (name == "EnterLawn")
    outside = true;
  else if (name == "EnterHouse")
    outside = false;
  else
    return;

  if (engine::Image* screen = blackScreen.get()) {
    // A fade still running from an earlier crossing would overwrite the full opacity set below.
    screen->stop_routine(kFade);
    screen->object().set_active(true);
    screen->color.a = 1;
  }
  house::set_active(kitchen, !outside);
  house::set_active(lawn, outside);
  if (engine::Object* arrival = object().child(0))
    other.object().set_position(arrival->position());
  else
    log(name + " has no arrival point");
  start_routine(fadeOut(), "fadeOut");
}

engine::Routine EnterLawn::fadeOut() {
  co_await engine::wait_seconds(1);
  if (engine::Image* screen = blackScreen.get(); screen && screen->is_active_and_enabled())
    screen->start_routine(fade_to_clear(blackScreen, 2), kFade);
  co_await engine::wait_seconds(2);
  // The earlier wait and this one count game time, so a slowed clock keeps the already clear
  // screen active for longer.
  if (blackScreen) blackScreen->object().set_active(false);
}
