#include "app/ui_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace app {

namespace {

// Arc angles are in radians from the positive x axis. With y down they grow clockwise on screen,
// so 0 to kPi passes through the bottom and kPi to 2 * kPi through the top.
constexpr float kPi = 3.14159265f;

// Drawing in a picture's own frame: x and y from -1 to 1 across the largest centred square of
// the box (y down), colours faded by the image's alpha.
struct Pen {
  // Held by reference, so a pen must not outlive the draw list; here each is a local made for one
  // picture.
  ImDrawList& dl;
  ImVec2 m;
  // Pixels per pen unit, the same on both axes, so circles stay round in a box of any shape.
  float r;
  float alpha;

  // For a 200x100 box at the origin, m is (100, 50) and r is 50, so p(-1, 1) gives (50, 100).
  // Nothing is clamped: coordinates beyond 1 land outside the square.
  ImVec2 p(float x, float y) const { return {m.x + x * r, m.y + y * r}; }
  // For lengths such as radii and thicknesses, which scale but must not be shifted by the centre.
  float s(float v) const { return v * r; }
  // Each channel is clamped before it is packed, as a value outside 0..255 would spill into its
  // neighbours' bits. The image's alpha multiplies the shape's own: with alpha 0.5 and the default
  // a, 127.5 rounds to 128.
  ImU32 c(float red, float green, float blue, float a = 1.0f) const {
    auto u = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(u(red), u(green), u(blue), u(a * alpha));
  }

