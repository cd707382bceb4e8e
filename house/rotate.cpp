/*
 * Adds to a stored yaw each frame, leaving the starting tilt unchanged.
 */
#include "house/rotate.h"

#include "engine/object.h"
#include "engine/world.h"

void Rotate::on_start() {
  angle = object().euler_angles();
}

void Rotate::on_frame() {
  angle.y += 100.0f * world().time().delta_time();
  object().set_euler_angles(angle);
}
