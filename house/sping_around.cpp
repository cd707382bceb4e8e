/*
 * Steps a hinge's limits through a widening and narrowing cycle, with `go` admitting one step at a
 * time and `maxfactor` remembering the direction.
 */
#include "house/sping_around.h"

#include "engine/object.h"

void spingAround::on_start() {
  spin = engine::Ref<engine::HingeJoint>(object().get_component<engine::HingeJoint>());
  if (engine::HingeJoint* h = spin.get()) limit = h->limits();
}

void spingAround::on_frame() {
  if (go && spin) start_routine(swing(), "swing");
}

engine::Routine spingAround::swing() {
  go = false;
  co_await engine::wait_seconds(1.0);
  // Starting from 0, max runs 3, 6, 9, 12, 15, then 12 down to 0, where the last branch turns it
  // round.
  if (limit.max < 15 && maxfactor == 15) {
    limit.min -= 3;
    limit.max += 3;
  } else if (limit.max >= 15) {
    maxfactor = 0;
    limit.max -= 3;
    limit.min += 3;
  } else if (limit.max > 0 && maxfactor == 0) {
    limit.max -= 3;
    limit.min += 3;
  } else if (limit.max <= 0) {
    maxfactor = 15;
    limit.max += 3;
    limit.min -= 3;
  }
  engine::HingeJoint* h = spin.get();
  if (!h) co_return;
  h->set_limits(limit);
  go = true;
}