  void rect(float x0, float y0, float x1, float y1, ImU32 col, float round = 0) const {
    dl.AddRectFilled(p(x0, y0), p(x1, y1), col, s(round));
  }
  void circle(float x, float y, float radius, ImU32 col) const {
    dl.AddCircleFilled(p(x, y), s(radius), col, 40);
  }
  void ring(float x, float y, float radius, ImU32 col, float thickness) const {
    dl.AddCircle(p(x, y), s(radius), col, 40, s(thickness));
  }
  void tri(ImVec2 a, ImVec2 b, ImVec2 d, ImU32 col) const {
    dl.AddTriangleFilled(p(a.x, a.y), p(b.x, b.y), p(d.x, d.y), col);
  }
  void quad(ImVec2 a, ImVec2 b, ImVec2 d, ImVec2 e, ImU32 col) const {
    // The corners must follow the outline in order and form a convex shape, since ImGui fills the
    // quad as a convex path.
    dl.AddQuadFilled(p(a.x, a.y), p(b.x, b.y), p(d.x, d.y), p(e.x, e.y), col);
  }
  void line(float x0, float y0, float x1, float y1, ImU32 col, float thickness) const {
    dl.AddLine(p(x0, y0), p(x1, y1), col, s(thickness));
  }
  // The lower half of a circle, filled: bowls and the like.
  void half_disc(float x, float y, float radius, ImU32 col) const {
    // The arc leaves its points in the draw list's current path; the fill joins the last to the
    // first, which makes the flat top edge, and empties the path for the next shape.
    dl.PathArcTo(p(x, y), s(radius), 0.0f, kPi, 32);
    dl.PathFillConvex(col);
  }
  // The upper half, filled.
  void dome(float x, float y, float radius, ImU32 col) const {
    dl.PathArcTo(p(x, y), s(radius), kPi, 2 * kPi, 32);
    dl.PathFillConvex(col);
  }
  void arc(float x, float y, float radius, float a0, float a1, ImU32 col, float thickness) const {
    // Stroked with flags 0, the path stays open, so no line joins the two ends.
    dl.PathArcTo(p(x, y), s(radius), a0, a1, 24);
    dl.PathStroke(col, 0, s(thickness));
  }
};

// ---- Quest icons.

void book(const Pen& q) {
  q.rect(-0.55f, -0.72f, 0.62f, 0.78f, q.c(0.45f, 0.12f, 0.10f), 0.1f);  // back cover
  q.rect(0.38f, -0.66f, 0.56f, 0.72f, q.c(0.98f, 0.95f, 0.86f));         // page edges
  // Eight lines, from y = -0.5 to about 0.62; the next step, 0.78, is past the limit.
  for (float y = -0.5f; y < 0.7f; y += 0.16f)
    q.line(0.4f, y, 0.54f, y, q.c(0.8f, 0.75f, 0.65f), 0.03f);
  // Set up and to the left of the back cover. It ends at x = 0.42 while the pages reach 0.56,
  // which leaves a strip of page edges in view.
  q.rect(-0.62f, -0.8f, 0.42f, 0.7f, q.c(0.78f, 0.20f, 0.16f), 0.1f);    // front cover
  q.rect(-0.62f, -0.8f, -0.44f, 0.7f, q.c(0.58f, 0.12f, 0.10f), 0.08f);  // spine
  q.rect(-0.3f, -0.5f, 0.28f, -0.2f, q.c(0.98f, 0.82f, 0.30f), 0.05f);   // title plate
}

void pan(const Pen& q) {
  // Goes first because its inner end lies within the pan's 0.72 radius and is hidden by the disc.
  q.line(0.35f, 0.3f, 0.95f, -0.3f, q.c(0.30f, 0.22f, 0.16f), 0.22f);  // handle
  q.circle(-0.18f, 0.18f, 0.72f, q.c(0.16f, 0.16f, 0.18f));
  q.circle(-0.18f, 0.18f, 0.58f, q.c(0.32f, 0.32f, 0.36f));
  q.circle(-0.22f, 0.2f, 0.34f, q.c(1, 1, 1));  // egg white
  q.circle(-0.04f, 0.12f, 0.2f, q.c(1, 1, 1));
  q.circle(-0.18f, 0.18f, 0.15f, q.c(1.0f, 0.72f, 0.12f));  // yolk
}

// Draws an empty bowl whose rim hides the flat top of the half disc. Callers draw the contents
// before this call, so the rim cuts off their lower parts, and decoration on the side after it.
void bowl_with(const Pen& q, ImU32 body, ImU32 rim) {
  q.half_disc(0, 0.0f, 0.85f, body);
  q.rect(-0.9f, -0.1f, 0.9f, 0.06f, rim, 0.05f);
  q.rect(-0.35f, 0.72f, 0.35f, 0.86f, body, 0.05f);  // foot
}

void food_bowl(const Pen& q) {
  const ImU32 kibble = q.c(0.60f, 0.36f, 0.16f);
  // These circles reach down to y = 0.03, behind the rim that bowl_with paints later from -0.1 to
  // 0.06.
  for (float x : {-0.55f, -0.25f, 0.05f, 0.35f, 0.6f}) q.circle(x, -0.14f, 0.17f, kibble);
  for (float x : {-0.38f, -0.08f, 0.22f}) q.circle(x, -0.32f, 0.15f, q.c(0.70f, 0.44f, 0.20f));
  bowl_with(q, q.c(0.26f, 0.52f, 0.86f), q.c(0.42f, 0.68f, 0.96f));
}

void pet_bowl(const Pen& q) {
  // Comes first here, unlike in food_bowl, because the bone has to show on top of the body.
  bowl_with(q, q.c(0.86f, 0.28f, 0.26f), q.c(0.96f, 0.46f, 0.40f));
  // A bone on the bowl's side.
  const ImU32 bone = q.c(0.98f, 0.95f, 0.88f);
  q.rect(-0.36f, 0.22f, 0.36f, 0.38f, bone, 0.06f);
  for (float x : {-0.4f, 0.4f})
    for (float y : {0.2f, 0.4f}) q.circle(x, y, 0.11f, bone);
  // And a paw print above it.
  const ImU32 paw = q.c(0.45f, 0.30f, 0.22f);
  q.circle(0, -0.55f, 0.17f, paw);
  // Three toes at x = -0.22, 0 and 0.22.
  for (int i = 0; i < 3; ++i) q.circle(-0.22f + 0.22f * static_cast<float>(i), -0.82f, 0.08f, paw);
}

void knife(const Pen& q) {
  // Blade from the top right down to the handle at the bottom left.
  q.quad({0.85f, -0.85f}, {0.2f, 0.08f}, {-0.02f, -0.14f}, {0.62f, -0.78f},
         q.c(0.82f, 0.85f, 0.9f));
  // Runs just inside the blade's long edge, so it must follow the blade's fill.
  q.line(0.84f, -0.84f, 0.12f, -0.02f, q.c(0.96f, 0.97f, 1.0f), 0.05f);  // edge shine
  q.line(-0.1f, 0.1f, 0.16f, 0.36f, q.c(0.35f, 0.35f, 0.4f), 0.14f);     // bolster
  q.line(-0.12f, 0.32f, -0.7f, 0.9f, q.c(0.50f, 0.30f, 0.16f), 0.3f);    // handle
  q.circle(-0.32f, 0.52f, 0.05f, q.c(0.9f, 0.85f, 0.7f));
  q.circle(-0.52f, 0.72f, 0.05f, q.c(0.9f, 0.85f, 0.7f));
}

// A disc for the base and a triangle for the tip, both scaled by k about (x, y). The shape spans y
// - 0.95k to y + 0.82k, which is what callers need to seat it on something.
void flame(const Pen& q, float x, float y, float k, ImU32 col) {
  q.circle(x, y + 0.32f * k, 0.5f * k, col);
  q.tri({x - 0.48f * k, y + 0.2f * k}, {x + 0.05f * k, y - 0.95f * k},
        {x + 0.48f * k, y + 0.2f * k}, col);
}

void fire(const Pen& q) {
  // Three nested flames, largest first. Each smaller one has its centre moved down, so the tips
  // step from -0.85 to about -0.44 and -0.02 while the bases stay close together.
  flame(q, 0, 0.1f, 1.0f, q.c(0.90f, 0.22f, 0.10f));
  flame(q, 0.02f, 0.24f, 0.72f, q.c(1.0f, 0.55f, 0.10f));
  flame(q, 0.04f, 0.38f, 0.42f, q.c(1.0f, 0.88f, 0.30f));
  q.rect(-0.7f, 0.78f, 0.7f, 0.92f, q.c(0.45f, 0.28f, 0.16f), 0.06f);  // logs
}

void cloth(const Pen& q) {
  // A checked table cloth, its bottom edge hanging in folds.
  const ImU32 red = q.c(0.85f, 0.22f, 0.20f), white = q.c(0.99f, 0.97f, 0.93f);
  q.rect(-0.8f, -0.7f, 0.8f, 0.6f, white);
  // Sixteen cells of 0.4 by 0.325 exactly cover the 1.6 by 1.3 cloth. Only those with an even i +
  // j are painted, and the white beneath serves as the others.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if ((i + j) % 2 == 0) {
        const float x = -0.8f + 0.4f * static_cast<float>(i),
                    y = -0.7f + 0.325f * static_cast<float>(j);
        q.rect(x, y, x + 0.4f, y + 0.325f, red);
      }
  // The folds continue the columns above: in the bottom row, j = 3, a cell is red when i is odd,
  // and so is its fold. A radius of 0.2 at a spacing of 0.4 makes neighbours just touch.
  for (int i = 0; i < 4; ++i)
    q.circle(-0.6f + 0.4f * static_cast<float>(i), 0.62f, 0.2f, (i % 2) ? red : white);
}

