#include "app/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/gl_program.h"
#include "app/primitive_mesh.h"
#include "engine/log.h"

namespace app {

namespace {

// ---- Shaders. Bodies only: gl_program.cpp adds the version line.

const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_projection;
uniform mat4 u_light_matrix0;
uniform mat4 u_light_matrix1;
uniform float u_normal_offset0;
uniform float u_normal_offset1;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_light0;
out vec4 v_light1;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = normalize(u_normal_matrix * a_normal);
  // Sampling the map a little off the surface keeps flat faces from shadowing themselves.
  v_light0 = u_light_matrix0 * vec4(world.xyz + v_normal * u_normal_offset0, 1.0);
  v_light1 = u_light_matrix1 * vec4(world.xyz + v_normal * u_normal_offset1, 1.0);
  gl_Position = u_view_projection * world;
}
)";

const char* const kLitFragment = R"(
in vec3 v_normal;
in vec3 v_world;
in vec4 v_light0;
in vec4 v_light1;
out vec4 frag_color;
uniform vec4 u_color;
uniform float u_emission;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform float u_ambient;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform vec3 u_eye;
uniform vec3 u_view_forward;
uniform sampler2DArrayShadow u_shadow_maps;  // one layer per cascade
uniform int u_cascades;                      // 0, 1 or 2
uniform float u_split;
uniform float u_pcf_spread;
uniform float u_texel;

float sun_visibility() {
  // The far map beyond the split; one code path for both, so neighbouring pixels on either side
  // of the split cost no more than one lookup each.
  bool far_map = u_cascades == 2 && dot(v_world - u_eye, u_view_forward) > u_split;
  vec4 light = far_map ? v_light1 : v_light0;
  float layer = far_map ? 1.0 : 0.0;
  vec3 p = light.xyz / light.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Four filtered taps around the point: each compares a 2x2 block, so together they soften
  // the edge over a 3x3 (spread 0.5) or 4x4 (spread 1) block of texels.
  vec2 d = vec2(u_texel * u_pcf_spread);
  float sum = texture(u_shadow_maps, vec4(p.xy + vec2(-d.x, -d.y), layer, p.z));
  sum += texture(u_shadow_maps, vec4(p.xy + vec2(d.x, -d.y), layer, p.z));
  sum += texture(u_shadow_maps, vec4(p.xy + vec2(-d.x, d.y), layer, p.z));
  sum += texture(u_shadow_maps, vec4(p.xy + vec2(d.x, d.y), layer, p.z));
  return sum * 0.25;
}

void main() {
  vec3 n = normalize(v_normal);
  vec3 albedo = u_color.rgb;  // already linear
  float facing = dot(n, -u_sun_direction);
  // Wrapped diffuse: faces turned a little away from the sun still catch some of it.
  float diffuse = clamp((facing + 0.3) / 1.3, 0.0, 1.0);
  float visible = 1.0;
  if (u_cascades > 0 && facing > -0.3) visible = sun_visibility();
  vec3 hemi = mix(u_ground, u_sky, n.y * 0.5 + 0.5) * u_ambient * 1.6;
  vec3 lit = albedo * (hemi + u_sun_color * diffuse * visible);
  lit = mix(lit, albedo, clamp(u_emission, 0.0, 1.0));
  vec3 color = pow(lit, vec3(1.0 / 2.2));
  float d = distance(v_world, u_eye);
  float fog = smoothstep(u_fog_range.x, u_fog_range.y, d);
  frag_color = vec4(mix(color, u_fog_color, fog), u_color.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_light_mvp;
void main() { gl_Position = u_light_mvp * vec4(a_position, 1.0); }
)";

const char* const kDepthFragment = R"(
out vec4 frag_color;
void main() { frag_color = vec4(1.0); }
)";

