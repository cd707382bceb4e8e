#pragma once
// UI widgets as components. Placement is a normalized rectangle of the 16:9 game screen: x and y
// of the top-left corner and the size, from 0 to 1, y growing downwards. A widget is shown while
// its component is enabled on an active object; the parent chain only decides activation.
// Draw order: canvases by sort order (ties by creation), inside a canvas depth first in child
// order; later draws on top. engine::UiSystem (engine/ui_system.h) lists, hit-tests and taps them.
//
// Rects are as the scenes build them for a 1280x720 window. A smaller screen shows its controls
// bigger (UiScale): the UI kit's layouts (UiLayout) then move and scale the widgets on screen
// through UiPlacements, so game code keeps reading and writing the rects as built.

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
  glm::vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
  // Shares some area with `o` (rects that only touch do not).
  bool overlaps(const UiRect& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
};

// How the widgets suit the screen the game is shown on, from that screen's size in points: the
// desktop window's size (points where the system scales, else pixels), CSS px in a browser (which
// are device pixels divided by the device pixel ratio). The game area is the largest 16:9
// rectangle inside it. Rects are built for 1280x720; a game area kFullHeight points tall or more
// shows them as built, a smaller one draws its controls `scale` times bigger, so that they keep
// their size on the glass, down to the smallest screen the layouts are made for: a 568x320 phone
// held sideways, whose game area is kSmallestHeight points tall.
struct UiScale {
  // The least a finger's target may be on a side (the common guideline of phone platforms,
  // about 7 mm).
  static constexpr float kTouchPoints = 44;
  static constexpr float kFullHeight = 440;
  static constexpr float kSmallestHeight = 568 / kUiAspect;
  static constexpr float kMaxScale = kFullHeight / kSmallestHeight;

  // The game area, in points.
  glm::vec2 area{1280, 720};
  float scale = 1;
  // kTouchPoints in screen units: widths, heights. Below the smallest screen the layouts are
  // made for, the least stays what that screen needs (the controls only get smaller on the
  // glass, never closer together).
  glm::vec2 touch{kTouchPoints / 1280, kTouchPoints / 720};

  // For a screen (a window, a page) of that many points; a size that is not positive and finite
  // counts as the 1280x720 window.
  static UiScale for_screen(glm::vec2 points);
  // `scale` taken only `share` of the way from 1: for what need not be thumb-sized but should
  // grow with the controls (titles, chips, the stick).
  float partly(float share) const { return 1 + (scale - 1) * share; }
  bool operator==(const UiScale& o) const {
    return area == o.area && scale == o.scale && touch == o.touch;
  }
  bool operator!=(const UiScale& o) const { return !(*this == o); }
};

// A widget's rect as it is shown: p -> p * scale + shift, in screen units.
struct UiTransform {
  float scale = 1;
  glm::vec2 shift{0.0f};
  glm::vec2 apply(glm::vec2 p) const { return p * scale + shift; }
  UiRect apply(const UiRect& r) const {
    return {r.x * scale + shift.x, r.y * scale + shift.y, r.w * scale, r.h * scale};
  }
  // Back from the screen to the rects as built.
  glm::vec2 unapply(glm::vec2 p) const { return (p - shift) / scale; }
  // `inner` first, then this.
  UiTransform after(const UiTransform& inner) const {
    return {inner.scale * scale, inner.shift * scale + shift};
  }
};

// Moves and scales on screen what is drawn on its object and below it: a point p of their rects
// is shown at pivot + (p - pivot) * scale + offset. Placements of nested objects combine, the
// innermost first. Set by the UI kit's layouts for the UI scale in use; game code never needs
// to: it keeps working in the rects as built.
class UiPlacement : public Component {
 public:
  glm::vec2 pivot{0.0f};
  float scale = 1;
  glm::vec2 offset{0.0f};
  UiTransform transform() const;
  // Where what lies below it is drawn is part of the picture.
  void fold_look(LookDigest& digest) const override;
};

// Lays out the widgets on its object and below it for the UI scale in use. arrange() runs once
// the object is created in a loaded scene (or enabled, if the scale changed meanwhile), and
// again for every layout of the world, shown or not, whenever the scale changes. It sets the
// UiPlacements of what it lays out (or the rects of pieces that only it owns, a panel's card),
// and nothing else: no behaviour runs in it.
class UiLayout : public Component {
 public:
  virtual void arrange(const UiScale& scale) = 0;

 protected:
  void on_created() override;
  void on_enable() override;

 private:
  friend class UiSystem;
  std::uint64_t arranged_for_ = 0;  // the UiSystem's scale version it last arranged for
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
  // A control of its own though no button owns it: a finger goes down and drags here (the
  // on-screen stick's area). Like a button, it is pressed over at least UiScale::touch.
  bool drag_area = false;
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
  // The widget a finger touches it through: its face, else itself.
  const Widget& touched() const;
  // Where a finger reaches it, as built: its face's rect, else its own (on screen:
  // UiSystem::pressable of touched()).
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
