#include "app/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// The lit program comes in variants, by the number of shadow maps (CASCADES 0, 1 or 2) and the
// filter taps per lookup (TAPS 1 or 4), so a pixel never pays for lookups it does not make.
// Every shape is flat-shaded, so the light of a face is the same at each of its corners, and the
// fog changes slowly over a face (the ground is a grid of cells for that): the vertex stage
// works out the final colour in full sun and in full shadow, fog and gamma included, and a pixel
// only looks up the sun's visibility and blends the two.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
// Per instance.
layout(location = 2) in mat4 a_model;
layout(location = 6) in mat3 a_normal_matrix;
layout(location = 9) in vec4 a_color;  // linear
layout(location = 10) in float a_emission;
uniform mat4 u_view_projection;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform float u_ambient;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform vec3 u_eye;
out vec4 v_sunlit;  // the colour in full sun, and the opacity
#if CASCADES > 0
out vec3 v_shade;  // the colour in full shadow
uniform mat4 u_light_matrix0;
uniform float u_normal_offset0;
out vec4 v_light0;
#endif
#if CASCADES > 1
uniform mat4 u_light_matrix1;
uniform float u_normal_offset1;
uniform vec3 u_view_forward;
out vec4 v_light1;
out float v_view_depth;
#endif
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  vec3 n = normalize(a_normal_matrix * a_normal);
  vec3 albedo = a_color.rgb;
  // Wrapped diffuse: faces turned a little away from the sun still catch some of it.
  float diffuse = clamp((dot(n, -u_sun_direction) + 0.3) / 1.3, 0.0, 1.0);
  vec3 hemi = mix(u_ground, u_sky, n.y * 0.5 + 0.5) * u_ambient * 1.6;
  float e = clamp(a_emission, 0.0, 1.0);
  // Near things keep their colours; the far ground melts into the horizon instead of ending.
  float fog = smoothstep(u_fog_range.x, u_fog_range.y, distance(world.xyz, u_eye));
  vec3 sunlit = pow(mix(albedo * (hemi + u_sun_color * diffuse), albedo, e), vec3(1.0 / 2.2));
  v_sunlit = vec4(mix(sunlit, u_fog_color, fog), a_color.a);
#if CASCADES > 0
  vec3 shade = pow(mix(albedo * hemi, albedo, e), vec3(1.0 / 2.2));
  v_shade = mix(shade, u_fog_color, fog);
  // Sampling the map a little off the surface keeps flat faces from shadowing themselves.
  v_light0 = u_light_matrix0 * vec4(world.xyz + n * u_normal_offset0, 1.0);
#endif
#if CASCADES > 1
  v_light1 = u_light_matrix1 * vec4(world.xyz + n * u_normal_offset1, 1.0);
  v_view_depth = dot(world.xyz - u_eye, u_view_forward);
#endif
  gl_Position = u_view_projection * world;
}
)";

const char* const kLitFragment = R"(
in vec4 v_sunlit;
out vec4 frag_color;
#if CASCADES > 0
in vec3 v_shade;
in vec4 v_light0;
#if CASCADES > 1
in vec4 v_light1;
in float v_view_depth;
uniform float u_split;
#endif
uniform sampler2DArrayShadow u_shadow_maps;  // one layer per cascade
uniform float u_pcf_spread;
uniform float u_texel;

float sun_visibility() {
#if CASCADES > 1
  // The far map beyond the split; one code path for both, so neighbouring pixels on either side
  // of the split cost no more than one lookup each.
  bool far_map = v_view_depth > u_split;
  vec4 light = far_map ? v_light1 : v_light0;
  float layer = far_map ? 1.0 : 0.0;
#else
  vec4 light = v_light0;
  float layer = 0.0;
#endif
  vec3 p = light.xyz / light.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if TAPS == 4
  // Four filtered taps around the point: each compares a 2x2 block, so together they soften
  // the edge over a 3x3 (spread 0.5) or 4x4 (spread 1) block of texels.
  vec2 d = vec2(u_texel * u_pcf_spread);
  float sum = texture(u_shadow_maps, vec4(p.xy + vec2(-d.x, -d.y), layer, p.z));
  sum += texture(u_shadow_maps, vec4(p.xy + vec2(d.x, -d.y), layer, p.z));
  sum += texture(u_shadow_maps, vec4(p.xy + vec2(-d.x, d.y), layer, p.z));
  sum += texture(u_shadow_maps, vec4(p.xy + vec2(d.x, d.y), layer, p.z));
  return sum * 0.25;
#else
  // One filtered tap: a 2x2 block of texels.
  return texture(u_shadow_maps, vec4(p.xy, layer, p.z));
#endif
}
#endif