void plate(const Pen& q) {
  q.circle(0, 0.12f, 0.86f, q.c(0.86f, 0.84f, 0.80f));
  q.circle(0, 0.12f, 0.78f, q.c(1, 1, 1));
  q.circle(0, 0.12f, 0.56f, q.c(0.94f, 0.93f, 0.90f));
}

void pasta(const Pen& q) {
  plate(q);
  const ImU32 noodle = q.c(0.98f, 0.80f, 0.34f);
  // Radii grow from 0.14 to 0.46, inside the plate's 0.56 centre. Each strand sweeps 4.6 radians
  // and starts 0.3 further round than the last, so the gaps don't line up.
  for (int i = 0; i < 5; ++i) {
    const float rr = 0.14f + 0.08f * static_cast<float>(i);
    q.arc(0.02f * static_cast<float>(i % 2), 0.1f, rr, 0.3f * static_cast<float>(i),
          0.3f * static_cast<float>(i) + 4.6f, noodle, 0.07f);
  }
  q.circle(0.05f, 0.0f, 0.2f, q.c(0.86f, 0.20f, 0.14f));  // sauce
  q.circle(-0.1f, 0.08f, 0.1f, q.c(0.86f, 0.20f, 0.14f));
  q.circle(0.12f, -0.06f, 0.05f, q.c(0.3f, 0.6f, 0.2f));  // basil
}

void food(const Pen& q) {
  // A burger for the children.
  q.dome(0, -0.12f, 0.78f, q.c(0.90f, 0.58f, 0.24f));  // top bun
  // The seeds follow the curve of the bun: the further from the centre, the lower, as with y =
  // -0.44 at x = -0.4 against -0.47 at x = -0.1.
  for (float x : {-0.4f, -0.1f, 0.2f, 0.45f})
    q.circle(x, -0.48f + 0.1f * std::abs(x), 0.05f, q.c(1, 0.95f, 0.8f));
  // Lettuce, cheese and patty each begin 0.02 above the end of the layer before, so no gap opens
  // between them when coordinates fall between pixels.
  q.rect(-0.86f, -0.14f, 0.86f, 0.04f, q.c(0.36f, 0.72f, 0.28f), 0.08f);  // lettuce
  q.rect(-0.8f, 0.02f, 0.8f, 0.16f, q.c(0.98f, 0.78f, 0.18f), 0.02f);     // cheese
  q.rect(-0.82f, 0.14f, 0.82f, 0.42f, q.c(0.45f, 0.24f, 0.14f), 0.12f);   // patty
  q.rect(-0.78f, 0.42f, 0.78f, 0.7f, q.c(0.90f, 0.60f, 0.26f), 0.14f);    // bottom bun
}

