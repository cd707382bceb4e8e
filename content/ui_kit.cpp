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

engine::Button& add_button(engine::Object& parent, const std::string& name, engine::UiRect rect,
                           const std::string& caption, engine::Color color,
                           const std::string& icon) {
  engine::Object& o = ui_object(parent, name);
  auto& b = o.add_component<engine::Button>();
  b.rect = rect;
  b.color = color;
  b.corner_radius = rect.h * 0.5f;
  engine::UiRect caption_rect = rect;
  if (!icon.empty()) {
    const float s = rect.h * 0.55f, w = s * kHeightInWidths;
    const float x =
        caption.empty() ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.h * kHeightInWidths * 0.35f;
    add_image(ui_object(o, "icon"), {x, rect.y + (rect.h - s) * 0.5f, w, s}, ui_color::kWhite, 0,
              icon);
    caption_rect.x += w * 0.9f;
    caption_rect.w -= w * 0.9f;
  }
  if (!caption.empty()) {
    // Narrow buttons get a smaller caption so it stays on one line.
    const float size = rect.w < 0.1f ? std::min(rect.h * 0.42f, 0.032f) : rect.h * 0.42f;
    add_label(o, "label", caption_rect, caption, size, ui_color::kWhite);
  }
  return b;
}

Panel add_panel(engine::Object& canvas, const std::string& name, float w, float h, bool dim) {
  engine::Object& root = ui_object(canvas, name);
  if (dim) add_image(root, {0, 0, 1, 1}, ui_color::kDim).touch_target = true;
  const engine::UiRect card{(1 - w) * 0.5f, (1 - h) * 0.5f, w, h};
  const float edge = 0.008f;
  engine::Object& frame = ui_object(root, "card");
  add_image(frame,
            {card.x - edge * kHeightInWidths, card.y - edge, card.w + 2 * edge * kHeightInWidths,
             card.h + 2 * edge},
            ui_color::kCardEdge, 0.05f);
  add_image(ui_object(frame, "face"), card, ui_color::kCard, 0.045f).touch_target = true;
  root.set_active(false);
  return {&root, card};
}

engine::UiRect row_slot(const engine::UiRect& card, int index, int count, float y, float h) {
  const float pad = 0.03f;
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