void main() {
#if CASCADES > 0
  frag_color = vec4(mix(v_shade, v_sunlit.rgb, sun_visibility()), v_sunlit.a);
#else
  frag_color = v_sunlit;
#endif
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in mat4 a_model;
uniform mat4 u_light_view_projection;
void main() { gl_Position = u_light_view_projection * (a_model * vec4(a_position, 1.0)); }
)";

const char* const kDepthFragment = R"(
out vec4 frag_color;
void main() { frag_color = vec4(1.0); }
)";

// The sky: one triangle over the screen at the far plane. The point on the far plane under a
// pixel is a straight-line blend of the corners' (before the divide), so the vertex stage finds
// it and a pixel only turns it into a direction.
const char* const kSkyVertex = R"(
uniform mat4 u_inverse_view_projection;
out vec4 v_far_point;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_far_point = u_inverse_view_projection * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec4 v_far_point;
out vec4 frag_color;
uniform vec3 u_eye;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_below;
void main() {
  vec3 dir = normalize(v_far_point.xyz / v_far_point.w - u_eye);
  vec3 c = dir.y >= 0.0 ? mix(u_horizon, u_top, smoothstep(0.0, 0.55, dir.y))
                        : mix(u_horizon, u_below, smoothstep(0.0, 0.3, -dir.y));
  frag_color = vec4(c, 1.0);
}
)";

// A soft round shadow on the ground: a square in x and z, darkest in the middle.
const char* const kBlobVertex = R"(
layout(location = 0) in vec2 a_corner;
uniform mat4 u_view_projection;
uniform vec3 u_centre;
uniform float u_radius;
out vec2 v_corner;
void main() {
  v_corner = a_corner;
  gl_Position = u_view_projection * vec4(u_centre + vec3(a_corner.x, 0.0, a_corner.y) * u_radius, 1.0);
}
)";

