/*
 * Turns the physics world's trigger volumes, and the targets named by components on their objects,
 * into 2D lines and labels in drawable pixels. Shapes are worked out as world-space points, and
 * each line goes through one Projector, which clips it before the perspective divide. The output
 * is reset first, so without a physics service it comes out empty.
 */
#include "app/debug_overlay.h"

#include <array>
#include <cmath>

#include "engine/collider.h"
#include "engine/object.h"
#include "engine/physics_world.h"
#include "engine/world.h"

namespace app {

namespace {

constexpr int kRingSegments = 24;
// Half the arm of the cross at a target, in metres.
constexpr float kCrossHalf = 0.15f;
// Clip space w below this is at or behind the eye.
constexpr float kNearW = 1e-3f;

// Refers to the caller's viewport, so it must not outlive it. to_pixel divides by w, so both
// callers make sure first that w is not below about kNearW.
struct Projector {
  glm::mat4 view_projection;
  const Viewport& viewport;

  // Clips the segment to w >= kNearW, then maps it to drawable pixels. False when nothing of it
  // is in front of the camera.
  bool segment(glm::vec3 a, glm::vec3 b, glm::vec2& pa, glm::vec2& pb) const {
    glm::vec4 ca = view_projection * glm::vec4(a, 1.0f);
    glm::vec4 cb = view_projection * glm::vec4(b, 1.0f);
    if (ca.w < kNearW && cb.w < kNearW) return false;
    // Cuts the line where w reaches kNearW, while it is still straight in clip space. With w of -1
    // at a and 1 at b the fraction is 0.999 / 2 = 0.4995, which puts a at w = 0.001. The other end
    // is in front here, so the divisor is above zero.
    if (ca.w < kNearW) ca = cb + (ca - cb) * ((cb.w - kNearW) / (cb.w - ca.w));
    if (cb.w < kNearW) cb = ca + (cb - ca) * ((ca.w - kNearW) / (ca.w - cb.w));
    pa = to_pixel(ca);
    pb = to_pixel(cb);
    return std::isfinite(pa.x) && std::isfinite(pa.y) && std::isfinite(pb.x) && std::isfinite(pb.y);
  }

  bool point(glm::vec3 p, glm::vec2& out) const {
    const glm::vec4 c = view_projection * glm::vec4(p, 1.0f);
    if (c.w < kNearW) return false;
    out = to_pixel(c);
    return true;
  }

  glm::vec2 to_pixel(const glm::vec4& clip) const {
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // NDC y grows upwards, game coordinates downwards.
    return viewport.to_pixel({0.5f * (ndc.x + 1.0f), 0.5f * (1.0f - ndc.y)});
  }
};

void add_line(const Projector& p, glm::vec3 a, glm::vec3 b, engine::Color color,
              DebugOverlay& out) {
  OverlayLine line;
  line.color = color;
  if (p.segment(a, b, line.a, line.b)) out.lines.push_back(line);
}

// Each edge is drawn from the corner whose bit is clear: corner 0 links to 1, 2 and 4, corner 7 to
// none. That makes 12 lines with no edge drawn twice.
void add_box(const Projector& p, const engine::TriggerVolumeView& v, engine::Color color,
             DebugOverlay& out) {
  std::array<glm::vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index pick the side on x, y and z, so corner 5 is at +x, -y, +z.
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corners[static_cast<std::size_t>(i)] = v.center + v.rotation * (sign * v.half_extents);
  }
  // Corners that differ in one bit share an edge.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit))
        add_line(p, corners[static_cast<std::size_t>(i)],
                 corners[static_cast<std::size_t>(i | bit)], color, out);
}

// Three rings of the shape's box, one round each axis.
void add_rings(const Projector& p, const engine::TriggerVolumeView& v, engine::Color color,
               DebugOverlay& out) {
  for (int axis = 0; axis < 3; ++axis) {
    // The two axes the ring lies in: for axis 2 they are 0 and 1.
    const int u = (axis + 1) % 3, w = (axis + 2) % 3;
    glm::vec3 previous{0.0f};
    // Runs to 24 inclusive: point 0 only sets the start, and point 24 closes the ring on it.
    for (int i = 0; i <= kRingSegments; ++i) {
      const float t = 6.2831853f * static_cast<float>(i) / kRingSegments;
      glm::vec3 local(0.0f);
      local[u] = std::cos(t) * v.half_extents[u];
      local[w] = std::sin(t) * v.half_extents[w];
      const glm::vec3 point = v.center + v.rotation * local;
      if (i > 0) add_line(p, previous, point, color, out);
      previous = point;
    }
  }
}

glm::vec3 target_point(const engine::Object& o) {
  if (const auto* c = o.get_component<engine::Collider>()) return o.transform_point(c->center());
  return o.position();
}

}  // namespace

void build_debug_overlay(engine::World& world, const CameraView& camera, const Viewport& viewport,
                         DebugOverlay& out) {
  out = DebugOverlay{};
  auto* physics = world.find_service<engine::PhysicsWorld>();
  if (!physics) return;
  const Projector p{camera.projection * camera.view, viewport};
  std::vector<const engine::Object*> targets;
  for (const engine::TriggerVolumeView& v : physics->trigger_volumes()) {
    // Counts the volume even when the camera sees nothing of it.
    ++out.volumes;
    const engine::Color color = v.overlaps > 0 ? kOccupiedColor : kVolumeColor;
    if (v.collider->kind() == engine::Collider::Kind::Box)
      add_box(p, v, color, out);
    else
      add_rings(p, v, color, out);

    const engine::Object& zone = v.collider->object();
    std::string label;
    for (const auto& c : zone.components()) {
      // A component that is switched off adds neither links nor a label.
      if (!c->is_active_and_enabled()) continue;
      targets.clear();
      c->debug_targets(targets);
      for (const engine::Object* t : targets) {
        // Counted before projecting, so a link behind the camera still counts.
        ++out.links;
        const glm::vec3 to = target_point(*t);
        add_line(p, v.center, to, kLinkColor, out);
        // A small cross where the line ends, so the target shows even end on.
        for (int axis = 0; axis < 3; ++axis) {
          glm::vec3 d(0.0f);
          d[axis] = kCrossHalf;
          add_line(p, to - d, to + d, kLinkColor, out);
        }
      }
      const std::string l = c->debug_label();
      if (!l.empty()) label += (label.empty() ? "" : ", ") + l;
    }
    // A centre behind the camera drops the label, though parts of the volume's outline may still
    // show.
    glm::vec2 at;
    if (!label.empty() && p.point(v.center, at))
      out.labels.push_back({at, zone.name() + ": " + label});
  }
}

}  // namespace app