const char* const kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 v_ndc;
out vec4 frag_color;
uniform mat4 u_inverse_view_projection;
uniform vec3 u_eye;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_below;
void main() {
  vec4 far_point = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far_point.xyz / far_point.w - u_eye);
  vec3 c = dir.y >= 0.0 ? mix(u_horizon, u_top, smoothstep(0.0, 0.55, dir.y))
                        : mix(u_horizon, u_below, smoothstep(0.0, 0.3, -dir.y));
  frag_color = vec4(c, 1.0);
}
)";

const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 a_center;
layout(location = 1) in vec3 a_corner_size;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
  v_corner = a_corner_size.xy;
  v_color = a_color;
  vec3 p = a_center + (u_right * a_corner_size.x + u_up * a_corner_size.y) * a_corner_size.z * 0.5;
  gl_Position = u_view_projection * vec4(p, 1.0);
}
)";

const char* const kSpriteFragment = R"(
in vec2 v_corner;
in vec4 v_color;
out vec4 frag_color;
void main() {
  float r = length(v_corner);
  float a = 1.0 - smoothstep(0.45, 1.0, r);
  if (a <= 0.0) discard;
  frag_color = v_color * a;
}
)";

GLint loc(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

void set_mat4(GLuint p, const char* n, const glm::mat4& m) {
  glUniformMatrix4fv(loc(p, n), 1, GL_FALSE, glm::value_ptr(m));
}
void set_vec3(GLuint p, const char* n, const glm::vec3& v) {
  glUniform3fv(loc(p, n), 1, &v[0]);
}

glm::vec3 rgb(const engine::Color& c) {
  return {c.r, c.g, c.b};
}

// Colours are given as seen; light adds up in linear space.
glm::vec3 to_linear(const glm::vec3& c) {
  return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

int capsule_key(float capsule_height) {
  return static_cast<int>(std::lround(std::clamp(capsule_height, 1.0f, 20.0f) * 20.0f));
}

}  // namespace

// ---- Free functions

QualityPreset quality_preset(int index) {
  switch (std::clamp(index, 0, 2)) {
    case 0:
      return {0, 0, 0, 0, 0};
    case 1:
      return {1024, 18.0f, 0.5f, 1, 0};
    default:
      // A close-up map for the character and the room around, a wide one for the rest.
      return {2048, 28.0f, 1.0f, 2, 7.0f};
  }
}

ShadowFrame fit_shadow(const CameraView& camera, float aspect, const glm::vec3& sun_direction,
                       float near_distance, float far_distance, int map_size) {
  ShadowFrame f;
  const float far_d = std::max(0.5f, std::min(far_distance, camera.far_plane));
  const float near_d = std::clamp(near_distance, 0.0f, far_d * 0.99f);
  const float tan_h = std::tan(glm::radians(camera.fov_degrees) * 0.5f);
  const float tan_w = tan_h * aspect;
  // The smallest sphere centred on the view axis that holds the slice's eight corners: as far
  // from the near corners as from the far ones, unless that lies beyond the far end.
  const float k = tan_w * tan_w + tan_h * tan_h;
  const float z = std::min(far_d, (far_d + near_d) * (k + 1.0f) * 0.5f);
  const float radius = std::sqrt(far_d * far_d * k + (far_d - z) * (far_d - z));
  glm::vec3 centre = camera.position + camera.forward * z;

  const glm::vec3 dir =
      glm::length(sun_direction) > 1e-6f ? glm::normalize(sun_direction) : glm::vec3(0, -1, 0);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 rot = glm::lookAt(glm::vec3(0), dir, up);
  // Snap the centre to the texel grid in light space.
  const float texel = 2.0f * radius / static_cast<float>(std::max(1, map_size));
  glm::vec3 c_light = glm::vec3(rot * glm::vec4(centre, 1.0f));
  c_light.x = std::floor(c_light.x / texel) * texel;
  c_light.y = std::floor(c_light.y / texel) * texel;
  centre = glm::vec3(glm::inverse(rot) * glm::vec4(c_light, 1.0f));

  // The box reaches far back towards the sun, so casters outside the view still cast into it.
  const float reach = std::max(radius * 2.0f, 30.0f);
  const glm::vec3 eye = centre - dir * reach;
  const glm::mat4 view = glm::lookAt(eye, centre, up);
  const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.05f, reach + radius);
  f.view_projection = proj * view;
  f.texel_world = texel;
  f.centre = centre;
  f.radius = radius;
  return f;
}

