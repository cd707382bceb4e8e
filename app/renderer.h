#pragma once
// Draws the 3D scene: flat-shaded primitive meshes lit by one sun (soft wrapped diffuse,
// hemispheric ambient, a PCF-filtered shadow map), a sky gradient, and the particle sprites.
// Needs a current GL 3.3 core or ES 3.0 context for every call but the free functions.

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "app/gl_api.h"
#include "app/particle_sim.h"
#include "app/scene_view.h"
#include "app/viewport.h"
#include "engine/quality.h"

namespace engine {
class Log;
}

namespace app {

// Where one shadow map looks this frame: a square, seen along the sun, round the slice of the
// camera's view from `near_distance` to `far_distance`, clipped to the band of heights from
// `lowest` to `highest` (where the scene's meshes are), snapped to whole texels so shadows do not
// crawl as the camera moves.
struct ShadowFrame {
  glm::mat4 view_projection{1.0f};  // world to the map's clip space
  float texel_world = 0;            // metres per shadow texel
  glm::vec3 centre{0.0f};           // of the covered square
  float radius = 0;                 // of a sphere round the square, seen along the sun
};
ShadowFrame fit_shadow(const CameraView& camera, float aspect, const glm::vec3& sun_direction,
                       float near_distance, float far_distance, int map_size,
                       float lowest = -INFINITY, float highest = INFINITY);

// Whether a flat item of the unit plane mesh (a square of side 1 in its x-z plane), placed by
// `plane_model`, fills the whole view of `view_projection` in front of its far plane: every
// pixel then shows the plane or something nearer, and nothing needs clearing to a colour first.
bool plane_fills_view(const glm::mat4& view_projection, const glm::mat4& plane_model);

// What each quality preset costs. With two cascades the first map covers the view up to
// `split` metres in fine detail and the second the rest up to `shadow_distance`.
struct QualityPreset {
  int shadow_map_size = 0;  // 0: no shadow map
  float shadow_distance = 0;
  float pcf_spread = 0;  // filter taps this many texels out from the centre
  int cascades = 1;
  float split = 0;
  int pcf_taps = 4;  // filtered lookups per pixel: 1 or 4
};
QualityPreset quality_preset(int index);

class Renderer {
 public:
  struct Stats {
    int draw_calls = 0;
    int triangles = 0;
    int sprites = 0;
    int culled = 0;  // meshes left out of the view
  };

  explicit Renderer(engine::Log& log);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the programs and uploads the meshes. False (and a log line) when the GL cannot.
  bool init();

  // The quality preset by index (engine/quality.h, best first), clamped to the list. Takes
  // effect at the next draw.
  void set_quality(int preset);
  int quality() const { return quality_; }
  // The share of the game area's pixels, per axis, that the 3D view is drawn at (0.25 to 1):
  // below 1 it is drawn smaller and stretched over the area. The widgets are not scaled.
  void set_render_scale(float scale);
  float render_scale() const { return render_scale_; }
  // The pixels the last frame's 3D view was drawn at: the game area's, or fewer below full scale.
  long long view_pixels_drawn() const { return view_pixels_drawn_; }

  // Clears the whole drawable to black (the letterbox bars), then draws `scene` and `sprites`
  // into the game area. A scene without a camera shows only its clear colour.
  void draw(const SceneView& scene, const std::vector<Sprite>& sprites, const Viewport& viewport,
            int drawable_width, int drawable_height);