const char* const kBlobFragment = R"(
in vec2 v_corner;
out vec4 frag_color;
uniform float u_strength;
void main() {
  float a = (1.0 - smoothstep(0.25, 1.0, length(v_corner))) * u_strength;
  frag_color = vec4(0.0, 0.0, 0.0, a);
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

// A sphere round the item's unit mesh in the world (loose, but never too small).
float bounding_radius(const DrawItem& item) {
  const float height = item.shape == engine::Shape::Capsule ? item.capsule_height : 1.0f;
  return 0.5f *
         (glm::length(glm::vec3(item.model[0])) + glm::length(glm::vec3(item.model[1])) * height +
          glm::length(glm::vec3(item.model[2])));
}

// Half the height of the item's box in the world (a plane has none of its own).
float half_height(const DrawItem& item) {
  const float height = item.shape == engine::Shape::Capsule ? item.capsule_height : 1.0f;
  const float own = item.shape == engine::Shape::Plane ? 0.0f : std::abs(item.model[1].y) * height;
  return 0.5f * (std::abs(item.model[0].y) + own + std::abs(item.model[2].y));
}

// The six planes of a view-projection's frustum, pointing inwards (xyz unit length, w offset).
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    for (int i = 0; i < 3; ++i) {
      planes[2 * i] = t[3] + t[i];
      planes[2 * i + 1] = t[3] - t[i];
    }
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool may_see(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

// The sky's gradient for a camera, and its colour in a direction that rises by `y` (unit
// vector): what the sky program draws.
struct SkyColors {
  glm::vec3 top, horizon, below;
};
SkyColors sky_colors(const CameraView& cam) {
  const glm::vec3 top = rgb(cam.clear);
  const glm::vec3 horizon = glm::mix(top, glm::vec3(1.0f, 0.95f, 0.86f), 0.55f);
  return {top * 0.92f, horizon, glm::mix(horizon, glm::vec3(0.55f, 0.5f, 0.42f), 0.5f)};
}
glm::vec3 sky_towards(const SkyColors& sky, float y) {
  return y >= 0 ? glm::mix(sky.horizon, sky.top, glm::smoothstep(0.0f, 0.55f, y))
                : glm::mix(sky.horizon, sky.below, glm::smoothstep(0.0f, 0.3f, -y));
}

// How far up the highest corner of the view looks (the y of its unit direction).
float highest_view(const CameraView& cam) {
  const glm::mat4 inv = glm::inverse(cam.projection * cam.view);
  float y = -1;
  for (float cx : {-1.0f, 1.0f})
    for (float cy : {-1.0f, 1.0f}) {
      const glm::vec4 far_point = inv * glm::vec4(cx, cy, 1, 1);
      const glm::vec3 dir = glm::vec3(far_point) / far_point.w - cam.position;
      if (glm::length(dir) > 0) y = std::max(y, glm::normalize(dir).y);
    }
  return y;
}

}  // namespace

bool plane_fills_view(const glm::mat4& view_projection, const glm::mat4& plane_model) {
  // A mirrored plane shows its underside from above, which is culled.
  if (glm::determinant(glm::mat3(plane_model)) <= 0) return false;
  // Each corner's line of sight, from the near plane to the far one, in the plane's own space.
  // The rays that meet the square form one convex patch of the screen, so the four corners
  // meeting it (in front of the far plane) means every pixel does.
  const glm::mat4 to_plane = glm::inverse(plane_model) * glm::inverse(view_projection);
  for (float cx : {-1.0f, 1.0f})
    for (float cy : {-1.0f, 1.0f}) {
      const glm::vec4 n4 = to_plane * glm::vec4(cx, cy, -1, 1);
      const glm::vec4 f4 = to_plane * glm::vec4(cx, cy, 1, 1);
      if (n4.w == 0 || f4.w == 0) return false;
      const glm::vec3 n = glm::vec3(n4) / n4.w, f = glm::vec3(f4) / f4.w;
      // Seen from above only: the square's top faces +y, and its underside is culled.
      if (!(n.y > 0 && f.y < 0)) return false;
      const glm::vec3 hit = n + (f - n) * (n.y / (n.y - f.y));
      // A little inside the edge, for rounding along the rasteriser's way.
      if (std::abs(hit.x) > 0.499f || std::abs(hit.z) > 0.499f) return false;
    }
  return true;
}

namespace {

int capsule_key(float capsule_height) {
  return static_cast<int>(std::lround(std::clamp(capsule_height, 1.0f, 20.0f) * 20.0f));
}

// Which mesh an item is drawn with: (shape, capsule height in twentieths).
std::pair<int, int> mesh_key(const DrawItem& item) {
  return {static_cast<int>(item.shape),
          item.shape == engine::Shape::Capsule ? capsule_key(item.capsule_height) : 0};
}

}  // namespace

// ---- Free functions

QualityPreset quality_preset(int index) {
  using Q = engine::QualitySettings;
  switch (std::clamp(index, 0, Q::kPresetCount - 1)) {
    case Q::kHigh:
      // A close-up map for the character and the room around, a wide one for the rest, and
      // edges softened over 3x3 texels. The maps fit the view tightly, so 1024 texels a side
      // give about 2 cm round the character: a little more than a pixel at 720 lines.
      return {1024, 28.0f, 0.5f, 2, 12.0f, 4};
    case Q::kMedium:
      // One map over the view, one filtered tap: crisp edges.
      return {1024, 18.0f, 0.5f, 1, 0, 1};
    default:
      return {0, 0, 0, 0, 0, 1};
  }
}

ShadowFrame fit_shadow(const CameraView& camera, float aspect, const glm::vec3& sun_direction,
                       float near_distance, float far_distance, int map_size, float lowest,
                       float highest) {
  ShadowFrame f;
  const float far_d = std::max(0.5f, std::min(far_distance, camera.far_plane));
  const float near_d = std::clamp(near_distance, 0.0f, far_d * 0.99f);
  const float tan_h = std::tan(glm::radians(camera.fov_degrees) * 0.5f);
  const float tan_w = tan_h * aspect;
  // The slice's eight corners: near ones 0-3, far ones 4-7.
  glm::vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    const float d = i < 4 ? near_d : far_d;
    const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
    corner[i] = camera.position + camera.forward * d + camera.right * (sx * d * tan_w) +
                camera.up * (sy * d * tan_h);
  }
  // Only what lies between the lowest and the highest thing drawn can cast or catch a shadow:
  // the slice clipped to that band (its corners inside, and where its edges cross the band's
  // faces).
  std::vector<glm::vec3> points;
  auto inside = [&](const glm::vec3& p) { return p.y >= lowest && p.y <= highest; };
  for (const glm::vec3& c : corner)
    if (inside(c)) points.push_back(c);
  static const int kEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) {
    const glm::vec3 a = corner[e[0]], b = corner[e[1]];
    for (float y : {lowest, highest}) {
      if (!std::isfinite(y) || (a.y - y) * (b.y - y) >= 0) continue;
      points.push_back(glm::mix(a, b, (y - a.y) / (b.y - a.y)));
    }
  }
  if (points.empty()) points.assign(corner, corner + 8);

  const glm::vec3 dir =
      glm::length(sun_direction) > 1e-6f ? glm::normalize(sun_direction) : glm::vec3(0, -1, 0);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 rot = glm::lookAt(glm::vec3(0), dir, up);
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& p : points) {
    const glm::vec3 l = glm::vec3(rot * glm::vec4(p, 1.0f));
    lo = glm::min(lo, l);
    hi = glm::max(hi, l);
  }
  // A square in the sun's view round all of it. Its side grows and shrinks in whole metres and
  // its centre moves in whole texels, so shadow edges stay put as the camera slides and turns.
  const float side = std::max(2.0f, std::ceil(std::max(hi.x - lo.x, hi.y - lo.y)));
  const float texel = side / static_cast<float>(std::max(1, map_size));
  glm::vec3 c_light = (lo + hi) * 0.5f;
  c_light.x = std::floor(c_light.x / texel) * texel;
  c_light.y = std::floor(c_light.y / texel) * texel;
  const float half = side * 0.5f + texel;  // the snap may move it by up to a texel
  // The box reaches far back towards the sun, so casters outside the view still cast into it.
  const float reach = std::max(side, 30.0f);
  const glm::mat4 proj = glm::ortho(-half, half, -half, half, -hi.z - reach, -lo.z + 0.05f);
  c_light.z = (lo.z + hi.z) * 0.5f;
  f.view_projection =
      proj * glm::translate(glm::mat4(1.0f), -glm::vec3(c_light.x, c_light.y, 0)) * rot;
  f.texel_world = texel;
  f.centre = glm::vec3(glm::inverse(rot) * glm::vec4(c_light, 1.0f));
  f.radius = half * 1.4143f;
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
  release_scaled_target();
  glDeleteBuffers(1, &sprite_vbo_);
  glDeleteVertexArrays(1, &sprite_vao_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteBuffers(1, &instance_vbo_);
  for (GLuint p : lit_programs_)
    if (p) glDeleteProgram(p);
  for (GLuint p : {depth_program_, sky_program_, sprite_program_, blob_program_})
    if (p) glDeleteProgram(p);
  if (blob_vao_) {
    glDeleteBuffers(1, &blob_vbo_);
    glDeleteVertexArrays(1, &blob_vao_);
  }
}

