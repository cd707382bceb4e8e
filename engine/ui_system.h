#pragma once
// The widgets of every loaded scene as the player sees and touches them: the draw order, hit
// tests, taps, and held pointers for drags (the on-screen joystick). Points are in the widgets'
// normalized screen coordinates: x and y from 0 to 1 across the 16:9 screen, y down.
//
// Widgets are shown where their rects and the UiPlacements above them put them (placed()), and
// a control (a button, a button's face, a drag area) is pressed over at least the UI scale's
// least touch size about its middle (pressable()), even where it is drawn smaller. The shell
// tells it the screen's size in points (set_screen), which sets the UI scale; the UI kit's
// layouts arrange for it.
//
// The shell feeds it pointer events (mouse, touch) between frames or from the main queue; the
// automation driver presses buttons by object. Handlers run at once, on the calling thread,
// which must be the main thread. Taps, presses and pointers going down or up first run the
// world's started hooks that are due, so a scene's behaviours have started before any press
// reaches them, even in the scene's first frame.

#include <map>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/service.h"
#include "engine/ui.h"

namespace engine {

class UiSystem : public Service {
 public:
  explicit UiSystem(World& world) : Service(world) {}

  // ---- The screen and the UI scale

  // The screen the game is shown on, in points (see UiScale). When the scale it gives differs
  // from the one in use, every UiLayout of the world, shown or not, arranges again. Until a
  // call, the 1280x720 window's (headless runs keep it).
  void set_screen(glm::vec2 points);
  // As set_screen, and later set_screen calls are ignored: the driver's `screen`, to see the
  // game as a screen of that size would show it whatever the window is.
  void emulate_screen(glm::vec2 points);
  const UiScale& scale() const { return scale_; }
  // Lays `layout` out for the scale in use, unless it already is. UiLayout's own hooks call it.
  void arrange(UiLayout& layout);

  // Where what is drawn on `object` goes: the UiPlacements of it and its ancestors combined.
  UiTransform placement_of(const Object& object) const;
  // Where `widget` is drawn on the screen.
  UiRect placed(const Widget& widget) const;
  // A control: a Button without a face, the RawPicture face of a Button, or a drag area.
  static bool is_control(const Widget& widget);
  // Where a finger presses `widget`: for a control, where it is drawn grown about its middle to
  // at least scale().touch on each side; any other widget where it is drawn.
  UiRect pressable(const Widget& widget) const;
  UiRect pressable(const Widget& widget, const UiTransform& placement) const;

  // A widget being shown, with where it is drawn (what widgets_in_draw_order() lists).
  struct Shown {
    Widget* widget;
    UiTransform placement;
  };
  std::vector<Shown> shown() const;

  // A control a finger can press now: `widget` is the one touched (a button, a button's face, a
  // drag area), `button` its button (null for a drag area).
  struct Control {
    Widget* widget;
    Button* button;
    UiRect drawn;
    UiRect pressable;
  };
  // Every control that a tap can reach now, in draw order: a shown, touchable, interactable
  // button, or a shown drag area, that a tap at the middle of where it is drawn lands on (so not
  // one behind a panel that swallows taps).
  std::vector<Control> controls() const;

  // ---- Widgets, taps and pointers

  // Every widget being shown, back to front: enabled on an active object, and not under a
  // disabled canvas. Canvases go by sort_order, equal ones by creation; a widget with no canvas
  // above it belongs to a default canvas of sort order 0 that comes before every real canvas of
  // order 0. Inside a canvas: depth first in child order, an object's widgets in component order
  // before its children's; a canvas further down starts a group of its own. Scenes in load order,
  // then the objects that survive loads. Computed afresh on every call.
  std::vector<Widget*> widgets_in_draw_order() const;

  // Is this widget in widgets_in_draw_order() right now?
  bool showing(const Widget& widget) const;

  // The topmost shown widget whose pressable area (see pressable()) holds `point` and that is a
  // touch target, or null. A Button with a RawPicture face is found through its face.
  Widget* hit_test(glm::vec2 point) const;

  // The button a tap at `point` lands on: the nearest Button on the hit widget's object or its
  // ancestors, interactable or not. Null when nothing is hit or the hit widget belongs to no
  // button (a panel in front swallows the tap).
  Button* button_at(glm::vec2 point) const;

  // Down and up at `point` at once, independent of any held pointer. Presses the button it lands
  // on if press() allows; false when nothing was pressed (nothing there, a panel in front, or a
  // button that is not interactable).
  bool tap(glm::vec2 point);

  // Presses `button` as a tap on it would, without looking at what is in front: the automation
  // driver's tap by name. False (nothing runs) unless can_press(button).
  bool press(Button& button);
  // Shown, touchable (see Button::touchable) and interactable.
  bool can_press(const Button& button) const;

  // Held pointers, each by an id (mouse 0, touches their finger id). A press starts on whatever
  // hit_test finds under `point`; a button is pressed on pointer_up only if the pointer is let go
  // over the same button it went down on, as on a phone. pointer_up returns whether it pressed.
  // pointer_down on an id that is already down starts that pointer afresh; move and up of an
  // unknown id are ignored (up returns false).
  void pointer_down(glm::vec2 point, int pointer = 0);
  void pointer_move(glm::vec2 point, int pointer = 0);
  bool pointer_up(glm::vec2 point, int pointer = 0);
  // Lets every pointer go without pressing anything (focus loss).
  void cancel_pointers();
  bool pointer_held(int pointer = 0) const;

  // Where a held pointer is now, if one went down on a touch target of `object` or of one of its
  // descendants and that widget still exists; the earliest such pointer wins. This is how the
  // joystick takes a drag that starts on it.
  std::optional<glm::vec2> held_pointer_on(const Object& object) const;

  // Runs an image's alpha fade (Image::cross_fade_alpha) in the animation step until it ends or
  // the image is gone.
  void fade(Image& image);
  void on_animate(double dt) override;

 private:
  struct Pointer {
    Ref<Widget> target;
    Ref<Button> button;
    glm::vec2 position{0.0f};
    std::uint64_t serial = 0;
  };
  static Button* owning_button(Widget* hit);
  void apply_scale(const UiScale& scale);
  Widget* hit_test(glm::vec2 point, const std::vector<Shown>& shown) const;

  UiScale scale_;
  std::uint64_t scale_version_ = 1;
  bool emulated_ = false;
  std::map<int, Pointer> pointers_;
  std::vector<Ref<Image>> fades_;
  std::uint64_t next_pointer_serial_ = 1;
};

}  // namespace engine
