#include "content/ui_layout.h"

#include <algorithm>
#include <utility>

#include "content/ui_kit.h"
#include "engine/object.h"

namespace content {

void add_layout(engine::Object& o, std::function<void(const engine::UiScale&)> arrange) {
  o.add_component<Arranged>().layout = std::move(arrange);
}

void place(engine::Object& o, float k, glm::vec2 from, glm::vec2 to) {
  auto* p = o.get_component<engine::UiPlacement>();
  if (!p) p = &o.add_component<engine::UiPlacement>();
  p->pivot = from;
  p->scale = k;
  p->offset = to - from;
}

void unplace(engine::Object& o) {
  if (auto* p = o.get_component<engine::UiPlacement>()) {
    p->scale = 1;
    p->offset = glm::vec2(0.0f);
  }
}

namespace {

void grow(engine::UiRect& box, bool& any, const engine::UiRect& r) {
  if (!any) {
    box = r;
    any = true;
    return;
  }
  const float x1 = std::max(box.x + box.w, r.x + r.w), y1 = std::max(box.y + box.h, r.y + r.h);
  box.x = std::min(box.x, r.x);
  box.y = std::min(box.y, r.y);
  box.w = x1 - box.x;
  box.h = y1 - box.y;
}

// `top`: the object extent() was asked about, whose own panel layout does not count.
void gather(const engine::Object& o, const engine::Object& top, engine::UiRect& box, bool& any,
            std::vector<const engine::Button*>& buttons) {
  if (&o != &top && o.get_component<PanelLayout>()) return;
  for (const engine::Widget* w : o.get_components<engine::Widget>()) {
    if (dynamic_cast<const engine::Canvas*>(w)) continue;
    grow(box, any, w->rect);
    if (auto* b = dynamic_cast<const engine::Button*>(w)) buttons.push_back(b);
  }
  for (std::size_t i = 0; i < o.child_count(); ++i) gather(*o.child(i), top, box, any, buttons);
}

}  // namespace

engine::UiRect extent(const engine::Object& o) {
  engine::UiRect box;
  bool any = false;
  std::vector<const engine::Button*> buttons;
  gather(o, o, box, any, buttons);
  return any ? box : engine::UiRect{};
}

void PanelLayout::arrange(const engine::UiScale& scale) {
  if (reflow) reflow(scale);
  engine::Object& root = object();
  const float card_bottom = card.y + card.h;

  // The pieces on the card, each with its extent clipped to the card's height (a glow that
  // reaches past the card's edge takes no room). What lies off the card altogether (a button in
  // a corner of the screen) keeps to its corner, and the card keeps clear of it.
  struct Piece {
    engine::Object* o;
    float top, bottom;
    bool control;
  };
  std::vector<Piece> pieces;
  // The room left for the card, once what keeps to a corner has its place.
  engine::UiRect space = room;
  glm::vec3 reach{0.0f};  // how far controls reach past the card: left, top, right
  for (std::size_t i = 0; i < root.child_count(); ++i) {
    engine::Object& c = *root.child(i);
    if ((frame && &frame->object() == &c) || c.get_component<PanelLayout>()) continue;
    engine::UiRect box;
    bool any = false;
    std::vector<const engine::Button*> buttons;
    gather(c, c, box, any, buttons);
    if (!any) continue;
    if (!box.overlaps(card)) {
      const glm::vec2 corner{box.x + box.w * 0.5f < 0.5f ? 0.0f : 1.0f,
                             box.y + box.h * 0.5f < 0.5f ? 0.0f : 1.0f};
      pin(c, scale.scale, corner);
      const float top = corner.y + (box.y - corner.y) * scale.scale;
      const float bottom = corner.y + (box.y + box.h - corner.y) * scale.scale;
      const float room_bottom = space.y + space.h;
      if (box.y + box.h <= card.y) {
        const float y = std::max(space.y, bottom + 0.025f);
        space.h = room_bottom - y;
        space.y = y;
      } else if (box.y >= card.y + card.h) {
        space.h = std::min(room_bottom, top - 0.025f) - space.y;
      }
      continue;
    }
    pieces.push_back({&c, std::clamp(box.y, card.y, card_bottom),
                      std::clamp(box.y + box.h, card.y, card_bottom), !buttons.empty()});
    // What reaches past the card's sides (a close button on its corner) stays on the screen, a
    // finger's size included.
    for (const engine::Button* b : buttons) {
      const engine::UiRect& r = b->touched().rect;
      const float pad_x = std::max(0.0f, scale.touch.x - r.w * scale.scale) * 0.5f;
      const float pad_y = std::max(0.0f, scale.touch.y - r.h * scale.scale) * 0.5f;
      reach.x = std::max(reach.x, (card.x - r.x) * scale.scale + pad_x);
      reach.y = std::max(reach.y, (card.y - r.y) * scale.scale + pad_y);
      reach.z = std::max(reach.z, (r.x + r.w - card.x - card.w) * scale.scale + pad_x);
    }
  }
  space.x += reach.x;
  space.w -= reach.x + reach.z;
  space.y += reach.y;
  space.h -= reach.y;
  if (pieces.empty()) return;
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const Piece& a, const Piece& b) { return a.top < b.top; });

  // Rows: a piece that starts above the bottom of the row so far shares it.
  struct Row {
    float top, bottom;
    bool control;
    std::vector<engine::Object*> objects;
  };
  std::vector<Row> rows;
  for (const Piece& p : pieces) {
    if (!rows.empty() && p.top < rows.back().bottom) {
      Row& r = rows.back();
      r.bottom = std::max(r.bottom, p.bottom);
      r.control = r.control || p.control;
      r.objects.push_back(p.o);
    } else {
      rows.push_back({p.top, p.bottom, p.control, {p.o}});
    }
  }
  // A row of controls must be a finger's height at least, so that they can be pressed without
  // reaching into the rows beside (a small control in a taller row is pressed over more than it
  // is drawn).
  float k_need = 1;
  for (const Row& r : rows)
    if (r.control && r.bottom > r.top)
      k_need = std::max(k_need, scale.touch.y / (r.bottom - r.top));
  float controls = 0, others = 0, spacing = rows.front().top - card.y;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    (rows[i].control ? controls : others) += rows[i].bottom - rows[i].top;
    const float next = i + 1 < rows.size() ? rows[i + 1].top : card_bottom;
    spacing += std::max(0.0f, next - rows[i].bottom);
  }

  // How big the controls (kc) and the rest (kd) are drawn, and how much of the gaps is kept (f).
  const float k_max = std::min(scale.scale, space.w / card.w);
  float kc = k_max, kd = k_max, f = 1;
  auto height = [&] { return kc * controls + kd * others + f * kc * spacing; };
  auto gaps_for = [&](float floor) {
    if (spacing > 0) f = std::max(floor, (space.h - kc * controls - kd * others) / (kc * spacing));
  };
  if (height() > space.h) gaps_for(0.5f);
  if (height() > space.h && others > 0)
    kd = std::max(std::min(1.0f, k_max), (space.h - kc * controls - f * kc * spacing) / others);
  if (height() > space.h)
    kc = std::max(std::min(kc, std::max(1.0f, k_need)),
                  (space.h - kd * others) / (controls + f * spacing));
  if (height() > space.h) gaps_for(0.0f);

  // The card, its middle kept where it fits in the space.
  const float w = card.w * std::max(kc, kd), h = height();
  auto centred = [](float want, float lo, float size, float space_size) {
    return size >= space_size ? lo + space_size * 0.5f
                              : std::clamp(want, lo + size * 0.5f, lo + space_size - size * 0.5f);
  };
  const float cx0 = card.x + card.w * 0.5f;
  const float cx = centred(middle.x, space.x, w, space.w);
  const float cy = centred(middle.y, space.y, h, space.h);
  const engine::UiRect shown{cx - w * 0.5f, cy - h * 0.5f, w, h};

  float y = shown.y + f * kc * (rows.front().top - card.y);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const float k = r.control ? kc : kd;
    for (engine::Object* o : r.objects) place(*o, k, {cx0, r.top}, {cx, y});
    const float next = i + 1 < rows.size() ? rows[i + 1].top : card_bottom;
    y += (r.bottom - r.top) * k + f * kc * std::max(0.0f, next - r.bottom);
  }

  const float k = std::max(kc, kd), e = edge * k;
  if (engine::Image* face_image = face.get()) {
    face_image->rect = shown;
    face_image->corner_radius = face_radius * k;
  }
  if (engine::Image* frame_image = frame.get()) {
    frame_image->rect = {shown.x - e * kHeightInWidths, shown.y - e,
                         shown.w + 2 * e * kHeightInWidths, shown.h + 2 * e};
    frame_image->corner_radius = frame_radius * k;
  }
}

}  // namespace content