void cheese(const Pen& q) {
  const ImU32 side = q.c(0.96f, 0.74f, 0.16f), top = q.c(1.0f, 0.86f, 0.32f);
  // Its lower edge is the top edge of the side face, so both must keep y = -0.05 to stay joined.
  q.tri({-0.85f, -0.05f}, {0.85f, -0.55f}, {0.85f, -0.05f}, top);
  q.rect(-0.85f, -0.05f, 0.85f, 0.6f, side);
  const ImU32 hole = q.c(0.85f, 0.60f, 0.10f);
  q.circle(-0.45f, 0.22f, 0.13f, hole);
  q.circle(0.1f, 0.36f, 0.17f, hole);
  q.circle(0.55f, 0.12f, 0.1f, hole);
  q.circle(0.45f, -0.22f, 0.08f, hole);
}

void ball(const Pen& q) {
  q.circle(0, 0, 0.86f, q.c(0.2f, 0.2f, 0.22f));
  q.circle(0, 0, 0.8f, q.c(1, 1, 1));
  const ImU32 ink = q.c(0.15f, 0.15f, 0.17f);
  // Pen has no polygon helper, so this goes to the draw list directly and has to convert with p()
  // and s() itself.
  q.dl.AddNgonFilled(q.p(0, 0), q.s(0.3f), ink, 5);
  for (int i = 0; i < 5; ++i) {
    // The first spoke points straight up, and the others follow at steps of 72 degrees.
    const float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
    const float cx = std::cos(a), cy = std::sin(a);
    // Runs from 0.28 to 0.62, so its ends overlap the centre pentagon, of radius 0.3, and the
    // outer patch, which starts around 0.6.
    q.line(cx * 0.28f, cy * 0.28f, cx * 0.62f, cy * 0.62f, ink, 0.06f);
    q.dl.AddNgonFilled(q.p(cx * 0.78f, cy * 0.78f), q.s(0.2f), ink, 5);
  }
  // Repeated because the outer patches cross the outline drawn at the start.
  q.ring(0, 0, 0.82f, q.c(0.2f, 0.2f, 0.22f), 0.06f);
}

void cat(const Pen& q) {
  const ImU32 fur = q.c(0.96f, 0.58f, 0.22f), dark = q.c(0.78f, 0.40f, 0.12f);
  q.tri({-0.78f, -0.2f}, {-0.62f, -0.9f}, {-0.15f, -0.55f}, fur);  // ears
  q.tri({0.78f, -0.2f}, {0.62f, -0.9f}, {0.15f, -0.55f}, fur);
  q.tri({-0.64f, -0.32f}, {-0.58f, -0.72f}, {-0.3f, -0.52f}, q.c(1.0f, 0.72f, 0.72f));
  q.tri({0.64f, -0.32f}, {0.58f, -0.72f}, {0.3f, -0.52f}, q.c(1.0f, 0.72f, 0.72f));
  // Painted after the ears to cover their bases, and before the features that sit on it.
  q.circle(0, 0.12f, 0.74f, fur);
  for (float y : {-0.35f, -0.2f}) q.line(-0.12f, y, 0.12f, y, dark, 0.06f);  // stripes
  q.circle(-0.3f, 0.02f, 0.13f, q.c(0.2f, 0.5f, 0.25f));                     // eyes
  q.circle(0.3f, 0.02f, 0.13f, q.c(0.2f, 0.5f, 0.25f));
  q.circle(-0.3f, 0.02f, 0.05f, q.c(0.05f, 0.05f, 0.05f));
  q.circle(0.3f, 0.02f, 0.05f, q.c(0.05f, 0.05f, 0.05f));
  q.tri({-0.1f, 0.24f}, {0.1f, 0.24f}, {0, 0.36f}, q.c(0.95f, 0.45f, 0.5f));  // nose
  // s mirrors the two whiskers of one side onto the other.
  for (float s : {-1.0f, 1.0f}) {
    q.line(s * 0.2f, 0.4f, s * 0.78f, 0.32f, q.c(0.35f, 0.2f, 0.1f), 0.03f);
    q.line(s * 0.2f, 0.46f, s * 0.76f, 0.52f, q.c(0.35f, 0.2f, 0.1f), 0.03f);
  }
}

void snowman(const Pen& q) {
  const ImU32 snow = q.c(0.98f, 0.99f, 1.0f), shade = q.c(0.74f, 0.82f, 0.92f);
  // Each ball is a shaded disc with a smaller white one shifted up and left. Here the white nearly
  // meets the shade's edge at the upper left and leaves a crescent about 0.08 wide at the lower
  // right.
  q.circle(0, 0.5f, 0.46f, shade);
  q.circle(-0.03f, 0.47f, 0.42f, snow);
  q.circle(0, -0.16f, 0.34f, shade);
  q.circle(-0.02f, -0.18f, 0.31f, snow);
  q.rect(-0.36f, -0.56f, 0.36f, -0.46f, q.c(0.15f, 0.15f, 0.18f), 0.03f);  // hat brim
  q.rect(-0.24f, -0.94f, 0.24f, -0.5f, q.c(0.15f, 0.15f, 0.18f), 0.03f);
  q.rect(-0.24f, -0.64f, 0.24f, -0.56f, q.c(0.82f, 0.2f, 0.2f));  // hat band
  q.circle(-0.12f, -0.24f, 0.045f, q.c(0.1f, 0.1f, 0.1f));
  q.circle(0.1f, -0.24f, 0.045f, q.c(0.1f, 0.1f, 0.1f));
  q.tri({-0.02f, -0.16f}, {0.04f, -0.08f}, {0.36f, -0.1f}, q.c(1.0f, 0.52f, 0.12f));  // carrot
  // Lies over the overlap of head and body, which runs from y = 0.04 to 0.18.
  q.rect(-0.34f, 0.08f, 0.3f, 0.18f, q.c(0.82f, 0.2f, 0.2f), 0.05f);                  // scarf
  for (float y : {0.36f, 0.56f}) q.circle(0, y, 0.05f, q.c(0.1f, 0.1f, 0.1f));
}