GLuint Renderer::lit_program(int cascades, int taps) {
  const int variant =
      cascades <= 0 ? 0 : 1 + 2 * (std::min(cascades, kMaxCascades) - 1) + (taps >= 4 ? 1 : 0);
  if (lit_programs_[variant] || lit_failed_[variant]) return lit_programs_[variant];
  const std::string defines = "#define CASCADES " + std::to_string(std::max(0, cascades)) +
                              "\n#define TAPS " + std::to_string(taps >= 4 ? 4 : 1) + "\n";
  lit_programs_[variant] =
      build_program("lit", (defines + kLitVertex).c_str(), (defines + kLitFragment).c_str(), log_);
  lit_failed_[variant] = lit_programs_[variant] == 0;
  return lit_programs_[variant];
}

GLuint Renderer::lazy_program(GLuint& program, bool& failed, const char* name, const char* vertex,
                              const char* fragment) {
  if (!program && !failed) {
    program = build_program(name, vertex, fragment, log_);
    failed = program == 0;
  }
  return program;
}

bool Renderer::init() {
  if (ready_) return true;
  // The lit variant without shadows and the sky must build; the shadow and particle programs
  // and the other lit variants are made when first drawn with (a window opens sooner).
  const GLuint lit = lit_program(0, 1);
  sky_program_ = build_program("sky", kSkyVertex, kSkyFragment, log_);
  if (!lit || !sky_program_) {
    for (GLuint p : {lit, sky_program_})
      if (p) glDeleteProgram(p);
    lit_programs_[0] = sky_program_ = 0;
    return false;
  }
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
    const std::string renderer = name;
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
      if (renderer.find(soft) != std::string::npos) software_ = true;
  }
  glGenVertexArrays(1, &empty_vao_);
  glGenBuffers(1, &instance_vbo_);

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

  for (engine::Shape s : {engine::Shape::Box, engine::Shape::Sphere, engine::Shape::Cylinder,
                          engine::Shape::Cone, engine::Shape::Plane, engine::Shape::Capsule})
    mesh_for(s, 2.0f);
  ready_ = true;
  return true;
}