// ---- Renderer

Renderer::Renderer(engine::Log& log) : log_(log) {}

Renderer::~Renderer() {
  if (!ready_) return;
  for (auto& [key, m] : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
  release_shadow_maps();
  glDeleteTextures(1, &dummy_shadow_);
  glDeleteBuffers(1, &sprite_vbo_);
  glDeleteVertexArrays(1, &sprite_vao_);
  glDeleteVertexArrays(1, &empty_vao_);
  for (GLuint p : {lit_program_, depth_program_, sky_program_, sprite_program_}) glDeleteProgram(p);
}

bool Renderer::init() {
  if (ready_) return true;
  lit_program_ = build_program("lit", kLitVertex, kLitFragment, log_);
  depth_program_ = build_program("depth", kDepthVertex, kDepthFragment, log_);
  sky_program_ = build_program("sky", kSkyVertex, kSkyFragment, log_);
  sprite_program_ = build_program("sprite", kSpriteVertex, kSpriteFragment, log_);
  if (!lit_program_ || !depth_program_ || !sky_program_ || !sprite_program_) {
    for (GLuint p : {lit_program_, depth_program_, sky_program_, sprite_program_})
      if (p) glDeleteProgram(p);
    lit_program_ = depth_program_ = sky_program_ = sprite_program_ = 0;
    return false;
  }
  glGenVertexArrays(1, &empty_vao_);

  glGenVertexArrays(1, &sprite_vao_);
  glGenBuffers(1, &sprite_vbo_);
  glBindVertexArray(sprite_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
  const GLsizei stride = 10 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(6 * sizeof(float)));
  glBindVertexArray(0);

  // A 1x1 map that is always lit, bound when shadows are off so the sampler is never empty.
  glGenTextures(1, &dummy_shadow_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, dummy_shadow_);
  const float one = 1.0f;
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT32F, 1, 1, 1, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, &one);
  set_shadow_sampling(GL_NEAREST);

  for (engine::Shape s : {engine::Shape::Box, engine::Shape::Sphere, engine::Shape::Cylinder,
                          engine::Shape::Cone, engine::Shape::Plane, engine::Shape::Capsule})
    mesh_for(s, 2.0f);
  ready_ = true;
  return true;
}

void Renderer::set_quality(int preset) {
  quality_ = std::clamp(preset, 0, 2);
}

Renderer::GpuMesh Renderer::upload(engine::Shape shape, float capsule_height) {
  const MeshData data = make_primitive(shape, capsule_height);
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(data.vertices.size());
  return m;
}

const Renderer::GpuMesh& Renderer::mesh_for(engine::Shape shape, float capsule_height) {
  const int key2 = shape == engine::Shape::Capsule ? capsule_key(capsule_height) : 0;
  const auto key = std::make_pair(static_cast<int>(shape), key2);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  const float h = static_cast<float>(key2) / 20.0f;
  return meshes_.emplace(key, upload(shape, h)).first->second;
}

void Renderer::set_shadow_sampling(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void Renderer::ensure_shadow_maps(int size, int count) {
  if (size == shadow_size_ && count == shadow_count_) return;
  release_shadow_maps();
  glGenTextures(1, &shadow_texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, shadow_texture_);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, size, size, count, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a comparison texture gives a 2x2 soft tap for free.
  set_shadow_sampling(GL_LINEAR);
  for (int i = 0; i < count; ++i) {
    glGenFramebuffers(1, &shadow_fbo_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_[i]);
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadow_texture_, 0, i);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      log_.write("render: shadow map unavailable, shadows are off");
      release_shadow_maps();
      shadow_size_ = -1;
      return;
    }
  }
  shadow_size_ = size;
  shadow_count_ = count;
}

