#pragma once
// What the renderer draws this frame, read from the world with no GL in sight: the camera, the
// sun, every visible mesh with its world matrix and current material, and the particle emitters.
// Kept apart from the drawing so tests can check what would be drawn, and where.

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render.h"

namespace engine {
class World;
}

namespace app {

struct CameraView {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0, 0, 1};
  glm::vec3 right{1, 0, 0};
  glm::vec3 up{0, 1, 0};
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  float fov_degrees = 60.0f;
  float near_plane = 0.1f;
  float far_plane = 300.0f;
  engine::Color clear{0.62f, 0.80f, 0.95f, 1};
};

struct SunView {
  glm::vec3 direction{0, -1, 0};  // the way the light travels, unit length
  glm::vec3 color{1.0f};          // colour times intensity
  float ambient = 0.35f;
  bool shadows = true;
};

struct DrawItem {
  glm::mat4 model{1.0f};  // the unit mesh to world: object, pose, offset and size
  engine::Shape shape = engine::Shape::Box;
  float capsule_height = 2.0f;
  engine::Color color;
  float emission = 0;
  bool cast_shadows = true;
  const void* source = nullptr;  // the mesh it was drawn from, to tell it again next frame
};

struct EmitterView {
  engine::ParticleEffect* effect = nullptr;
  glm::mat4 world{1.0f};
};

// The player character carries this tag; without shadow maps it gets a soft round shadow at its
// feet, so it still stands on the floor.
inline constexpr const char* kPlayerTag = "Player";

struct SceneView {
  bool has_camera = false;
  CameraView camera;
  SunView sun;
  std::vector<DrawItem> items;
  std::vector<EmitterView> emitters;
  std::vector<glm::vec3> blob_shadows;  // the feet of each active object tagged kPlayerTag
};

// The sun when the scene has no light: high, from behind the left shoulder of a camera looking
// along +z.
SunView default_sun();

// World to view space for a camera at `position` turned by `rotation`. Our world looks along +z
// with +x on the right, which is a left-handed view; the right-handed look-at is mirrored in x,
// so triangles wind the other way on screen (the renderer culls with that in mind).
glm::mat4 camera_view_matrix(const glm::vec3& position, const glm::quat& rotation);
glm::mat4 camera_projection(float fov_degrees, float aspect, float near_plane, float far_plane);

// Reads the world as it stands now. The camera is the active, enabled camera of highest depth
// (the first of equals); the sun is the first active light, else default_sun(). Meshes and
// emitters come from enabled components on active objects; render poses are brought up to date
// with `dt` and applied. `out` is reused to keep its buffers.
void gather_scene(engine::World& world, float aspect, float dt, SceneView& out);

// What of the 3D view a draw would show, as numbers to compare: the camera and the sun, each mesh
// in view by where its middle and the ends of its half axes fall on the screen, and each mesh out
// of view, or hidden under one of `covers` (the parts of the screen the widgets paint over
// completely, normalized, y down), that casts a shadow by where those are in the world (its
// shadow may fall in view). Two scenes with equal signatures draw the same 3D picture under the
// same covers, but for their particles.
void view_signature(const SceneView& scene, const std::vector<engine::UiRect>& covers,
                    std::vector<float>& out);

}  // namespace app
