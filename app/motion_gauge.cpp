#include "app/motion_gauge.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/ui.h"

namespace app {

namespace {

constexpr double kUnknown = 1e9;
constexpr float kHalfWidth = 640.0f, kHalfHeight = 360.0f;

// Where a point of the world falls on a 1280x720 picture, or nothing when it is off the screen
// (behind the camera too): a point moves where it shows.
bool project(const glm::mat4& view_projection, const glm::vec3& p, glm::vec2& out) {
  const glm::vec4 c = view_projection * glm::vec4(p, 1.0f);
  if (c.w <= 1e-4f) return false;
  const glm::vec2 ndc(c.x / c.w, c.y / c.w);
  if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f) return false;
  out = {ndc.x * kHalfWidth, ndc.y * kHalfHeight};
  return true;
}

// Off the screen: a point coming onto it or leaving it is not measured (the part's points on
// the screen in both frames are).
constexpr glm::vec2 kOff{1e9f, 1e9f};

using Points = std::array<glm::vec2, 4>;

void item_points(const SceneView& scene, std::unordered_map<const void*, Points>& out) {
  if (!scene.has_camera) return;
  const glm::mat4 vp = scene.camera.projection * scene.camera.view;
  for (const DrawItem& item : scene.items) {
    const glm::mat4& m = item.model;
    const glm::vec3 centre(m[3]);
    const glm::vec3 at[4] = {centre, centre + 0.5f * glm::vec3(m[0]),
                             centre + 0.5f * glm::vec3(m[1]), centre + 0.5f * glm::vec3(m[2])};
    Points p;
    for (int i = 0; i < 4; ++i)
      if (!project(vp, at[i], p[static_cast<std::size_t>(i)]))
        p[static_cast<std::size_t>(i)] = kOff;
    out[item.source] = p;
  }
}

void widget_points(const std::vector<engine::UiSystem::Shown>& widgets,
                   std::unordered_map<const void*, Points>& out) {
  for (const auto& [w, placement] : widgets) {
    const engine::UiRect r = placement.apply(w->rect);
    const glm::vec2 a(r.x * 2 * kHalfWidth, r.y * 2 * kHalfHeight);
    const glm::vec2 b((r.x + r.w) * 2 * kHalfWidth, (r.y + r.h) * 2 * kHalfHeight);
    // A bar's moving end.
    float fill = 1.0f;
    if (const auto* img = dynamic_cast<const engine::Image*>(w)) fill = img->fill;
    if (const auto* slider = dynamic_cast<const engine::Slider*>(w)) fill = slider->normalized();
    const glm::vec2 end(a.x + (b.x - a.x) * std::clamp(fill, 0.0f, 1.0f), a.y);
    out[w] = {a, b, end, end};
  }
}

// The largest move of the parts in both frames.
double largest_move(const std::unordered_map<const void*, Points>& was,
                    const std::unordered_map<const void*, Points>& now) {
  double most = 0;
  for (const auto& [part, points] : now) {
    const auto it = was.find(part);
    if (it == was.end()) continue;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (it->second[i].x == kOff.x || points[i].x == kOff.x) continue;
      most = std::max(most, static_cast<double>(glm::length(points[i] - it->second[i])));
    }
  }
  return most;
}

double sprite_speed(const SceneView& scene, const std::vector<Sprite>& sprites) {
  if (!scene.has_camera || sprites.empty()) return 0;
  const glm::mat4 vp = scene.camera.projection * scene.camera.view;
  constexpr float kStep = 0.05f;  // seconds: how far along its velocity a particle is looked at
  double most = 0;
  for (const Sprite& s : sprites) {
    glm::vec2 a, b;
    if (!project(vp, s.position, a) || !project(vp, s.position + s.velocity * kStep, b)) continue;
    most = std::max(most, static_cast<double>(glm::length(b - a)) / kStep);
  }
  return most;
}

}  // namespace

void MotionGauge::reset() {
  known_ = false;
  recent_.clear();
  calm_for_ = 0;
}

void MotionGauge::frame(const SceneView& scene, const std::vector<Sprite>& sprites,
                        const std::vector<engine::UiSystem::Shown>& widgets, bool moving,
                        double seconds) {
  now_.clear();
  item_points(scene, now_);
  widget_points(widgets, now_);
  if (!known_ || !(seconds > 0)) {
    speed_ = kUnknown;
  } else {
    speed_ = largest_move(parts_, now_) / seconds;
  }
  if (moving) speed_ = std::max(speed_, sprite_speed(scene, sprites));
  parts_.swap(now_);
  known_ = true;

  const double step = std::max(0.0, seconds);
  for (Recent& r : recent_) r.age += step;
  recent_.erase(std::remove_if(recent_.begin(), recent_.end(),
                               [](const Recent& r) { return r.age > kSettleSeconds; }),
                recent_.end());
  recent_.push_back({speed_, 0});
  calm_for_ = speed_ >= kUnknown ? 0 : calm_for_ + step;
}

int MotionGauge::divider(double interval, double input_seconds_ago) const {
  if (input_seconds_ago < kSettleSeconds || !(interval > 0)) return 1;
  // Only once the picture has been measured a while: one that has just come up or changed
  // beyond comparing is shown at the full rate.
  if (calm_for_ < kSettleSeconds) return 1;
  double fastest = 0;
  for (const Recent& r : recent_) fastest = std::max(fastest, r.speed);
  int n = kMaxDivider;
  while (n > 1 && fastest * n * interval > kSmoothStep) --n;
  return n;
}

}  // namespace app