void cake(const Pen& q) {
  q.rect(-0.86f, 0.72f, 0.86f, 0.84f, q.c(0.85f, 0.85f, 0.9f), 0.06f);  // stand
  q.rect(-0.72f, 0.1f, 0.72f, 0.74f, q.c(0.62f, 0.36f, 0.22f), 0.08f);  // sponge
  q.rect(-0.72f, 0.34f, 0.72f, 0.44f, q.c(0.98f, 0.86f, 0.9f));         // filling
  q.rect(-0.76f, -0.06f, 0.76f, 0.16f, q.c(1.0f, 0.72f, 0.82f), 0.1f);  // icing
  // Drips in the icing's colour, centred on its lower edge at 0.16, so only their lower halves
  // stand out, down to 0.26.
  for (float x : {-0.56f, -0.2f, 0.16f, 0.52f}) q.circle(x, 0.16f, 0.1f, q.c(1.0f, 0.72f, 0.82f));
  q.circle(-0.4f, -0.1f, 0.08f, q.c(0.86f, 0.14f, 0.2f));  // cherries
  q.circle(0.4f, -0.1f, 0.08f, q.c(0.86f, 0.14f, 0.2f));
  q.rect(-0.06f, -0.62f, 0.06f, -0.06f, q.c(0.4f, 0.7f, 0.95f), 0.03f);  // candle
  // With k = 0.2 the base ends at -0.78 + 0.164, about -0.616, which just meets the candle's top
  // at -0.62.
  flame(q, 0, -0.78f, 0.2f, q.c(1.0f, 0.7f, 0.15f));
}

void key(const Pen& q) {
  const ImU32 gold = q.c(0.96f, 0.76f, 0.20f), deep = q.c(0.76f, 0.54f, 0.10f);
  q.ring(-0.45f, -0.3f, 0.3f, gold, 0.16f);
  q.line(-0.25f, -0.1f, 0.7f, 0.85f, gold, 0.16f);
  // Both teeth start on the shaft's centre line, y = x + 0.15, and leave it at a right angle.
  // Moving the shaft means moving them too.
  q.line(0.42f, 0.57f, 0.62f, 0.37f, gold, 0.14f);  // teeth
  q.line(0.22f, 0.37f, 0.38f, 0.21f, gold, 0.14f);
  q.ring(-0.45f, -0.3f, 0.3f, deep, 0.03f);
}

void diamond(const Pen& q) {
  // Corners shared by several facets are named once, so that neighbouring facets meet exactly.
  const ImVec2 top_l{-0.5f, -0.55f}, top_r{0.5f, -0.55f}, left{-0.85f, -0.15f},
      right{0.85f, -0.15f}, bottom{0, 0.85f};
  q.quad(left, top_l, top_r, right, q.c(0.62f, 0.92f, 1.0f));
  q.tri(left, right, bottom, q.c(0.30f, 0.72f, 0.94f));
  q.tri({-0.2f, -0.15f}, {0.2f, -0.15f}, bottom, q.c(0.48f, 0.84f, 1.0f));
  q.tri(top_l, {0, -0.15f}, top_r, q.c(0.80f, 0.97f, 1.0f));
  q.line(-0.62f, -0.42f, -0.46f, -0.52f, q.c(1, 1, 1), 0.05f);  // glint
}

void umbrella(const Pen& q) {
  const ImU32 canopy = q.c(0.56f, 0.30f, 0.78f), light = q.c(0.72f, 0.48f, 0.90f);
  q.line(0, -0.2f, 0, 0.6f, q.c(0.35f, 0.3f, 0.3f), 0.08f);          // shaft
  // The centre is one radius right of the shaft, so the hook's left end meets the shaft's foot at
  // (0, 0.6).
  q.arc(0.16f, 0.6f, 0.16f, 0, kPi, q.c(0.35f, 0.3f, 0.3f), 0.08f);  // handle
  q.dome(0, 0.0f, 0.9f, canopy);
  q.dome(0, 0.0f, 0.3f, light);
  for (float x : {-0.6f, 0.0f, 0.6f}) q.half_disc(x, -0.02f, 0.3f, q.c(0.78f, 0.88f, 0.98f));
  q.tri({0, -0.9f}, {-0.06f, -1.0f}, {0.06f, -1.0f}, q.c(0.35f, 0.3f, 0.3f));
}

