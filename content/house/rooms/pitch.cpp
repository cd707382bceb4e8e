// The football pitch on the west of the lawn: mown stripes, white lines and one goal at the
// north end, which the ball has to roll into.

#include "content/house/house_kit.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"

namespace content::house {

namespace {

void line(HouseScene& hs, engine::Object& parent, glm::vec3 at, glm::vec3 size) {
  engine::Object& l = place(parent, "Line", at);
  look(l, engine::Shape::Box, {size.x, 0.02f, size.z}, hs.paint.pitch_line, {0, 0.02f, 0});
}

void goal(HouseScene& hs, engine::Object& lawn) {
  const Palette& p = hs.paint;
  engine::Object& g = place(lawn, "Goal", kGoal);  // mouth facing south, onto the pitch
  name_spot(hs, g);
  const float w = 4.0f, h = 1.8f, d = 1.4f;
  for (float x : {-w * 0.5f, w * 0.5f}) {
    engine::Object& post = place(g, "Post", kGoal + glm::vec3(x, 0, 0));
    look(post, engine::Shape::Cylinder, {0.12f, h, 0}, p.pitch_line, {0, h * 0.5f, 0});
    make_solid(post, {0.12f, h, 0.12f});
    engine::Object& side = place(g, "SideNet", kGoal + glm::vec3(x, 0, d * 0.5f));
    look(side, engine::Shape::Box, {0.03f, h, d}, p.net, {0, h * 0.5f, 0});
    make_solid(side, {0.05f, h, d});
  }
  engine::Object& bar = place(g, "Crossbar", kGoal + glm::vec3(0, h, 0));
  bar.set_local_euler({0, 0, 90});
  look(bar, engine::Shape::Cylinder, {0.12f, w + 0.12f, 0}, p.pitch_line);
  engine::Object& back = place(g, "BackNet", kGoal + glm::vec3(0, 0, d));
  look(back, engine::Shape::Box, {w, h, 0.03f}, p.net, {0, h * 0.5f, 0});
  make_solid(back, {w, h, 0.05f});
  engine::Object& roof = place(g, "TopNet", kGoal + glm::vec3(0, h, d * 0.5f));
  look(roof, engine::Shape::Box, {w, 0.03f, d}, p.net);
}

}  // namespace

void build_pitch(HouseScene& hs) {
  const Palette& p = hs.paint;
  const Rect& r = kPitch;
  engine::Object* lawn = hs.room("lawn");
  if (!lawn) return;
  engine::Object& pitch = place(*lawn, "Pitch", r.centre());
  for (int i = 0; i < 6; i += 2) {
    const float depth = r.depth() / 6.0f;
    const float z = r.z0 + depth * (static_cast<float>(i) + 0.5f);
    engine::Object& stripe = place(pitch, "Stripe", {r.centre().x, 0, z});
    look(stripe, engine::Shape::Box, {r.width(), 0.01f, depth}, p.grass_stripe, {0, 0.005f, 0});
  }
  const float t = 0.12f;
  line(hs, pitch, {r.x0, 0, r.centre().z}, {t, 0, r.depth()});
  line(hs, pitch, {r.x1, 0, r.centre().z}, {t, 0, r.depth()});
  line(hs, pitch, {r.centre().x, 0, r.z0}, {r.width(), 0, t});
  line(hs, pitch, {r.centre().x, 0, r.z1}, {r.width(), 0, t});
  line(hs, pitch, r.centre(), {r.width(), 0, t});
  // The goal area in front of the goal.
  line(hs, pitch, {kGoal.x, 0, r.z1 - 3.0f}, {7.0f, 0, t});
  line(hs, pitch, {kGoal.x - 3.5f, 0, r.z1 - 1.5f}, {t, 0, 3.0f});
  line(hs, pitch, {kGoal.x + 3.5f, 0, r.z1 - 1.5f}, {t, 0, 3.0f});
  engine::Object& spot = add_spot(hs, pitch, "KickOff", r.centre());
  look(spot, engine::Shape::Cylinder, {0.4f, 0.02f, 0}, p.pitch_line, {0, 0.025f, 0});
  goal(hs, *lawn);
}

}  // namespace content::house