void Renderer::release_shadow_maps() {
  for (GLuint& fbo : shadow_fbo_) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    fbo = 0;
  }
  if (shadow_texture_) glDeleteTextures(1, &shadow_texture_);
  shadow_texture_ = 0;
  shadow_size_ = 0;
  shadow_count_ = 0;
}

void Renderer::draw(const SceneView& scene, const std::vector<Sprite>& sprites, const Viewport& vp,
                    int drawable_width, int drawable_height) {
  stats_ = {};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawable_width, drawable_height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ready_) return;

  const QualityPreset q = quality_preset(quality_);
  const float aspect = Viewport::kAspect;
  ShadowFrame frames[kMaxCascades];
  int cascades = 0;
  if (scene.has_camera && scene.sun.shadows && q.shadow_map_size > 0 && shadow_size_ >= 0) {
    const int want = std::clamp(q.cascades, 1, kMaxCascades);
    ensure_shadow_maps(q.shadow_map_size, want);
    if (shadow_count_ == want) {
      const float split = want > 1 ? q.split : q.shadow_distance;
      frames[0] =
          fit_shadow(scene.camera, aspect, scene.sun.direction, 0.0f, split, q.shadow_map_size);
      if (want > 1)
        frames[1] = fit_shadow(scene.camera, aspect, scene.sun.direction, split, q.shadow_distance,
                               q.shadow_map_size);
      for (int i = 0; i < want; ++i) draw_shadow_pass(scene, frames[i], q.shadow_map_size, i);
      cascades = want;
    }
  }

  // GL counts rows from the bottom.
  const int gl_y = drawable_height - (vp.y + vp.height);
  glViewport(vp.x, gl_y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, gl_y, vp.width, vp.height);
  const engine::Color clear =
      scene.has_camera ? scene.camera.clear : engine::Color{0.62f, 0.80f, 0.95f, 1};
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (scene.has_camera) {
    // Opaque meshes first, front to back, so the sky only shades the pixels left over.
    draw_meshes(scene, frames, cascades, q, false);
    draw_sky(scene);
    draw_meshes(scene, frames, cascades, q, true);
    draw_sprites(scene, sprites);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  // A call outside the shared GL subset shows up here first; once is enough to go and look.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR && !gl_error_logged_) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04x", error);
    log_.write(std::string("render: GL error ") + hex + " while drawing");
    gl_error_logged_ = true;
  }
}