void lock(const Pen& q) {
  q.arc(0, -0.2f, 0.42f, kPi, 2 * kPi, q.c(0.55f, 0.57f, 0.62f), 0.18f);  // shackle
  // The legs carry the shackle down to 0.05, below the body's top at -0.05, and the body then
  // covers their ends.
  q.line(-0.42f, -0.2f, -0.42f, 0.05f, q.c(0.55f, 0.57f, 0.62f), 0.18f);
  q.line(0.42f, -0.2f, 0.42f, 0.05f, q.c(0.55f, 0.57f, 0.62f), 0.18f);
  q.rect(-0.7f, -0.05f, 0.7f, 0.85f, q.c(0.90f, 0.66f, 0.18f), 0.16f);  // body
  q.rect(-0.7f, -0.05f, 0.7f, 0.12f, q.c(0.98f, 0.78f, 0.30f), 0.1f);
  q.circle(0, 0.32f, 0.14f, q.c(0.35f, 0.22f, 0.08f));  // keyhole
  q.tri({-0.08f, 0.34f}, {0.08f, 0.34f}, {0, 0.62f}, q.c(0.35f, 0.22f, 0.08f));
}

// ---- Button icons, in the image's colour.

void speaker(const Pen& q, ImU32 col) {
  q.rect(-0.8f, -0.28f, -0.42f, 0.28f, col, 0.06f);
  q.quad({-0.5f, -0.28f}, {0.05f, -0.75f}, {0.05f, 0.75f}, {-0.5f, 0.28f}, col);
}

void sound(const Pen& q, ImU32 col, bool on) {
  speaker(q, col);
  if (on) {
    // Both waves share a centre at the cone's mouth and are symmetric about angle 0, so they open
    // to the right.
    q.arc(0.05f, 0, 0.38f, -0.9f, 0.9f, col, 0.13f);
    q.arc(0.05f, 0, 0.72f, -0.85f, 0.85f, col, 0.13f);
  } else {
    q.line(0.3f, -0.3f, 0.8f, 0.3f, col, 0.15f);
    q.line(0.3f, 0.3f, 0.8f, -0.3f, col, 0.15f);
  }
}

void video(const Pen& q, ImU32 col) {
  q.dl.AddRect(q.p(-0.9f, -0.62f), q.p(0.9f, 0.62f), col, q.s(0.2f), 0, q.s(0.14f));
  q.tri({-0.22f, -0.34f}, {0.42f, 0}, {-0.22f, 0.34f}, col);
}

void home(const Pen& q, ImU32 col) {
  q.tri({-0.9f, -0.05f}, {0, -0.85f}, {0.9f, -0.05f}, col);
  q.rect(-0.62f, -0.1f, 0.62f, 0.8f, col, 0.04f);
  q.rect(-0.6f, -0.1f, -0.3f, -0.08f, col);
  q.rect(0.3f, -0.62f, 0.52f, -0.3f, col);  // chimney
}

void more(const Pen& q, ImU32 col) {
  for (float x : {-0.6f, 0.0f, 0.6f}) q.circle(x, 0, 0.2f, col);
}

void friends(const Pen& q, ImU32 col) {
  for (float x : {-0.38f, 0.38f}) {
    q.circle(x, -0.35f, 0.26f, col);
    q.dome(x, 0.72f, 0.5f, col);
  }
}

void news(const Pen& q, ImU32 col) {
  q.rect(-0.85f, -0.7f, 0.85f, 0.42f, col, 0.22f);
  // Starts at y = 0.3, inside the bubble that ends at 0.42, so the two read as a single shape.
  q.tri({-0.45f, 0.3f}, {-0.05f, 0.3f}, {-0.55f, 0.82f}, col);
}

// Three dots, the top and bottom ones linked to the middle one on the left.
void share(const Pen& q, ImU32 col) {
  // The links run from centre to centre, and the dots cover their ends.
  q.line(-0.45f, 0, 0.45f, -0.52f, col, 0.13f);
  q.line(-0.45f, 0, 0.45f, 0.52f, col, 0.13f);
  q.circle(-0.45f, 0, 0.26f, col);
  q.circle(0.45f, -0.52f, 0.26f, col);
  q.circle(0.45f, 0.52f, 0.26f, col);
}

