#pragma once
// UI widgets as components. Placement is a normalized rectangle of the 16:9 game screen: x and y
// of the top-left corner and the size, from 0 to 1, y growing downwards. A widget is shown while
// its component is enabled on an active object; the parent chain only decides activation.
// Draw order: canvases by sort order (ties by creation), inside a canvas depth first in child
// order; later draws on top. engine::UiSystem (engine/ui_system.h) lists, hit-tests and taps them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/locale.h"

namespace engine {

struct Picture;

// Width over height of the game screen the normalized rectangles are laid on.
inline constexpr float kUiAspect = 16.0f / 9.0f;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// Groups the widgets on its object and below it (down to the next canvas) and orders them against
// other canvases. A disabled canvas hides everything it groups.
class Canvas : public Component {
 public:
  Canvas();
  int sort_order = 0;
  void fold_look(LookDigest& digest) const override;
  // Rises with every canvas made in the process: breaks ties between equal sort orders.
  std::uint64_t creation_serial() const { return creation_serial_; }

 private:
  std::uint64_t creation_serial_;
};

class Widget : public Component {
 public:
  UiRect rect;
  // Can a tap land here? A touch target that is not a button swallows the tap (a panel in front
  // of buttons behind it).
  bool touch_target = false;
  // Rounded corners, in fractions of the screen height (a look, not a behaviour).
  float corner_radius = 0.0f;
  // Each kind of widget adds its own drawn fields after these.
  void fold_look(LookDigest& digest) const override;
};

enum class TextAlign { Left, Center, Right };

// What it shows is `text`, as written. translate() writes it in the player's language from an
// English key (engine/locale.h) and keeps the key, so a change of language writes it again; a
// later direct write to `text` wins and drops the key.
class Text : public Widget {
 public:
  std::string text;
  float size = 0.05f;  // glyph height as a fraction of the screen height
  Color color{0.1f, 0.1f, 0.1f, 1};
  TextAlign align = TextAlign::Center;
  void fold_look(LookDigest& digest) const override;

  // Shows the English text `msgid` in the language in use, its {name} placeholders filled from
  // `args`. A msgid with no letter in it ("0", "+100") is shown as it is, its args filled in.
  void translate(std::string_view msgid, std::vector<TextArg> args = {});
  // Shows a number alone, written the language's way.
  void show_amount(std::int64_t n) { translate("{n}", {amount_arg("n", n)}); }
  void show_count(std::int64_t n) { translate("{n}", {count_arg("n", n)}); }
  // The English key of what it shows; empty when `text` was written directly.
  const std::string& key() const;
  const std::vector<TextArg>& args() const { return args_; }
  // Writes it again in the language now in use, if it still shows what translate() gave it.
  void relocalize();

 private:
  std::uint64_t language_serial() const;

  std::string key_;
  std::vector<TextArg> args_;
  std::string shown_;
  std::uint64_t serial_ = ~std::uint64_t{0};  // the language it was written in
};

class Image : public Widget {
 public:
  std::string picture;  // a name from the content's picture set; empty: a plain coloured shape
  Color color;
  float fill = 1.0f;  // 0..1, fills from the left
  void fold_look(LookDigest& digest) const override;

  // Fades color.a to `alpha` over `seconds` of scaled time. The image runs the fade itself (in
  // the animation step), so it goes on whatever becomes of whoever asked for it; a new fade
  // replaces the one running. 0 seconds or less sets it at once.
  void cross_fade_alpha(float alpha, double seconds);
  bool fading() const { return fade_.running; }

 private:
  friend class UiSystem;
  struct Fade {
    bool running = false;
    float from = 1, to = 1;
    double duration = 0, elapsed = 0;
  };
  // Advances a running fade by `dt` scaled seconds; false once it has ended.
  bool advance_fade(double dt);
  Fade fade_;
};

// A downloaded picture. A touch target unless told otherwise. On an object with a Button it is the
// button's face: the button is touched where the picture is, and only while the picture is a
// touch target (so a picture still waiting for its download can hide its button).
class RawPicture : public Widget {
 public:
  RawPicture() { touch_target = true; }
  std::shared_ptr<const Picture> texture;
  Color color;
  // Bumped whenever `texture` changes, so the renderer uploads it again.
  std::uint64_t texture_version = 0;
  void set_texture(std::shared_ptr<const Picture> picture);
  // Resizes the rect to the picture's pixel size on a 1280x720 screen.
  void set_native_size();
  void fold_look(LookDigest& digest) const override;
};

class Slider : public Widget {
 public:
  float min = 0, max = 1, value = 0;
  float normalized() const;
  void fold_look(LookDigest& digest) const override;
};

// A button is always a touch target over its own rect, unless its object carries a RawPicture:
// then that picture is its face (see RawPicture). A tap on a widget in front of the button that
// belongs to it (a label, an icon on a child object) reaches it too: taps go to the nearest
// Button on the touched widget's object or its ancestors.
class Button : public Widget {
 public:
  using HandlerId = std::uint64_t;
  Button() { touch_target = true; }

  bool interactable = true;
  Color color{0.98f, 0.76f, 0.28f, 1};
  void fold_look(LookDigest& digest) const override;

  // Click handlers, called in the order added. Ids are never reused, so removing a stale id is
  // harmless. During a press: a handler removed by an earlier one is not called, a handler added
  // waits for the next press, and a handler may remove itself.
  HandlerId add_listener(std::function<void()> handler);
  void remove_listener(HandlerId id);
  void remove_all_listeners();
  std::size_t listener_count() const { return handlers_.size(); }

  // The RawPicture on this button's object, or null.
  const RawPicture* face() const;
  // Can a finger reach this button at all: its face's touch target flag (a disabled face hides
  // it), else its own.
  bool touchable() const;
  // Where a finger reaches it: its face's rect, else its own.
  const UiRect& hit_rect() const;

  // A press: runs the handlers if the button is active, enabled and interactable. Returns
  // whether it did. It does not look at what is in front of it: taps go through UiSystem.
  bool press();

 private:
  using Handler = std::shared_ptr<std::function<void()>>;
  bool has_listener(HandlerId id) const;

  std::vector<std::pair<HandlerId, Handler>> handlers_;
  HandlerId next_id_ = 1;
};

}  // namespace engine
