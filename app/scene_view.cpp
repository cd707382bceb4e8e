#include "app/scene_view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/primitive_mesh.h"
#include "engine/object.h"
#include "engine/render_pose.h"
#include "engine/world.h"

namespace app {

namespace {

glm::vec3 to_vec3(const engine::Color& c) {
  return {c.r, c.g, c.b};
}

glm::mat4 trs(const glm::vec3& t, const glm::quat& r, const glm::vec3& s) {
  return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
}

struct Gatherer {
  float dt;
  SceneView& out;
  engine::Camera* best_camera = nullptr;
  glm::mat4 best_camera_world{1.0f};
  engine::Light* light = nullptr;
  glm::mat4 light_world{1.0f};

  // Returning early on an inactive or dying object also skips its whole subtree, since children
  // are visited last.
  void visit(engine::Object& o, const glm::mat4& parent) {
    if (!o.active_in_hierarchy() || o.destroying()) return;
    glm::mat4 world = parent * trs(o.local_position(), o.local_rotation(), o.local_scale());
    // Taken before the render pose is applied, so the shadow follows the object itself and not its
    // animation.
    if (o.tag() == kPlayerTag) out.blob_shadows.push_back(glm::vec3(world[3]));
    if (auto* pose = o.get_component<engine::RenderPose>(); pose && pose->is_active_and_enabled()) {
      // Advances the pose by dt before it is read; Shell::capture draws with dt 0, so an extra
      // picture adds no time.
      pose->update_pose(dt);
      // The pose goes into the matrix handed to the children too, so they move with it.
      world = world * trs(pose->position, pose->rotation, pose->scale);
    }
    for (const auto& c : o.components()) {
      if (!c->is_active_and_enabled()) continue;
      if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(c.get())) {
        add_mesh(*mesh, world);
      } else if (auto* cam = dynamic_cast<engine::Camera*>(c.get())) {
        // Strictly greater keeps the first of equals: depths 0, 1, 1 choose the second camera.
        if (!best_camera || cam->depth > best_camera->depth) {
          best_camera = cam;
          best_camera_world = world;
        }
      } else if (auto* sun = dynamic_cast<engine::Light*>(c.get())) {
        if (!light) {
          light = sun;
          light_world = world;
        }
      } else if (auto* fx = dynamic_cast<engine::ParticleEffect*>(c.get())) {
        out.emitters.push_back({fx, world});
      }
    }
    for (const auto& child : o.children()) visit(*child, world);
  }

  void add_mesh(const engine::MeshRenderer& mesh, const glm::mat4& world) {
    const PrimitiveFit fit = fit_primitive(mesh.shape, mesh.size);
    DrawItem item;
    item.model = world * glm::translate(glm::mat4(1.0f), mesh.offset) *
                 glm::scale(glm::mat4(1.0f), fit.scale);
    item.shape = mesh.shape;
    item.capsule_height = fit.capsule_height;
    // The material is read afresh every frame: the game swaps materials at run time.
    if (mesh.material) {
      item.color = mesh.material->color;
      item.emission = mesh.material->emission;
    } else {
      item.color = {0.78f, 0.74f, 0.70f, 1};
    }
    item.cast_shadows = mesh.cast_shadows;
    item.source = &mesh;
    out.items.push_back(item);
  }
};

}  // namespace

SunView default_sun() {
  SunView s;
  s.direction = glm::normalize(glm::vec3(0.45f, -0.8f, 0.4f));
  s.color = {1.0f, 0.96f, 0.88f};
  s.ambient = 0.35f;
  s.shadows = true;
  return s;
}

glm::mat4 camera_view_matrix(const glm::vec3& position, const glm::quat& rotation) {
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
  // For an unturned camera at the origin, lookAt sends (1, 0, 5) to (-1, 0, -5); the mirror makes
  // it (1, 0, -5), back on the right.
  const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));
  return mirror * glm::lookAt(position, position + forward, up);
}

glm::mat4 camera_projection(float fov_degrees, float aspect, float near_plane, float far_plane) {
  const float fov = glm::radians(glm::clamp(fov_degrees, 1.0f, 170.0f));
  const float n = near_plane > 1e-4f ? near_plane : 1e-4f;
  // Far must stay beyond near or the projection divides by zero: near 0.1 with far 0.05 gives far
  // 100.
  const float f = far_plane > n * 1.001f ? far_plane : n * 1000.0f;
  return glm::perspective(fov, aspect > 0 ? aspect : 16.0f / 9.0f, n, f);
}