// A globe: its rim, the equator and two parallels, and the meridians as a middle line and an
// ellipse.
void globe(const Pen& q, ImU32 col) {
  const float t = 0.11f;
  q.ring(0, 0, 0.82f, col, t);
  q.line(-0.82f, 0, 0.82f, 0, col, t);
  q.line(-0.7f, -0.42f, 0.7f, -0.42f, col, t * 0.8f);
  q.line(-0.7f, 0.42f, 0.7f, 0.42f, col, t * 0.8f);
  q.line(0, -0.82f, 0, 0.82f, col, t);
  for (int i = 0; i < 32; ++i) {
    const float a = static_cast<float>(i) * 2 * kPi / 32;
    q.dl.PathLineTo(q.p(std::cos(a) * 0.38f, std::sin(a) * 0.82f));
  }
  q.dl.PathStroke(col, ImDrawFlags_Closed, q.s(t));
}

// ---- The loading screen's pictures: the house on its lawn by day, and at dusk.

// The house: walls, a roof, the door and four windows, lit at dusk. From -0.66 to 0.66 across,
// the roof's top at -0.56 and the door's foot at 0.58.
void house(const Pen& q, bool dusk) {
  const ImU32 wall = dusk ? q.c(0.62f, 0.50f, 0.46f) : q.c(0.98f, 0.88f, 0.70f);
  const ImU32 roof = dusk ? q.c(0.46f, 0.22f, 0.20f) : q.c(0.78f, 0.34f, 0.26f);
  const ImU32 glass = dusk ? q.c(1.0f, 0.86f, 0.44f) : q.c(0.56f, 0.78f, 0.94f);
  q.rect(-0.52f, -0.08f, 0.52f, 0.58f, wall);
  q.tri({-0.66f, -0.06f}, {0, -0.56f}, {0.66f, -0.06f}, roof);
  q.rect(0.28f, -0.5f, 0.4f, -0.22f, roof);  // chimney
  q.rect(-0.1f, 0.22f, 0.1f, 0.58f, q.c(0.50f, 0.30f, 0.18f), 0.02f);
  for (float x : {-0.38f, 0.22f})
    for (float y : {0.02f, 0.3f}) q.rect(x, y, x + 0.16f, y + 0.16f, glass, 0.015f);
}

void loading_picture(ImDrawList& dl, ImVec2 a, ImVec2 b, float alpha, bool dusk) {
  const float w = b.x - a.x, h = b.y - a.y;
  const Pen q{dl, {a.x + w * 0.5f, a.y + h * 0.5f}, h * 0.5f, alpha};
  const float ex = w / h;  // half the width, in the pen's units
  const ImU32 sky_top = dusk ? q.c(0.20f, 0.16f, 0.42f) : q.c(0.42f, 0.70f, 0.95f);
  const ImU32 sky_low = dusk ? q.c(0.98f, 0.58f, 0.36f) : q.c(0.80f, 0.92f, 0.99f);
  dl.AddRectFilledMultiColor(a, {b.x, a.y + h * 0.7f}, sky_top, sky_top, sky_low, sky_low);
  dl.AddRectFilled({a.x, a.y + h * 0.7f - 1}, {b.x, a.y + h * 0.8f}, sky_low);
  if (dusk) {
    // A crescent: the moon, and the sky's colour at its height over most of it.
    q.circle(ex * 0.55f, -0.55f, 0.14f, q.c(1.0f, 0.96f, 0.82f));
    const float t = (1.0f - 0.58f) * 0.5f / 0.7f;  // its height down the gradient
    q.circle(
        ex * 0.55f + 0.07f, -0.58f, 0.125f,
        q.c(0.20f + (0.98f - 0.20f) * t, 0.16f + (0.58f - 0.16f) * t, 0.42f + (0.36f - 0.42f) * t));
    for (int i = 0; i < 14; ++i) {
      const float x = -ex + 0.2f + static_cast<float>((i * 37) % 100) / 100.0f * ex * 1.8f;
      const float y = -0.9f + static_cast<float>((i * 53) % 40) / 100.0f;
      q.circle(x, y, 0.012f + 0.006f * static_cast<float>(i % 3), q.c(1, 1, 0.9f, 0.9f));
    }
  } else {
    q.circle(-ex * 0.6f, -0.55f, 0.16f, q.c(1.0f, 0.9f, 0.45f));
    for (float x : {0.48f, 0.74f})
      for (int i = 0; i < 3; ++i)
        q.circle(ex * x + 0.12f * static_cast<float>(i),
                 (x < 0.6f ? -0.66f : -0.42f) - 0.04f * static_cast<float>(i % 2), 0.09f,
                 q.c(1, 1, 1, 0.9f));
  }
  // Rolling hills and the lawn.
  const ImU32 far_hill = dusk ? q.c(0.30f, 0.34f, 0.36f) : q.c(0.46f, 0.70f, 0.42f);
  const ImU32 lawn = dusk ? q.c(0.24f, 0.36f, 0.26f) : q.c(0.40f, 0.68f, 0.34f);
  q.circle(-ex * 0.55f, 1.15f, 0.9f, far_hill);
  q.circle(ex * 0.5f, 1.25f, 1.0f, far_hill);
  dl.AddRectFilled({a.x, a.y + h * 0.78f}, b, lawn);
  q.circle(0, 2.0f, 1.45f, lawn);

  house(q, dusk);
  // Trees either side.
  const ImU32 leaves = dusk ? q.c(0.18f, 0.30f, 0.22f) : q.c(0.26f, 0.52f, 0.28f);
  for (float x : {-0.95f, 0.9f}) {
    q.rect(x - 0.03f, 0.3f, x + 0.03f, 0.6f, q.c(0.45f, 0.3f, 0.2f));
    q.tri({x - 0.22f, 0.36f}, {x, -0.3f}, {x + 0.22f, 0.36f}, leaves);
  }
}

