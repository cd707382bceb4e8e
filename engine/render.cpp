#include "engine/render.h"

#include "engine/picture_watch.h"

namespace engine {

void MeshRenderer::fold_look(LookDigest& digest) const {
  digest.add(static_cast<int>(shape));
  digest.add(size);
  digest.add(offset);
  // Materials are shared and changed in place: what they hold now, not which one it is.
  digest.add(material.get());
  if (material) {
    digest.add(material->color);
    digest.add(material->emission);
  }
  digest.add(cast_shadows);
}

void Camera::fold_look(LookDigest& digest) const {
  digest.add(fov_degrees);
  digest.add(near_plane);
  digest.add(far_plane);
  digest.add(depth);
  digest.add(clear);
}

void Light::fold_look(LookDigest& digest) const {
  digest.add(color);
  digest.add(intensity);
  digest.add(ambient);
  digest.add(shadows);
}

void ParticleEffect::play() {
  playing_ = true;
  ++play_serial_;
}

void ParticleEffect::stop() {
  playing_ = false;
}

void ParticleEffect::fold_look(LookDigest& digest) const {
  digest.add(static_cast<int>(kind));
  digest.add(color);
  digest.add(size);
  digest.add(rate);
  digest.add(lifetime);
  digest.add(speed);
  digest.add(radius);
  digest.add(looping);
  digest.add(playing_);
  digest.add(static_cast<std::uint64_t>(play_serial_));
  if (playing_) digest.moves_with_time();
}

}  // namespace engine
