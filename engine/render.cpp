/*
 * Starts and stops particle effects; play() while already playing still raises the serial.
 */
#include "engine/render.h"

namespace engine {

void ParticleEffect::play() {
  playing_ = true;
  ++play_serial_;
}

void ParticleEffect::stop() {
  playing_ = false;
}

}  // namespace engine
