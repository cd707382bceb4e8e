#pragma once
// A simpler camera: a fixed world-space offset from the character, pulled in front of whatever
// comes between them. The enclosing class has nothing of its own; it only names the scope.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

class camerapositioning : public engine::Component {
 public:
  class CameraCollisionHandler : public engine::Component {
   public:
    // The character (or a point on it) to follow.
    engine::Ref<engine::Object> playerTransform;
    // Radius of the probe sphere, and the gap kept in front of an obstacle.
    float collisionRadius = 0.5f;
    // Layers that can block the camera.
    std::uint32_t collisionLayers = 0;

    // Camera minus character position, in world axes, as the scene placed them at start.
    const glm::vec3& captured_offset() const { return offset; }

   protected:
    // Captures the offset once; a character moved later is followed from the same spot.
    void on_start() override;
    // After every frame hook: a sphere swept from the character towards its offset; on a hit
    // the camera stands one radius off the surface on the character's side, else at the full
    // offset. The rotation is never touched.
    void on_late_frame() override;

   private:
    glm::vec3 offset{0.0f};
  };
};