void gather_scene(engine::World& world, float aspect, float dt, SceneView& out) {
  out.items.clear();
  out.emitters.clear();
  out.blob_shadows.clear();
  // Leaving early keeps the previous camera values in `out`, so has_camera must be checked before
  // they are used.
  out.has_camera = false;
  Gatherer g{dt, out};
  for (engine::Scene* scene : world.loaded_scenes())
    for (const auto& root : scene->roots()) g.visit(*root, glm::mat4(1.0f));
  // Survivors come last, so a loaded scene wins a tie in camera depth and supplies the light if it
  // has one.
  for (const auto& root : world.survivors().roots()) g.visit(*root, glm::mat4(1.0f));

  if (g.light) {
    SunView s;
    // A w of 0 drops the translation and leaves the object's +z axis.
    const glm::vec3 dir = glm::vec3(g.light_world * glm::vec4(0, 0, 1, 0));
    // A zero scale up the tree collapses the axis, and normalizing it would give NaN.
    s.direction = glm::length(dir) > 1e-6f ? glm::normalize(dir) : default_sun().direction;
    s.color = to_vec3(g.light->color) * g.light->intensity;
    s.ambient = g.light->ambient;
    s.shadows = g.light->shadows;
    out.sun = s;
  } else {
    out.sun = default_sun();
  }

  if (!g.best_camera) return;
  const engine::Camera& cam = *g.best_camera;
  CameraView& v = out.camera;
  const glm::mat4& m = g.best_camera_world;
  v.position = glm::vec3(m[3]);
  // Scale is not a camera's business: only the directions count.
  const glm::vec3 fwd = glm::vec3(m * glm::vec4(0, 0, 1, 0));
  const glm::vec3 up = glm::vec3(m * glm::vec4(0, 1, 0, 0));
  if (glm::length(fwd) < 1e-6f || glm::length(up) < 1e-6f) return;
  v.forward = glm::normalize(fwd);
  // Rebuilt with cross products because scaled, rotated parents can shear the axes. With up +y and
  // forward +z this gives right +x, and the three columns form the proper rotation quat_cast
  // needs.
  v.right = glm::normalize(glm::cross(glm::normalize(up), v.forward));
  v.up = glm::cross(v.forward, v.right);
  const glm::quat rot = glm::quat_cast(glm::mat3(v.right, v.up, v.forward));
  v.view = camera_view_matrix(v.position, rot);
  v.projection = camera_projection(cam.fov_degrees, aspect, cam.near_plane, cam.far_plane);
  // These are the camera's own values; the projection above may have used clamped ones.
  v.fov_degrees = cam.fov_degrees;
  v.near_plane = cam.near_plane;
  v.far_plane = cam.far_plane;
  v.clear = cam.clear;
  out.has_camera = true;
}

void view_signature(const SceneView& scene, const std::vector<engine::UiRect>& covers,
                    std::vector<float>& out) {
  out.clear();
  auto put = [&out](const glm::vec3& v) { out.insert(out.end(), {v.x, v.y, v.z}); };
  if (!scene.has_camera) return;
  put(scene.camera.position);
  put(scene.camera.forward);
  put(scene.camera.up);
  out.insert(out.end(), {scene.camera.fov_degrees, scene.camera.clear.r, scene.camera.clear.g,
                         scene.camera.clear.b});
  put(scene.sun.direction);
  put(scene.sun.color);
  out.push_back(scene.sun.ambient);
  out.push_back(static_cast<float>(scene.items.size()));
  const glm::mat4 view_projection = scene.camera.projection * scene.camera.view;
  for (const DrawItem& item : scene.items) {
    const glm::mat4& m = item.model;
    const glm::vec3 centre(m[3]);
    const glm::vec3 points[4] = {centre, centre + 0.5f * glm::vec3(m[0]),
                                 centre + 0.5f * glm::vec3(m[1]), centre + 0.5f * glm::vec3(m[2])};
    // In view unless all eight corners of its box lie beyond one side of the view.
    int outside[5] = {0, 0, 0, 0, 0};
    // Where the box falls on the screen (normalized, y down), while it is all in front.
    glm::vec2 low(1e9f), high(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 p = centre + (corner & 1 ? 0.5f : -0.5f) * glm::vec3(m[0]) +
                          (corner & 2 ? 0.5f : -0.5f) * glm::vec3(m[1]) +
                          (corner & 4 ? 0.5f : -0.5f) * glm::vec3(m[2]);
      const glm::vec4 c = view_projection * glm::vec4(p, 1.0f);
      const float reach = std::max(c.w, 0.0f);
      outside[0] += c.x < -reach;
      outside[1] += c.x > reach;
      outside[2] += c.y < -reach;
      outside[3] += c.y > reach;
      outside[4] += c.w <= 1e-4f;
      if (c.w > 1e-4f) {
        const glm::vec2 at(0.5f + 0.5f * c.x / c.w, 0.5f - 0.5f * c.y / c.w);
        low = glm::min(low, at);
        high = glm::max(high, at);
      }
    }
    bool in_view = std::none_of(outside, outside + 5, [](int n) { return n == 8; });
    if (in_view && outside[4] == 0) {
      for (const engine::UiRect& r : covers)
        if (low.x >= r.x && low.y >= r.y && high.x <= r.x + r.w && high.y <= r.y + r.h) {
          in_view = false;  // under a panel
          break;
        }
    }
    glm::vec4 clip[4];
    for (int i = 0; i < 4; ++i) clip[i] = view_projection * glm::vec4(points[i], 1.0f);
    if (in_view) {
      out.push_back(1.0f);
      for (const glm::vec4& c : clip) out.insert(out.end(), {c.x, c.y, c.z, c.w});
      out.insert(out.end(), {item.color.r, item.color.g, item.color.b, item.color.a});
    } else if (item.cast_shadows) {
      out.push_back(2.0f);
      for (const glm::vec3& p : points) put(p);
    } else {
      out.push_back(0.0f);
    }
  }
}

}  // namespace app
