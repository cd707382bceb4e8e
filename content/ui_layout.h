#pragma once
// The UI kit's layouts for the UI scale (engine/ui.h's UiScale): the scenes are built for a
// 1280x720 window, and on a smaller screen these show their controls bigger, moving what would
// overlap. At scale 1 every one of them leaves the widgets exactly as built.
//
// Placements (engine::UiPlacement) move and scale a whole object with what lies below it, so the
// rects stay as built for the game's code. Where a control needs another shape on a small
// screen (two stacked buttons side by side), reshape_button() rewrites the button's own rects.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {
class Object;
}

namespace content {

// A layout that runs `arrange` (see engine::UiLayout).
class Arranged : public engine::UiLayout {
 public:
  std::function<void(const engine::UiScale&)> layout;
  void arrange(const engine::UiScale& scale) override {
    if (layout) layout(scale);
  }
};

// Lays out what lies on and below `o` for the UI scale in use, now and whenever it changes.
void add_layout(engine::Object& o, std::function<void(const engine::UiScale&)> arrange);

// Shows `o` and what lies below it `k` times as big as built, its point `from` (as built) at
// `to` on the screen.
void place(engine::Object& o, float k, glm::vec2 from, glm::vec2 to);
// `k` times as big about `pivot`, a point of the screen it keeps its distance from (the
// distance grows with it): a corner for what sits in a corner.
inline void pin(engine::Object& o, float k, glm::vec2 pivot) {
  place(o, k, pivot, pivot);
}
// Back as built.
void unplace(engine::Object& o);

// Where everything drawn on and below `o` lies as built (inactive parts too, nested panels
// not): the union of their rects; w and h 0 when there is nothing.
engine::UiRect extent(const engine::Object& o);

// A panel's layout (add_panel makes one): the card and what lies on it grow with the UI scale,
// in rows from top to bottom (what overlaps top to bottom shares a row), as far as the room the
// panel has allows. Where that is too tall, the gaps between the rows close up, then what is no
// control grows less (down to its size as built), then the controls grow only as far as a
// finger needs, and last the gaps close further. The card keeps its middle where it fits in the
// room. Nested panels lay themselves out.
class PanelLayout : public engine::UiLayout {
 public:
  // Where the card may lie: the screen, clear of the banner advertisement at the top.
  static constexpr engine::UiRect kScreenRoom{0.015f, 0.075f, 0.97f, 0.91f};
  // Where the card of a panel shown beside the rectangle advertisement may lie: right of it.
  static constexpr engine::UiRect kBesideRectangleRoom{0.236f, 0.075f, 0.749f, 0.91f};

  engine::UiRect card;           // as built (a reflow may make it shorter: its middle stays put)
  glm::vec2 middle{0.5f, 0.5f};  // where the card's middle is as built
  engine::UiRect room = kScreenRoom;
  // Runs first: a panel whose controls take another shape on a small screen reshapes them here.
  std::function<void(const engine::UiScale&)> reflow;

  void arrange(const engine::UiScale& scale) override;

  // The card's frame and face images, as add_panel makes them.
  engine::Ref<engine::Image> frame, face;
  float edge = 0.008f;  // the frame's width around the face, in screen heights
  float frame_radius = 0.05f, face_radius = 0.045f;
};

}  // namespace content
