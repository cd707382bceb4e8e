#include "content/ui_kit.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/scene.h"

namespace content {

engine::Object& ui_object(engine::Object& parent, const std::string& name) {
  engine::Object& o = parent.create_child(name);
  o.set_layer(kUiLayer);
  return o;
}

engine::Object& ui_canvas(engine::Scene& scene, const std::string& name, int sort_order) {
  engine::Object& o = scene.create_object(name);
  o.set_layer(kUiLayer);
  o.add_component<engine::Canvas>().sort_order = sort_order;
  return o;
}

engine::Image& add_image(engine::Object& o, engine::UiRect rect, engine::Color color, float radius,
                         const std::string& picture) {
  auto& i = o.add_component<engine::Image>();
  i.rect = rect;
  i.color = color;
  i.corner_radius = radius;
  i.picture = picture;
  return i;
}

engine::Text& add_text(engine::Object& o, const std::string& text, engine::UiRect rect, float size,
                       engine::Color color) {
  auto& t = o.add_component<engine::Text>();
  // The caption is the English key of its translations.
  t.translate(text);
  t.rect = rect;
  t.size = size;
  t.color = color;
  return t;
}

engine::Text& add_label(engine::Object& parent, const std::string& name, engine::UiRect rect,
                        const std::string& text, float size, engine::Color color) {
  return add_text(ui_object(parent, name), text, rect, size, color);
}

namespace {

// The button's body at `rect`, its icon and caption (whichever it has) laid on it. `snug`: the
// caption starts where the icon ends, for a pill too narrow for it to be centred clear of it.
void lay_button(engine::Button& b, const engine::UiRect& rect, bool snug = false) {
  engine::Object& o = b.object();
  b.rect = rect;
  b.corner_radius = rect.h * 0.5f;
  engine::Text* caption = nullptr;
  if (engine::Object* label = o.find("label")) caption = label->get_component<engine::Text>();
  // The caption keeps clear of the button's round ends and its top and bottom edges, so a long
  // translation shrinks or wraps inside them (a centred short one sits where it always did).
  const float end = rect.h * kHeightInWidths * 0.3f;
  engine::UiRect caption_rect{rect.x + end, rect.y + rect.h * 0.1f,
                              std::max(0.0f, rect.w - 2 * end), rect.h * 0.8f};
  if (engine::Object* icon = o.find("icon")) {
    if (auto* image = icon->get_component<engine::Image>()) {
      const float s = rect.h * 0.55f, w = s * kHeightInWidths;
      const float x =
          !caption ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.h * kHeightInWidths * 0.35f;
      image->rect = {x, rect.y + (rect.h - s) * 0.5f, w, s};
      // With an icon it lies between the icon and the far end.
      const float left = x + (snug ? w * 1.15f : w + rect.h * kHeightInWidths * 0.05f);
      const float right = rect.x + rect.w - (snug ? x - rect.x : end);
      caption_rect.x = left;
      caption_rect.w = std::max(0.0f, right - left);
    }
  }
  if (caption) {
    caption->rect = caption_rect;
    // Narrow buttons get a smaller caption so it stays on one line.
    caption->size = rect.w < 0.1f ? std::min(rect.h * 0.42f, 0.032f) : rect.h * 0.42f;
  }
}

}  // namespace

engine::Button& add_button(engine::Object& parent, const std::string& name, engine::UiRect rect,
                           const std::string& caption, engine::Color color,
                           const std::string& icon) {
  engine::Object& o = ui_object(parent, name);
  auto& b = o.add_component<engine::Button>();
  b.color = color;
  if (!icon.empty()) add_image(ui_object(o, "icon"), rect, ui_color::kWhite, 0, icon);
  if (!caption.empty()) add_label(o, "label", rect, caption, rect.h * 0.42f, ui_color::kWhite);
  lay_button(b, rect);
  return b;
}

void reshape_button(engine::Button& button, const engine::UiRect& rect, bool snug) {
  lay_button(button, rect, snug);
}

Panel add_panel(engine::Object& canvas, const std::string& name, float w, float h, bool dim) {
  engine::Object& root = ui_object(canvas, name);
  if (dim) add_image(root, {0, 0, 1, 1}, ui_color::kDim).touch_target = true;
  const engine::UiRect card{(1 - w) * 0.5f, (1 - h) * 0.5f, w, h};
  auto& layout = root.add_component<PanelLayout>();
  layout.card = card;
  layout.middle = {card.x + card.w * 0.5f, card.y + card.h * 0.5f};
  engine::Object& frame = ui_object(root, "card");
  const float edge = layout.edge;
  layout.frame = &add_image(frame,
                            {card.x - edge * kHeightInWidths, card.y - edge,
                             card.w + 2 * edge * kHeightInWidths, card.h + 2 * edge},
                            ui_color::kCardEdge, layout.frame_radius);
  engine::Image& face =
      add_image(ui_object(frame, "face"), card, ui_color::kCard, layout.face_radius);
  face.touch_target = true;
  layout.face = &face;
  root.set_active(false);
  return {&root, card, &layout};
}

engine::UiRect row_slot(const engine::UiRect& card, int index, int count, float y, float h) {
  const float pad = 0.03f;
  // There is a gap before each slot and one after the last, hence count + 1. A card 0.6 wide with
  // 3 slots gives (0.6 - 0.12) / 3 = 0.16 each, starting 0.03, 0.22 and 0.41 in. The count must be
  // above zero, and y is a screen position, unlike the top passed to inset.
  const float w = (card.w - pad * static_cast<float>(count + 1)) / static_cast<float>(count);
  return {card.x + pad + static_cast<float>(index) * (w + pad), y, w, h};
}

engine::UiRect inset(const engine::UiRect& card, float top, float h, float side) {
  return {card.x + side, card.y + top, card.w - 2 * side, h};
}

std::function<void()> set_active_on_press(engine::Object& o, bool active) {
  engine::Ref<engine::Object> ref(&o);
  return [ref, active] {
    if (engine::Object* p = ref.get()) p->set_active(active);
  };
}

}  // namespace content
