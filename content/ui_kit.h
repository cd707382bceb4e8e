#pragma once
// Small helpers for building UI in scene builders: objects on the UI layer, texts and labelled
// buttons.

#include <string>

#include "engine/ui.h"

namespace engine {
class Object;
}

namespace content {

inline constexpr int kUiLayer = 5;

// A new child of `parent` on the UI layer.
engine::Object& ui_object(engine::Object& parent, const std::string& name);
// A Text component on `o`.
engine::Text& add_text(engine::Object& o, const std::string& text, engine::UiRect rect);
// A child `name` with a rounded Button and a "label" child; narrow buttons get a smaller label
// so it fits on one line.
engine::Button& add_button(engine::Object& parent, const std::string& name,
                           const std::string& label, engine::UiRect rect);

}  // namespace content