void Renderer::draw_shadow_pass(const SceneView& scene, const ShadowFrame& frame, int size,
                                int index) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_[index]);
  glViewport(0, 0, size, size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  // Both sides cast: planes and open shapes must shadow too, and the light's view is unmirrored.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depth_program_);
  const GLint mvp = loc(depth_program_, "u_light_mvp");
  // The sun's direction as the map sees it: casters are culled by their distance across it.
  const glm::vec3 across_axis =
      glm::normalize(glm::vec3(glm::inverse(frame.view_projection) * glm::vec4(0, 0, 1, 0)));
  for (const DrawItem& item : scene.items) {
    // Planes are floors and grounds: they catch shadows, and casting would only cost the
    // software rasteriser the whole map. Lamps and ghosts cast none either.
    if (!item.cast_shadows || item.shape == engine::Shape::Plane || item.emission >= 0.99f ||
        item.color.a < 0.5f)
      continue;
    // Whatever lies wholly beside the covered sphere (seen along the sun) cannot reach it.
    const glm::vec3 c = glm::vec3(item.model[3]);
    const float height = item.shape == engine::Shape::Capsule ? item.capsule_height : 1.0f;
    const float r = 0.5f * (glm::length(glm::vec3(item.model[0])) +
                            glm::length(glm::vec3(item.model[1])) * height +
                            glm::length(glm::vec3(item.model[2])));
    const glm::vec3 d = c - frame.centre;
    if (glm::length(d - across_axis * glm::dot(d, across_axis)) > frame.radius + r) continue;
    const GpuMesh& m = mesh_for(item.shape, item.capsule_height);
    const glm::mat4 lm = frame.view_projection * item.model;
    glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(lm));
    glBindVertexArray(m.vao);
    glDrawArrays(GL_TRIANGLES, 0, m.count);
    ++stats_.draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::draw_sky(const SceneView& scene) {
  const CameraView& cam = scene.camera;
  const glm::vec3 top = rgb(cam.clear);
  const glm::vec3 horizon = glm::mix(top, glm::vec3(1.0f, 0.95f, 0.86f), 0.55f);
  // At the far plane, behind everything drawn so far.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_program_);
  set_mat4(sky_program_, "u_inverse_view_projection", glm::inverse(cam.projection * cam.view));
  set_vec3(sky_program_, "u_eye", cam.position);
  set_vec3(sky_program_, "u_top", top * 0.92f);
  set_vec3(sky_program_, "u_horizon", horizon);
  set_vec3(sky_program_, "u_below", glm::mix(horizon, glm::vec3(0.55f, 0.5f, 0.42f), 0.5f));
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.draw_calls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void Renderer::draw_meshes(const SceneView& scene, const ShadowFrame* frames, int cascades,
                           const QualityPreset& q, bool see_through_pass) {
  const CameraView& cam = scene.camera;
  // Opaque ones front to back (the software rasteriser skips hidden pixels early); see-through
  // ones back to front, blended, in a pass of their own after the sky.
  auto see_through = [&](const DrawItem& item) { return item.color.a < 0.999f; };
  auto view_depth = [&](int i) {
    return glm::dot(glm::vec3(scene.items[i].model[3]) - cam.position, cam.forward);
  };
  order_.clear();
  for (int i = 0; i < static_cast<int>(scene.items.size()); ++i)
    if (see_through(scene.items[i]) == see_through_pass && scene.items[i].color.a > 0.001f)
      order_.push_back(i);
  if (order_.empty()) return;
  depth_keys_.resize(scene.items.size());
  for (int i : order_) depth_keys_[i] = view_depth(i);
  // The ground under everything is huge and its centre may be far away: always draw it last.
  auto key = [&](int i) {
    return scene.items[i].shape == engine::Shape::Plane ? 1e30f : depth_keys_[i];
  };
  if (see_through_pass)
    std::sort(order_.begin(), order_.end(), [&](int a, int b) { return key(a) > key(b); });
  else
    std::sort(order_.begin(), order_.end(), [&](int a, int b) { return key(a) < key(b); });

  const GLuint p = lit_program_;
  glUseProgram(p);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // The view is mirrored in x (see camera_view_matrix): outside faces arrive clockwise.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);

  const glm::mat4 vp = cam.projection * cam.view;
  set_mat4(p, "u_view_projection", vp);
  // Map clip space to texture space for the shadow lookups.
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  for (int i = 0; i < kMaxCascades; ++i) {
    const bool on = i < cascades;
    const std::string n = std::to_string(i);
    set_mat4(p, ("u_light_matrix" + n).c_str(),
             on ? bias * frames[i].view_projection : glm::mat4(1.0f));
    glUniform1f(loc(p, ("u_normal_offset" + n).c_str()), on ? frames[i].texel_world * 1.5f : 0.0f);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, cascades > 0 ? shadow_texture_ : dummy_shadow_);
  glUniform1i(loc(p, "u_shadow_maps"), 0);
  glUniform1i(loc(p, "u_cascades"), cascades);
  glUniform1f(loc(p, "u_split"), q.split);
  set_vec3(p, "u_view_forward", cam.forward);
  set_vec3(p, "u_sun_direction", scene.sun.direction);
  set_vec3(p, "u_sun_color", scene.sun.color);
  glUniform1f(loc(p, "u_ambient"), scene.sun.ambient);
  set_vec3(p, "u_sky", to_linear(glm::mix(rgb(cam.clear), glm::vec3(0.85f, 0.88f, 1.0f), 0.3f)));
  set_vec3(p, "u_ground", to_linear({0.62f, 0.52f, 0.40f}));
  const glm::vec3 fog = glm::mix(rgb(cam.clear), glm::vec3(1.0f, 0.95f, 0.86f), 0.55f);
  set_vec3(p, "u_fog_color", fog);
  // Near things keep their colours; the far ground melts into the horizon instead of ending.
  const float fog_end = std::max(10.0f, std::min(cam.far_plane, 120.0f));
  glUniform2f(loc(p, "u_fog_range"), fog_end * 0.2f, fog_end);
  set_vec3(p, "u_eye", cam.position);
  glUniform1f(loc(p, "u_pcf_spread"), q.pcf_spread);
  glUniform1f(loc(p, "u_texel"),
              cascades > 0 ? 1.0f / static_cast<float>(q.shadow_map_size) : 0.0f);

  const GLint u_model = loc(p, "u_model");
  const GLint u_normal = loc(p, "u_normal_matrix");
  const GLint u_color = loc(p, "u_color");
  const GLint u_emission = loc(p, "u_emission");

  GLuint bound = 0;
  if (see_through_pass) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  for (int i : order_) {
    const DrawItem& item = scene.items[i];
    const GpuMesh& m = mesh_for(item.shape, item.capsule_height);
    if (m.vao != bound) {
      glBindVertexArray(m.vao);
      bound = m.vao;
    }
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix4fv(u_model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(u_normal, 1, GL_FALSE, glm::value_ptr(normal));
    const glm::vec3 c = to_linear(rgb(item.color));
    glUniform4f(u_color, c.r, c.g, c.b, item.color.a);
    glUniform1f(u_emission, item.emission);
    glDrawArrays(GL_TRIANGLES, 0, m.count);
    ++stats_.draw_calls;
    stats_.triangles += m.count / 3;
  }
  if (see_through_pass) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
}

void Renderer::draw_sprites(const SceneView& scene, const std::vector<Sprite>& sprites) {
  if (sprites.empty()) return;
  const CameraView& cam = scene.camera;
  order_.resize(sprites.size());
  std::iota(order_.begin(), order_.end(), 0);
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    return glm::dot(sprites[a].position - cam.position, cam.forward) >
           glm::dot(sprites[b].position - cam.position, cam.forward);
  });
  sprite_vertices_.clear();
  static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (int i : order_) {
    const Sprite& s = sprites[i];
    if (s.size <= 0 || (s.color.r + s.color.g + s.color.b + s.color.a) <= 0.002f) continue;
    for (const auto& c : corners) {
      const float v[10] = {s.position.x, s.position.y, s.position.z, c[0],      c[1],
                           s.size,       s.color.r,    s.color.g,    s.color.b, s.color.a};
      sprite_vertices_.insert(sprite_vertices_.end(), v, v + 10);
    }
  }
  const GLsizei count = static_cast<GLsizei>(sprite_vertices_.size() / 10);
  if (count == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprite_vertices_.size() * sizeof(float)),
               sprite_vertices_.data(), GL_STREAM_DRAW);
  glUseProgram(sprite_program_);
  set_mat4(sprite_program_, "u_view_projection", cam.projection * cam.view);
  set_vec3(sprite_program_, "u_right", cam.right);
  set_vec3(sprite_program_, "u_up", cam.up);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Premultiplied: alpha below the colour adds light (fire, sparkles), equal alpha covers.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(sprite_vao_);
  glDrawArrays(GL_TRIANGLES, 0, count);
  ++stats_.draw_calls;
  stats_.sprites = count / 6;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace app
