#pragma once
// What the renderer draws: primitive meshes with materials, a sun light, cameras and particle
// effects. The engine only holds the data; the desktop shell's renderer reads it every frame.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui.h"

namespace engine {

enum class Shape { Box, Sphere, Capsule, Cylinder, Cone, Plane };

struct Material {
  std::string name;
  Color color;
  float emission = 0;  // 0: lit normally; 1: unlit, full colour (markers, lamps)
};

class MeshRenderer : public Component {
 public:
  Shape shape = Shape::Box;
  // Size of the shape in the object's own frame before its scale (box edges, sphere diameter,
  // capsule/cylinder/cone diameter and height, plane x and z).
  glm::vec3 size{1.0f};
  glm::vec3 offset{0.0f};
  std::shared_ptr<Material> material;
  bool cast_shadows = true;
  void fold_look(LookDigest& digest) const override;
};

class Camera : public Component {
 public:
  float fov_degrees = 60.0f;  // vertical
  float near_plane = 0.1f;
  float far_plane = 300.0f;
  int depth = 0;  // the active camera of highest depth draws
  Color clear{0.62f, 0.80f, 0.95f, 1};
  void fold_look(LookDigest& digest) const override;
};

class Light : public Component {
 public:
  // The sun: shines along the object's forward axis.
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1.0f;
  float ambient = 0.35f;
  bool shadows = true;
  void fold_look(LookDigest& digest) const override;
};

// Particles for markers and success bursts. The shell simulates and draws them; the game only
// starts, stops and shows them.
class ParticleEffect : public Component {
 public:
  enum class Kind { Marker, Burst, Sparkle, Smoke, Fire, Spray };
  Kind kind = Kind::Marker;
  Color color{1.0f, 0.85f, 0.2f, 1};
  float size = 0.15f;     // metres per particle
  float rate = 20.0f;     // particles a second while playing (bursts: the count of one burst)
  float lifetime = 1.0f;  // seconds
  float speed = 1.0f;     // metres a second
  float radius = 0.3f;    // emitter radius
  bool looping = true;
  bool play_on_enable = true;
  bool playing() const { return playing_; }
  void play();
  void stop();
  // Incremented by each play(), so the renderer can restart a burst.
  std::uint64_t play_serial() const { return play_serial_; }
  // A playing effect moves with game time.
  void fold_look(LookDigest& digest) const override;

 protected:
  void on_enable() override {
    if (play_on_enable) play();
  }
  void on_disable() override { playing_ = false; }

 private:
  bool playing_ = false;
  std::uint64_t play_serial_ = 0;
};

}  // namespace engine
