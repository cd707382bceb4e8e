#pragma once
// The game's one UI kit, for every scene builder: objects on the UI layer, pictures, texts,
// big rounded buttons with a caption and an icon, full-screen panels with a card, the slots
// laid out on a card, and press handlers that find their target gone without harm.
//
// Rectangles are normalized screen rectangles (engine/ui.h), as built for a 1280x720 window: a
// square `s` screen heights tall is `s * kHeightInWidths` screen widths wide. On smaller
// screens the layouts of content/ui_layout.h show them bigger.

#include <functional>
#include <string>
#include <utility>

#include "content/ui_layout.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {
class Scene;
}

namespace content {

// The physics layer of every UI object.
inline constexpr int kUiLayer = 5;
inline constexpr float kHeightInWidths = 9.0f / 16.0f;

// The look: cream cards on a dimmed game, warm buttons, dark brown text.
namespace ui_color {
inline constexpr engine::Color kDim{0.05f, 0.04f, 0.08f, 0.55f};
inline constexpr engine::Color kCard{0.99f, 0.95f, 0.86f, 0.97f};
inline constexpr engine::Color kCardEdge{0.55f, 0.33f, 0.16f, 1};
inline constexpr engine::Color kInk{0.27f, 0.16f, 0.08f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kGo{0.36f, 0.72f, 0.32f, 1};
inline constexpr engine::Color kWarm{0.98f, 0.66f, 0.22f, 1};
inline constexpr engine::Color kCool{0.30f, 0.58f, 0.86f, 1};
inline constexpr engine::Color kStop{0.88f, 0.36f, 0.30f, 1};
inline constexpr engine::Color kHud{0.12f, 0.10f, 0.16f, 0.62f};
inline constexpr engine::Color kGold{1.0f, 0.8f, 0.2f, 1};
}  // namespace ui_color

// A new child of `parent` on the UI layer.
engine::Object& ui_object(engine::Object& parent, const std::string& name);
// A new root of `scene` on the UI layer with a Canvas drawn in `sort_order`.
engine::Object& ui_canvas(engine::Scene& scene, const std::string& name, int sort_order = 0);

// Every text given here is English, shown in the player's language (Text::translate): the
// English text is the key of its translations in content/locale/.

// An Image on `o`: a plain coloured shape, or the named picture drawn in `color`.
engine::Image& add_image(engine::Object& o, engine::UiRect rect, engine::Color color,
                         float radius = 0, const std::string& picture = "");
// A Text on `o`.
engine::Text& add_text(engine::Object& o, const std::string& text, engine::UiRect rect,
                       float size = 0.05f, engine::Color color = ui_color::kInk);
// A child `name` of `parent` with a Text.
engine::Text& add_label(engine::Object& parent, const std::string& name, engine::UiRect rect,
                        const std::string& text, float size, engine::Color color = ui_color::kInk);

// A child `name` with a big rounded Button, its caption on a "label" child and, if `icon` names
// a picture, that picture on an "icon" child left of the caption (or alone, centred).
engine::Button& add_button(engine::Object& parent, const std::string& name, engine::UiRect rect,
                           const std::string& caption, engine::Color color = ui_color::kGo,
                           const std::string& icon = "");
// Gives a button made by add_button the rect `rect` (as built), its icon and caption laid on it
// as add_button lays them: for a layout that gives a control another shape on a small screen.
// `snug`: the caption starts where the icon ends (a narrow pill, whose caption centred on the
// whole button would run into its icon).
void reshape_button(engine::Button& button, const engine::UiRect& rect, bool snug = false);

// A full-screen panel: (optionally) the screen dimmed behind a card `w` x `h` big, centred, that
// swallows taps on what lies behind. It starts inactive. What is put on it (children of `root`)
// its layout grows with the UI scale in rows (see PanelLayout).
struct Panel {
  engine::Object* root = nullptr;
  engine::UiRect card;
  PanelLayout* layout = nullptr;
};
Panel add_panel(engine::Object& canvas, const std::string& name, float w, float h, bool dim = true);

// Slot `index` of `count` equal slots in a row across `card`, `y` down and `h` tall.
engine::UiRect row_slot(const engine::UiRect& card, int index, int count, float y, float h);
// A strip of `card`, `top` below its top edge, `h` tall, `side` in from each side.
engine::UiRect inset(const engine::UiRect& card, float top, float h, float side = 0.03f);

// A press handler that calls `op` on `target` with `args`, or does nothing once the target is
// gone (a press can still arrive after its scene began to go).
template <class T, class... Params, class... Args>
std::function<void()> call(T& target, void (T::*op)(Params...), Args... args) {
  engine::Ref<T> ref(&target);
  return [ref, op, args...] {
    if (T* t = ref.get()) (t->*op)(args...);
  };
}
// A press handler that shows (or hides) `o`.
std::function<void()> set_active_on_press(engine::Object& o, bool active);

}  // namespace content