void Renderer::set_quality(int preset) {
  quality_ = std::clamp(preset, 0, engine::QualitySettings::kPresetCount - 1);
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
  // Locations 2 to 10 come from the instance buffer, one value per instance; draw_instanced()
  // points them at each run.
  for (GLuint a = kFirstInstanceAttribute; a <= kLastInstanceAttribute; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(data.vertices.size());
  return m;
}

void Renderer::draw_instanced(const SceneView& scene, const std::vector<int>& order) {
  if (order.empty()) return;
  instances_.resize(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const DrawItem& item = scene.items[static_cast<std::size_t>(order[k])];
    Instance& in = instances_[k];
    std::memcpy(in.model, glm::value_ptr(item.model), sizeof in.model);
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
    std::memcpy(in.normal, glm::value_ptr(normal), sizeof in.normal);
    const glm::vec3 c = to_linear(rgb(item.color));
    in.color[0] = c.r;
    in.color[1] = c.g;
    in.color[2] = c.b;
    in.color[3] = item.color.a;
    in.emission = item.emission;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
  // One draw per run of items that share a mesh, in the order given.
  std::size_t start = 0;
  while (start < order.size()) {
    const DrawItem& first = scene.items[static_cast<std::size_t>(order[start])];
    const GpuMesh& m = mesh_for(first.shape, first.capsule_height);
    std::size_t end = start + 1;
    while (end < order.size()) {
      const DrawItem& next = scene.items[static_cast<std::size_t>(order[end])];
      if (&mesh_for(next.shape, next.capsule_height) != &m) break;
      ++end;
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const auto at = [&](std::size_t offset) {
      return reinterpret_cast<const void*>(start * sizeof(Instance) + offset);
    };
    const GLsizei stride = sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, model) + i * 4 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i)
      glVertexAttribPointer(6 + i, 3, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(Instance, normal) + i * 3 * sizeof(float)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
    const auto count = static_cast<GLsizei>(end - start);
    glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, count);
    ++stats_.draw_calls;
    stats_.triangles += m.count / 3 * count;
    start = end;
  }
}

const Renderer::GpuMesh& Renderer::mesh_for(engine::Shape shape, float capsule_height) {
  DrawItem probe;
  probe.shape = shape;
  probe.capsule_height = capsule_height;
  const auto key = mesh_key(probe);
  const int key2 = key.second;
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
  shadow_size_ = size;
  shadow_count_ = count;
}

bool Renderer::make_shadow_set(ShadowSet& set) {
  if (set.texture) return true;
  glGenTextures(1, &set.texture);
  glBindTexture(GL_TEXTURE_2D_ARRAY, set.texture);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_,
               shadow_count_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a comparison texture gives a 2x2 soft tap for free.
  set_shadow_sampling(GL_LINEAR);
  for (int i = 0; i < shadow_count_; ++i) {
    glGenFramebuffers(1, &set.fbo[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, set.fbo[i]);
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, set.texture, 0, i);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      log_.write("render: shadow map unavailable, shadows are off");
      release_shadow_maps();
      shadow_size_ = -1;
      return false;
    }
  }
  return true;
}