// The game's own icon, for a phone's home screen: the house by day on its lawn, filling the whole
// square with no transparent corner, and all that matters inside the middle circle of 80 % that
// a phone's icon mask always keeps.
void app_icon(ImDrawList& dl, ImVec2 a, ImVec2 b, float alpha) {
  const float w = b.x - a.x, h = b.y - a.y;
  const float r = std::min(w, h) * 0.5f;
  const Pen q{dl, {a.x + w * 0.5f, a.y + h * 0.5f}, r, alpha};
  const ImU32 sky_top = q.c(0.42f, 0.70f, 0.95f);
  const ImU32 sky_low = q.c(0.80f, 0.92f, 0.99f);
  dl.AddRectFilledMultiColor(a, {b.x, a.y + h * 0.75f}, sky_top, sky_top, sky_low, sky_low);
  q.circle(-0.56f, -0.6f, 0.17f, q.c(1.0f, 0.9f, 0.45f));
  for (int i = 0; i < 3; ++i)
    q.circle(0.42f + 0.13f * static_cast<float>(i), -0.7f - 0.04f * static_cast<float>(i % 2), 0.1f,
             q.c(1, 1, 1));
  const ImU32 far_hill = q.c(0.46f, 0.70f, 0.42f);
  const ImU32 lawn = q.c(0.40f, 0.68f, 0.34f);
  q.circle(-0.7f, 1.0f, 0.8f, far_hill);
  q.circle(0.75f, 1.1f, 0.85f, far_hill);
  dl.AddRectFilled({a.x, a.y + h * 0.72f}, b, lawn);
  house(Pen{dl, {q.m.x, q.m.y + 0.02f * r}, 0.95f * r, alpha}, false);
}

using Painter = std::function<void(const Pen&, ImU32)>;

const std::map<std::string, Painter, std::less<>>& painters() {
  auto own = [](void (*f)(const Pen&)) { return [f](const Pen& q, ImU32) { f(q); }; };
  static const std::map<std::string, Painter, std::less<>> all = {
      {"quest_book", own(book)},
      {"quest_pan", own(pan)},
      {"quest_bowl", own(food_bowl)},
      {"quest_knife", own(knife)},
      {"quest_fire", own(fire)},
      {"quest_cloth", own(cloth)},
      {"quest_pasta", own(pasta)},
      {"quest_food", own(food)},
      {"quest_cheese", own(cheese)},
      {"quest_ball", own(ball)},
      {"quest_cat", own(cat)},
      {"quest_snowman", own(snowman)},
      {"quest_pet_bowl", own(pet_bowl)},
      {"quest_cake", own(cake)},
      {"quest_key", own(key)},
      {"quest_diamond", own(diamond)},
      {"quest_umbrella", own(umbrella)},
      {"lock", own(lock)},
      {"sound_on", [](const Pen& q, ImU32 c) { sound(q, c, true); }},
      {"sound_off", [](const Pen& q, ImU32 c) { sound(q, c, false); }},
      {"video", video},
      {"home", home},
      {"more", more},
      {"friends", friends},
      {"news", news},
      {"share", share},
      {"globe", globe},
  };
  return all;
}

}  // namespace

bool paint_picture(ImDrawList& dl, const std::string& name, ImVec2 min, ImVec2 max,
                   const engine::Color& color) {
  if (name == "loading_day" || name == "loading_dusk") {
    loading_picture(dl, min, max, color.a, name == "loading_dusk");
    return true;
  }
  if (name == "app_icon") {
    app_icon(dl, min, max, color.a);
    return true;
  }
  const auto& all = painters();
  auto it = all.find(name);
  if (it == all.end()) return false;
  const float r = std::min(max.x - min.x, max.y - min.y) * 0.5f;
  const Pen pen{dl, {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}, r, color.a};
  it->second(pen, pen.c(color.r, color.g, color.b));
  return true;
}

}  // namespace app
