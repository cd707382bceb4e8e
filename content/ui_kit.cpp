#include "content/ui_kit.h"

#include "engine/object.h"

namespace content {

engine::Object& ui_object(engine::Object& parent, const std::string& name) {
  engine::Object& o = parent.create_child(name);
  o.set_layer(kUiLayer);
  return o;
}

engine::Text& add_text(engine::Object& o, const std::string& text, engine::UiRect rect) {
  auto& t = o.add_component<engine::Text>();
  t.text = text;
  t.rect = rect;
  return t;
}

engine::Button& add_button(engine::Object& parent, const std::string& name,
                           const std::string& label, engine::UiRect rect) {
  engine::Object& o = ui_object(parent, name);
  auto& b = o.add_component<engine::Button>();
  b.rect = rect;
  b.corner_radius = 0.02f;
  add_text(ui_object(o, "label"), label, rect).size = rect.w < 0.1f ? 0.032f : 0.05f;
  return b;
}

}  // namespace content