void Renderer::set_render_scale(float scale) {
  render_scale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

bool Renderer::ensure_scaled_target(int width, int height) {
  if (scaled_failed_) return false;
  if (scaled_fbo_ && width == scaled_w_ && height == scaled_h_) return true;
  release_scaled_target();
  glGenFramebuffers(1, &scaled_fbo_);
  glGenRenderbuffers(2, scaled_buffers_);
  glBindRenderbuffer(GL_RENDERBUFFER, scaled_buffers_[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, scaled_buffers_[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, scaled_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            scaled_buffers_[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            scaled_buffers_[1]);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log_.write("render: no picture for a smaller render scale, drawing at full size");
    release_scaled_target();
    scaled_failed_ = true;
    return false;
  }
  scaled_w_ = width;
  scaled_h_ = height;
  return true;
}

void Renderer::release_scaled_target() {
  if (scaled_fbo_) glDeleteFramebuffers(1, &scaled_fbo_);
  if (scaled_buffers_[0]) glDeleteRenderbuffers(2, scaled_buffers_);
  scaled_fbo_ = 0;
  scaled_buffers_[0] = scaled_buffers_[1] = 0;
  scaled_w_ = scaled_h_ = 0;
}

void Renderer::release_shadow_maps() {
  for (ShadowSet& set : shadow_sets_) {
    for (GLuint& fbo : set.fbo) {
      if (fbo) glDeleteFramebuffers(1, &fbo);
      fbo = 0;
    }
    if (set.texture) glDeleteTextures(1, &set.texture);
    set.texture = 0;
    set.drawn = false;
  }
  shadow_size_ = 0;
  shadow_count_ = 0;
}

void Renderer::draw(const SceneView& scene, const std::vector<Sprite>& sprites, const Viewport& vp,
                    int drawable_width, int drawable_height) {
  stats_ = {};
  clear_letterbox(vp, drawable_width, drawable_height);
  if (!ready_) return;
  const QualityPreset q = quality_preset(quality_);
  const ShadowSet* shadows = draw_shadow_maps(scene, q);
  const ViewTarget target = begin_view(vp, drawable_height);
  const bool sky = clear_view(scene);
  if (scene.has_camera) {
    // Opaque meshes first, front to back, so the sky only shades the pixels left over.
    draw_meshes(scene, shadows, q, false);
    if (!shadows) draw_blob_shadows(scene);
    if (sky) draw_sky(scene);
    draw_meshes(scene, shadows, q, true);
    draw_sprites(scene, sprites);
  }
  end_view(target, vp, drawable_width, drawable_height);
  log_first_gl_error();
}

void Renderer::clear_letterbox(const Viewport& vp, int drawable_width, int drawable_height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawable_width, drawable_height);
  // The letterbox bars, when the game area leaves any.
  const bool bars =
      vp.x > 0 || vp.y > 0 || vp.width < drawable_width || vp.height < drawable_height;
  if (bars || !ready_) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

const Renderer::ShadowSet* Renderer::draw_shadow_maps(const SceneView& scene,
                                                      const QualityPreset& q) {
  if (!scene.has_camera || !scene.sun.shadows || q.shadow_map_size <= 0 || shadow_size_ < 0)
    return nullptr;
  const int want = std::clamp(q.cascades, 1, kMaxCascades);
  ensure_shadow_maps(q.shadow_map_size, want);
  // This frame's maps are drawn into one set while the other, drawn last frame, is read: the
  // software rasteriser then draws the maps alongside the view instead of making the view
  // wait for them. Shadows lag the scene by one frame, which does not show. Each set is made
  // when first drawn into.
  ShadowSet& out = shadow_sets_[shadow_write_];
  if (!make_shadow_set(out)) return nullptr;
  float lowest = INFINITY, highest = -INFINITY;
  for (const DrawItem& item : scene.items) {
    const float y = item.model[3].y, h = half_height(item);
    lowest = std::min(lowest, y - h);
    highest = std::max(highest, y + h);
  }
  const float aspect = Viewport::kAspect;
  const float split = want > 1 ? q.split : q.shadow_distance;
  out.frames[0] = fit_shadow(scene.camera, aspect, scene.sun.direction, 0.0f, split,
                             q.shadow_map_size, lowest, highest);
  if (want > 1)
    out.frames[1] = fit_shadow(scene.camera, aspect, scene.sun.direction, split, q.shadow_distance,
                               q.shadow_map_size, lowest, highest);
  for (int i = 0; i < want; ++i) draw_shadow_pass(scene, out, i, shadow_size_);
  out.drawn = true;
  const ShadowSet& last = shadow_sets_[1 - shadow_write_];
  shadow_write_ = 1 - shadow_write_;
  return last.drawn ? &last : &out;
}

Renderer::ViewTarget Renderer::begin_view(const Viewport& vp, int drawable_height) {
  ViewTarget t;
  // GL counts rows from the bottom.
  t.gl_y = drawable_height - (vp.y + vp.height);
  // Below full scale the view is drawn into a smaller picture of its own, stretched over the
  // game area at the end; the widgets are drawn at full size after that.
  t.width = std::max(1, static_cast<int>(std::lround(vp.width * render_scale_)));
  t.height = std::max(1, static_cast<int>(std::lround(vp.height * render_scale_)));
  t.scaled = render_scale_ < 0.999f && ensure_scaled_target(t.width, t.height);
  view_pixels_drawn_ = t.scaled ? static_cast<long long>(t.width) * t.height
                                : static_cast<long long>(vp.width) * vp.height;
  if (t.scaled) {
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_fbo_);
    glViewport(0, 0, t.width, t.height);
    glDisable(GL_SCISSOR_TEST);
  } else {
    glViewport(vp.x, t.gl_y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, t.gl_y, vp.width, vp.height);
  }
  return t;
}

bool Renderer::clear_view(const SceneView& scene) {
  engine::Color clear =
      scene.has_camera ? scene.camera.clear : engine::Color{0.62f, 0.80f, 0.95f, 1};
  // A camera that looks down far enough sees no sky, only ground: the sky's pass over every
  // pixel is skipped, and what the ground might leave uncovered gets the sky's colour there.
  bool sky = false;
  if (scene.has_camera) {
    const float highest = highest_view(scene.camera);
    sky = highest > -0.05f;
    if (!sky) {
      const glm::vec3 c = sky_towards(sky_colors(scene.camera), highest);
      clear = {c.r, c.g, c.b, 1};
    }
  }
  // Looking down on a ground that fills the view, the colour is all drawn over: clearing only
  // the depth saves a software rasteriser a pass over every pixel.
  bool covered = false;
  if (scene.has_camera && !sky) {
    const glm::mat4 view_projection = scene.camera.projection * scene.camera.view;
    for (const DrawItem& item : scene.items)
      if (item.shape == engine::Shape::Plane && item.color.a >= 0.999f &&
          plane_fills_view(view_projection, item.model)) {
        covered = true;
        break;
      }
  }
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(covered ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return sky;
}

void Renderer::end_view(const ViewTarget& t, const Viewport& vp, int drawable_width,
                        int drawable_height) {
  if (t.scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, t.width, t.height, vp.x, t.gl_y, vp.x + vp.width, t.gl_y + vp.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable_width, drawable_height);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

void Renderer::log_first_gl_error() {
  // A call outside the shared GL subset shows up here first; once is enough to go and look.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR && !gl_error_logged_) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04x", error);
    log_.write(std::string("render: GL error ") + hex + " while drawing");
    gl_error_logged_ = true;
  }
}

void Renderer::draw_shadow_pass(const SceneView& scene, const ShadowSet& set, int index, int size) {
  const ShadowFrame& frame = set.frames[index];
  const GLuint depth =
      lazy_program(depth_program_, depth_failed_, "depth", kDepthVertex, kDepthFragment);
  glBindFramebuffer(GL_FRAMEBUFFER, set.fbo[index]);
  glViewport(0, 0, size, size);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (!depth) {
    // Logged once: the maps stay clear, so everything is in the sun.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  // Both sides cast: planes and open shapes must shadow too, and the light's view is unmirrored.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depth);
  set_mat4(depth, "u_light_view_projection", frame.view_projection);
  // The sun's direction as the map sees it: casters are culled by their distance across it.
  const glm::vec3 across_axis =
      glm::normalize(glm::vec3(glm::inverse(frame.view_projection) * glm::vec4(0, 0, 1, 0)));
  order_.clear();
  for (int i = 0; i < static_cast<int>(scene.items.size()); ++i) {
    const DrawItem& item = scene.items[static_cast<std::size_t>(i)];
    // Planes are floors and grounds: they catch shadows, and casting would only cost the
    // software rasteriser the whole map. Lamps and ghosts cast none either.
    if (!item.cast_shadows || item.shape == engine::Shape::Plane || item.emission >= 0.99f ||
        item.color.a < 0.5f)
      continue;
    // Whatever lies wholly beside the covered square (seen along the sun) cannot reach it.
    const glm::vec3 c = glm::vec3(item.model[3]);
    const glm::vec3 d = c - frame.centre;
    if (glm::length(d - across_axis * glm::dot(d, across_axis)) >
        frame.radius + bounding_radius(item))
      continue;
    order_.push_back(i);
  }
  // By mesh, so each mesh is one draw.
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    return mesh_key(scene.items[static_cast<std::size_t>(a)]) <
           mesh_key(scene.items[static_cast<std::size_t>(b)]);
  });
  draw_instanced(scene, order_);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::draw_sky(const SceneView& scene) {
  const CameraView& cam = scene.camera;
  const SkyColors colors = sky_colors(cam);
  // At the far plane, behind everything drawn so far.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_program_);
  set_mat4(sky_program_, "u_inverse_view_projection", glm::inverse(cam.projection * cam.view));
  set_vec3(sky_program_, "u_eye", cam.position);
  set_vec3(sky_program_, "u_top", colors.top);
  set_vec3(sky_program_, "u_horizon", colors.horizon);
  set_vec3(sky_program_, "u_below", colors.below);
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.draw_calls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void Renderer::draw_meshes(const SceneView& scene, const ShadowSet* shadows, const QualityPreset& q,
                           bool see_through_pass) {
  order_for_pass(scene, see_through_pass);
  if (order_.empty()) return;
  const GLuint p = lit_program(shadows ? shadow_count_ : 0, q.pcf_taps);
  if (!p) return;
  glUseProgram(p);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // The view is mirrored in x (see camera_view_matrix): outside faces arrive clockwise.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  set_lighting(p, scene, shadows, q);
  if (see_through_pass) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  draw_instanced(scene, order_);
  if (see_through_pass) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
}

void Renderer::order_for_pass(const SceneView& scene, bool see_through_pass) {
  const CameraView& cam = scene.camera;
  const Frustum frustum(cam.projection * cam.view);
  // Opaque ones front to back (the software rasteriser skips hidden pixels early); see-through
  // ones back to front, blended, in a pass of their own after the sky. What lies wholly outside
  // the view is not drawn at all.
  auto see_through = [&](const DrawItem& item) { return item.color.a < 0.999f; };
  order_.clear();
  depth_keys_.resize(scene.items.size());
  for (int i = 0; i < static_cast<int>(scene.items.size()); ++i) {
    const DrawItem& item = scene.items[i];
    if (see_through(item) != see_through_pass || item.color.a <= 0.001f) continue;
    const glm::vec3 centre = glm::vec3(item.model[3]);
    if (!frustum.may_see(centre, bounding_radius(item))) {
      ++stats_.culled;
      continue;
    }
    order_.push_back(i);
    // The ground under everything is huge and its centre may be far away: always draw it last.
    depth_keys_[i] =
        item.shape == engine::Shape::Plane ? 1e30f : glm::dot(centre - cam.position, cam.forward);
  }
  if (order_.empty()) return;
  if (see_through_pass) {
    std::sort(order_.begin(), order_.end(),
              [&](int a, int b) { return depth_keys_[a] > depth_keys_[b]; });
    return;
  }
  // One draw per mesh: the meshes in the order of their nearest item, each one's items front
  // to back.
  std::map<std::pair<int, int>, float> nearest;
  for (int i : order_) {
    const auto k = mesh_key(scene.items[static_cast<std::size_t>(i)]);
    auto [it, fresh] = nearest.emplace(k, depth_keys_[i]);
    if (!fresh) it->second = std::min(it->second, depth_keys_[i]);
  }
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    const auto ka = mesh_key(scene.items[static_cast<std::size_t>(a)]);
    const auto kb = mesh_key(scene.items[static_cast<std::size_t>(b)]);
    if (ka != kb) {
      const float na = nearest[ka], nb = nearest[kb];
      return na != nb ? na < nb : ka < kb;
    }
    return depth_keys_[a] < depth_keys_[b];
  });
}

void Renderer::set_lighting(GLuint p, const SceneView& scene, const ShadowSet* shadows,
                            const QualityPreset& q) {
  const int cascades = shadows ? shadow_count_ : 0;
  const CameraView& cam = scene.camera;
  set_mat4(p, "u_view_projection", cam.projection * cam.view);
  // Map clip space to texture space for the shadow lookups.
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  for (int i = 0; i < cascades; ++i) {
    const std::string n = std::to_string(i);
    set_mat4(p, ("u_light_matrix" + n).c_str(), bias * shadows->frames[i].view_projection);
    glUniform1f(loc(p, ("u_normal_offset" + n).c_str()), shadows->frames[i].texel_world * 1.5f);
  }
  if (cascades > 0) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadows->texture);
    glUniform1i(loc(p, "u_shadow_maps"), 0);
    glUniform1f(loc(p, "u_pcf_spread"), q.pcf_spread);
    glUniform1f(loc(p, "u_texel"), 1.0f / static_cast<float>(q.shadow_map_size));
  }
  if (cascades > 1) {
    glUniform1f(loc(p, "u_split"), q.split);
    set_vec3(p, "u_view_forward", cam.forward);
  }
  set_vec3(p, "u_sun_direction", scene.sun.direction);
  set_vec3(p, "u_sun_color", scene.sun.color);
  glUniform1f(loc(p, "u_ambient"), scene.sun.ambient);
  set_vec3(p, "u_sky", to_linear(glm::mix(rgb(cam.clear), glm::vec3(0.85f, 0.88f, 1.0f), 0.3f)));
  set_vec3(p, "u_ground", to_linear({0.62f, 0.52f, 0.40f}));
  set_vec3(p, "u_fog_color", sky_colors(cam).horizon);
  const float fog_end = std::max(10.0f, std::min(cam.far_plane, 120.0f));
  glUniform2f(loc(p, "u_fog_range"), fog_end * 0.2f, fog_end);
  set_vec3(p, "u_eye", cam.position);
}