  const Stats& stats() const { return stats_; }
  // The GL draws on the processor (Mesa's llvmpipe or softpipe, SwiftShader): every pixel costs
  // the same processor time, shading or stretching. Known after init().
  bool software() const { return software_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  static constexpr int kMaxCascades = 2;
  // One depth layer per cascade, each with its framebuffer, and where each looked when drawn.
  struct ShadowSet {
    GLuint texture = 0;
    GLuint fbo[kMaxCascades] = {};
    ShadowFrame frames[kMaxCascades];
    bool drawn = false;
  };

  const GpuMesh& mesh_for(engine::Shape shape, float capsule_height);
  // The lit program for this many shadow maps and filter taps, built on first use; 0 (and one
  // log line) when the GL cannot build it.
  GLuint lit_program(int cascades, int taps);
  // `program`, built from these stages the first time it is asked for; 0 (and one log line)
  // when the GL cannot build it, and no second try.
  GLuint lazy_program(GLuint& program, bool& failed, const char* name, const char* vertex,
                      const char* fragment);
  GpuMesh upload(engine::Shape shape, float capsule_height);
  // Draws the items of `order` (indexes into scene.items) with the program in use: one instanced
  // draw per run of items that share a mesh, in the order given.
  void draw_instanced(const SceneView& scene, const std::vector<int>& order);
  // The maps' size and count; a change drops the sets made for the old ones.
  void ensure_shadow_maps(int size, int count);
  // Makes the set's texture and framebuffers if it has none yet. False (shadows off for good,
  // one log line) when the GL cannot.
  bool make_shadow_set(ShadowSet& set);
  void release_shadow_maps();
  // The picture the view is drawn into below full scale; false when the GL cannot make one.
  bool ensure_scaled_target(int width, int height);
  void release_scaled_target();
  // Comparison sampling of the bound depth-array texture, with this filter.
  void set_shadow_sampling(GLint filter);
  // Where the 3D view is drawn this frame: the window's game area, or the smaller picture.
  struct ViewTarget {
    int gl_y = 0;               // the game area's bottom row in GL's count
    int width = 0, height = 0;  // the smaller picture's size
    bool scaled = false;        // drawn into the smaller picture
  };

  // The passes of draw(), in order.
  void clear_letterbox(const Viewport& vp, int drawable_width, int drawable_height);
  // This frame's shadow maps; returns the set to read (null: no shadow maps).
  const ShadowSet* draw_shadow_maps(const SceneView& scene, const QualityPreset& q);
  ViewTarget begin_view(const Viewport& vp, int drawable_height);
  // Clears the view to the sky's colour; whether the sky is to be drawn over it.
  bool clear_view(const SceneView& scene);
  // Stretches a smaller picture over the game area and leaves the GL as it was found.
  void end_view(const ViewTarget& target, const Viewport& vp, int drawable_width,
                int drawable_height);
  void log_first_gl_error();

  void draw_shadow_pass(const SceneView& scene, const ShadowSet& set, int index, int size);
  void draw_sky(const SceneView& scene);
  // Shadows from `shadows` (null: none).
  void draw_meshes(const SceneView& scene, const ShadowSet* shadows, const QualityPreset& q,
                   bool see_through_pass);
  // The items of one mesh pass into order_: those in view, sorted for it.
  void order_for_pass(const SceneView& scene, bool see_through_pass);
  // The lit program's camera, sun, shadow-map and fog uniforms.
  void set_lighting(GLuint program, const SceneView& scene, const ShadowSet* shadows,
                    const QualityPreset& q);
  void draw_sprites(const SceneView& scene, const std::vector<Sprite>& sprites);
  // Without shadow maps: a soft round shadow at the feet of each of the scene's blob_shadows.
  void draw_blob_shadows(const SceneView& scene);

  engine::Log& log_;
  bool ready_ = false;
  bool software_ = false;
  bool gl_error_logged_ = false;
  int quality_ = engine::QualitySettings::kDefault;
  float render_scale_ = 1.0f;
  GLuint scaled_fbo_ = 0;
  GLuint scaled_buffers_[2] = {};  // colour, depth
  int scaled_w_ = 0, scaled_h_ = 0;
  long long view_pixels_drawn_ = 0;
  bool scaled_failed_ = false;
  Stats stats_;

  static constexpr int kLitVariants = 1 + 2 * kMaxCascades;
  GLuint lit_programs_[kLitVariants] = {};
  bool lit_failed_[kLitVariants] = {};
  GLuint depth_program_ = 0, sky_program_ = 0, sprite_program_ = 0;
  GLuint blob_program_ = 0, blob_vao_ = 0, blob_vbo_ = 0;
  bool depth_failed_ = false, sprite_failed_ = false, blob_failed_ = false;
  std::map<std::pair<int, int>, GpuMesh> meshes_;  // (shape, capsule height in twentieths)
  GLuint empty_vao_ = 0;
  // What each instance gives the programs (attribute locations 2 to 10).
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];  // linear, and the opacity
    float emission;
  };
  static constexpr GLuint kFirstInstanceAttribute = 2, kLastInstanceAttribute = 10;
  GLuint instance_vbo_ = 0;
  std::vector<Instance> instances_;
  GLuint sprite_vao_ = 0, sprite_vbo_ = 0;
  std::vector<float> sprite_vertices_;
  std::vector<int> order_;
  std::vector<float> depth_keys_;

  // Two sets of shadow maps, drawn in turn (see draw()).
  ShadowSet shadow_sets_[2];
  int shadow_write_ = 0;
  int shadow_size_ = 0;  // -1: the GL cannot make them, don't try again
  int shadow_count_ = 0;
};

}  // namespace app
