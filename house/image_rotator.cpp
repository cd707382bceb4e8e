/*
 * Turns an object by accumulating its own angle, never reading it back.
 */
#include "house/image_rotator.h"

#include "engine/object.h"
#include "engine/world.h"

void ImageRotator::on_frame() {
  rotationEuler.z += MoveDirectionSpeed * world().time().delta_time();
  object().set_euler_angles(rotationEuler);
}