void Renderer::draw_blob_shadows(const SceneView& scene) {
  if (scene.blob_shadows.empty() || !scene.sun.shadows) return;
  const GLuint p = lazy_program(blob_program_, blob_failed_, "blob", kBlobVertex, kBlobFragment);
  if (!p) return;
  if (!blob_vao_) {
    const float corners[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &blob_vao_);
    glGenBuffers(1, &blob_vbo_);
    glBindVertexArray(blob_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, blob_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  }
  const CameraView& cam = scene.camera;
  glUseProgram(p);
  set_mat4(p, "u_view_projection", cam.projection * cam.view);
  glUniform1f(loc(p, "u_radius"), 0.45f);
  glUniform1f(loc(p, "u_strength"), 0.5f);
  const GLint centre = loc(p, "u_centre");
  // On the floor (whose top is a couple of centimetres up), under whatever stands on it.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  glBindVertexArray(blob_vao_);
  for (const glm::vec3& feet : scene.blob_shadows) {
    glUniform3f(centre, feet.x, feet.y + 0.025f, feet.z);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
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
  const GLuint program =
      lazy_program(sprite_program_, sprite_failed_, "sprite", kSpriteVertex, kSpriteFragment);
  if (!program) return;
  glUseProgram(program);
  set_mat4(program, "u_view_projection", cam.projection * cam.view);
  set_vec3(program, "u_right", cam.right);
  set_vec3(program, "u_up", cam.up);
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
