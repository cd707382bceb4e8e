#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "support/world_fixture.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

template <class W>
W& add_widget(engine::Object& o, engine::UiRect r) {
  auto& w = o.add_component<W>();
  w.rect = r;
  return w;
}

class UiTest : public testing_support::WorldFixture {
 protected:
  engine::UiSystem& ui = world.service<engine::UiSystem>();

  std::vector<std::string> draw_order_names() const {
    std::vector<std::string> out;
    for (engine::Widget* w : ui.widgets_in_draw_order()) out.push_back(w->object().name());
    return out;
  }
  // A button that notes its name in the journal when its handlers run.
  engine::Button& button(engine::Object& o, engine::UiRect r) {
    auto& b = add_widget<engine::Button>(o, r);
    b.add_listener([this, name = o.name()] { journal.push_back(name); });
    return b;
  }
};

// ---- Draw order

TEST_F(UiTest, DrawOrderGoesByCanvasSortThenDepthFirstAndSkipsWhatIsNotShown) {
  build([&](engine::Scene& s) {
    // Made first but sorted last of the top-level canvases: sort order beats hierarchy.
    auto& top = s.create_object("topCanvas");
    top.add_component<engine::Canvas>().sort_order = 10;
    add_widget<engine::Image>(top.create_child("top"), {});

    auto& low = s.create_object("lowCanvas");
    low.add_component<engine::Canvas>().sort_order = -1;
    auto& panel = low.create_child("low");
    add_widget<engine::Image>(panel, {});
    add_widget<engine::Text>(panel.create_child("lowChild1").create_child("grand"), {});
    add_widget<engine::Text>(panel.create_child("lowChild2"), {});
    // A canvas further down orders on its own: above everything here.
    auto& nested = panel.create_child("nestedCanvas");
    nested.add_component<engine::Canvas>().sort_order = 20;
    add_widget<engine::Image>(nested.create_child("nested"), {});
    // Not shown: a disabled widget, an inactive object, a widget under a disabled canvas.
    add_widget<engine::Image>(panel.create_child("disabledWidget"), {}).set_enabled(false);
    auto& hidden = panel.create_child("hiddenObject");
    add_widget<engine::Image>(hidden, {});
    hidden.set_active(false);
    auto& muted = s.create_object("mutedCanvas");
    muted.add_component<engine::Canvas>().set_enabled(false);
    add_widget<engine::Image>(muted.create_child("muted"), {});

    // Equal sort orders go by creation; no canvas at all means the default one, first at 0.
    auto& tie_a = s.create_object("tieA");
    tie_a.add_component<engine::Canvas>();
    add_widget<engine::Image>(tie_a, {});
    add_widget<engine::Button>(s.create_object("loose"), {});
    auto& tie_b = s.create_object("tieB");
    tie_b.add_component<engine::Canvas>();
    add_widget<engine::Image>(tie_b, {});
  });

  EXPECT_THAT(draw_order_names(),
              ElementsAre("low", "grand", "lowChild2", "loose", "tieA", "tieB", "top", "nested"));

  // Showing again puts a widget back at its place in the hierarchy.
  world.find("lowCanvas/low/hiddenObject")->set_active(true);
  world.find("mutedCanvas")->get_component<engine::Canvas>()->set_enabled(true);
  // The muted canvas was made before tieA, after the default canvas.
  EXPECT_THAT(draw_order_names(), ElementsAre("low", "grand", "lowChild2", "hiddenObject", "loose",
                                              "muted", "tieA", "tieB", "top", "nested"));
  EXPECT_FALSE(
      ui.showing(*world.find("lowCanvas/low/disabledWidget")->get_component<engine::Image>()));
  EXPECT_TRUE(ui.showing(*world.find("mutedCanvas/muted")->get_component<engine::Image>()));
}

// ---- Taps

class UiTapTest : public UiTest {
 protected:
  void SetUp() override {
    build([&](engine::Scene& s) {
      auto& canvas = s.create_object("canvas");
      canvas.add_component<engine::Canvas>();
      button(canvas.create_child("back"), {0.1f, 0.1f, 0.3f, 0.3f});
      auto& front = canvas.create_child("front");
      button(front, {0.2f, 0.2f, 0.3f, 0.3f});
      // A label over the whole button: not a touch target, so taps go through to it.
      add_widget<engine::Text>(front.create_child("label"), {0.2f, 0.2f, 0.3f, 0.3f});
      // An icon child that is a touch target: taps on it still belong to its button.
      add_widget<engine::Image>(front.create_child("icon"), {0.45f, 0.45f, 0.1f, 0.1f})
          .touch_target = true;
      button(canvas.create_child("locked"), {0.6f, 0.1f, 0.2f, 0.2f}).interactable = false;
      auto& ghost = canvas.create_child("ghost");
      button(ghost, {0.6f, 0.4f, 0.1f, 0.1f});
      ghost.set_active(false);
      button(canvas.create_child("covered"), {0.6f, 0.6f, 0.3f, 0.3f});

      auto& overlay = s.create_object("overlay");
      overlay.add_component<engine::Canvas>().sort_order = 1;
      add_widget<engine::Image>(overlay.create_child("panel"), {0.6f, 0.6f, 0.3f, 0.3f})
          .touch_target = true;
    });
  }
};

TEST_F(UiTapTest, TapReachesTheTopmostButtonOrIsSwallowed) {
  struct Case {
    glm::vec2 point;
    const char* pressed;  // "" when nothing may run
  };
  const Case cases[] = {
      {{0.15f, 0.15f}, "back"},
      {{0.25f, 0.25f}, "front"},  // both overlap here; front is drawn later, through its label
      {{0.52f, 0.52f}, "front"},  // on the icon, outside the button's own rect
      {{0.7f, 0.7f}, ""},         // the panel of a higher canvas covers "covered"
      {{0.65f, 0.15f}, ""},       // not interactable: swallowed, not passed behind
      {{0.65f, 0.45f}, ""},       // an inactive button is not there at all
      {{0.95f, 0.05f}, ""},       // nothing there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tap at " << c.point.x << "," << c.point.y);
    journal.clear();
    const bool want = *c.pressed != '\0';
    EXPECT_EQ(ui.tap(c.point), want);
    if (want)
      EXPECT_THAT(journal, ElementsAre(c.pressed));
    else
      EXPECT_THAT(journal, IsEmpty());
  }
  engine::Widget* swallower = ui.hit_test({0.7f, 0.7f});
  ASSERT_NE(swallower, nullptr);
  EXPECT_EQ(swallower->object().name(), "panel");
  EXPECT_EQ(ui.button_at({0.7f, 0.7f}), nullptr);
}

TEST_F(UiTapTest, PressByObjectNeedsAShownInteractableButton) {
  auto* canvas = world.find("canvas");
  auto press = [&](const char* name) {
    journal.clear();
    const bool ok =
        ui.press(*world.find(std::string("canvas/") + name)->get_component<engine::Button>());
    EXPECT_EQ(ok, !journal.empty()) << name;
    return ok;
  };
  // Press by object ignores what is in front: "covered" is under the panel but can be pressed.
  EXPECT_TRUE(press("covered"));
  EXPECT_FALSE(press("locked"));
  EXPECT_FALSE(press("ghost"));

  auto* back = world.find("canvas/back")->get_component<engine::Button>();
  back->set_enabled(false);
  EXPECT_FALSE(press("back"));
  back->set_enabled(true);
  canvas->get_component<engine::Canvas>()->set_enabled(false);
  EXPECT_FALSE(press("back"));
  EXPECT_FALSE(ui.tap({0.15f, 0.15f}));
  canvas->get_component<engine::Canvas>()->set_enabled(true);
  EXPECT_TRUE(press("back"));
}

TEST_F(UiTapTest, PointerPressesOnlyWhenLetGoOverTheButtonItWentDownOn) {
  struct Case {
    const char* what;
    glm::vec2 down, move, up;
    const char* pressed;
  };
  const Case cases[] = {
      {"still", {0.15f, 0.15f}, {0.15f, 0.15f}, {0.15f, 0.15f}, "back"},
      {"slides within", {0.15f, 0.15f}, {0.3f, 0.12f}, {0.3f, 0.12f}, "back"},
      {"slides off", {0.15f, 0.15f}, {0.95f, 0.95f}, {0.95f, 0.95f}, ""},
      {"slides onto another", {0.15f, 0.15f}, {0.45f, 0.45f}, {0.45f, 0.45f}, ""},
      {"comes in from outside", {0.95f, 0.05f}, {0.15f, 0.15f}, {0.15f, 0.15f}, ""},
      {"goes out and back", {0.15f, 0.15f}, {0.95f, 0.95f}, {0.16f, 0.16f}, "back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    journal.clear();
    ui.pointer_down(c.down);
    EXPECT_TRUE(ui.pointer_held());
    ui.pointer_move(c.move);
    EXPECT_THAT(journal, IsEmpty()) << "nothing runs before the pointer is let go";
    const bool want = *c.pressed != '\0';
    EXPECT_EQ(ui.pointer_up(c.up), want);
    EXPECT_FALSE(ui.pointer_held());
    if (want)
      EXPECT_THAT(journal, ElementsAre(c.pressed));
    else
      EXPECT_THAT(journal, IsEmpty());
  }
  // Pointers are independent; an up without a down does nothing.
  ui.pointer_down({0.15f, 0.15f}, 1);
  ui.pointer_down({0.7f, 0.7f}, 2);
  journal.clear();
  EXPECT_FALSE(ui.pointer_up({0.7f, 0.7f}, 2));
  EXPECT_TRUE(ui.pointer_up({0.15f, 0.15f}, 1));
  EXPECT_FALSE(ui.pointer_up({0.15f, 0.15f}, 7));
  EXPECT_THAT(journal, ElementsAre("back"));
}

// ---- Buttons with a picture face

TEST_F(UiTest, ARawPictureFaceDecidesWhereAndWhetherItsButtonIsTouched) {
  engine::Button* b = nullptr;
  engine::RawPicture* face = nullptr;
  build([&](engine::Scene& s) {
    auto& o = s.create_object("promo");
    face = &add_widget<engine::RawPicture>(o, {0.5f, 0.5f, 0.2f, 0.2f});
    b = &button(o, {0.0f, 0.0f, 0.1f, 0.1f});
  });
  EXPECT_TRUE(ui.tap({0.6f, 0.6f}));
  EXPECT_FALSE(ui.tap({0.05f, 0.05f})) << "the button's own rect is not where it is touched";
  EXPECT_THAT(journal, ElementsAre("promo"));

  // A picture still waiting for its download ignores touches: the button cannot be pressed.
  face->touch_target = false;
  EXPECT_FALSE(ui.tap({0.6f, 0.6f}));
  EXPECT_FALSE(ui.press(*b));
  face->touch_target = true;
  face->set_enabled(false);
  EXPECT_FALSE(ui.press(*b));
  EXPECT_THAT(journal, ElementsAre("promo"));
}

// ---- Handlers

// Binds its handler while enabled, the usual way a behaviour talks to its button.
class ClickBinder : public engine::Component {
 public:
  explicit ClickBinder(int& clicks) : clicks_(&clicks) {}

 protected:
  void on_enable() override {
    id_ = object().get_component<engine::Button>()->add_listener([this] { ++*clicks_; });
  }
  void on_disable() override { object().get_component<engine::Button>()->remove_listener(id_); }

 private:
  int* clicks_;
  engine::Button::HandlerId id_ = 0;
};

TEST_F(UiTest, HandlerBoundOnEveryEnableRunsOncePerClickAfterTenCycles) {
  int clicks = 0;
  engine::Button* b = nullptr;
  build([&](engine::Scene& s) {
    auto& o = s.create_object("link");
    b = &add_widget<engine::Button>(o, {0.4f, 0.4f, 0.2f, 0.2f});
    o.add_component<ClickBinder>(clicks);
  });
  for (int i = 0; i < 10; ++i) {
    b->object().set_active(false);
    frames(1);
    b->object().set_active(true);
    frames(1);
  }
  EXPECT_EQ(b->listener_count(), 1u);
  EXPECT_TRUE(ui.tap({0.5f, 0.5f}));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ui.press(*b));
  EXPECT_EQ(clicks, 2);

  // Disabled, the binder lets go: nothing is left to run even when pressed directly.
  b->object().get_component<ClickBinder>()->set_enabled(false);
  EXPECT_EQ(b->listener_count(), 0u);
  EXPECT_TRUE(ui.press(*b));
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, HandlersChangingTheListDuringAPress) {
  engine::Button* b = nullptr;
  build([&](engine::Scene& s) { b = &add_widget<engine::Button>(s.create_object("b"), {}); });
  engine::Button::HandlerId once = 0, victim = 0;
  once = b->add_listener([&] {
    journal.push_back("once");
    b->remove_listener(once);
  });
  b->add_listener([&] {
    journal.push_back("remover");
    b->remove_listener(victim);
    b->add_listener([&] { journal.push_back("late"); });
  });
  victim = b->add_listener([&] { journal.push_back("victim"); });
  b->add_listener([&] { journal.push_back("last"); });

  EXPECT_TRUE(b->press());
  // The self-remover ran once; the one removed by an earlier handler did not run; the one added
  // during the press waits for the next.
  EXPECT_THAT(journal, ElementsAre("once", "remover", "last"));
  journal.clear();
  EXPECT_TRUE(b->press());
  EXPECT_THAT(journal, ElementsAre("remover", "last", "late"));
}

// A scene loaded at the end of a frame starts in the next; a press in between, or among that
// frame's input, must find every behaviour of it started, whichever way the press comes.
TEST_F(UiTest, APressInASceneBeforeItsFirstFrameFindsItStarted) {
  const glm::vec2 centre{0.5f, 0.5f};
  struct Case {
    const char* name;
    std::function<void(engine::Button&)> press;
  };
  const Case cases[] = {
      {"tap", [&](engine::Button&) { EXPECT_TRUE(ui.tap(centre)); }},
      {"press by object", [&](engine::Button& b) { EXPECT_TRUE(ui.press(b)); }},
      {"pointer down and up",
       [&](engine::Button&) {
         ui.pointer_down(centre);
         EXPECT_TRUE(ui.pointer_up(centre));
       }},
      {"the driver's tap, delivered with the frame's input",
       [&](engine::Button& b) {
         world.main_queue().post([this, r = engine::Ref<engine::Button>(b)] {
           engine::Button* live = r.get();
           EXPECT_TRUE(live && ui.press(*live));
         });
       }},
  };
  world.register_scene("Next", [&](engine::Scene& s) {
    s.create_object("other").add_component<testing_support::Recorder>(journal, "other");
    auto& o = s.create_object("ok");
    o.add_component<testing_support::Recorder>(journal, "ok");
    button(o, {0.4f, 0.4f, 0.2f, 0.2f});
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.load_scene("Next");
    frames(1);
    journal.clear();
    c.press(*world.find("ok")->get_component<engine::Button>());
    frames(1);
    EXPECT_THAT(journal, ElementsAre("other:start", "ok:start", "ok", "other:frame", "ok:frame"));
  }
}

// ---- Fades

TEST_F(UiTest, AnImageFadesItsAlphaInScaledTimeWhateverBecomesOfWhoAskedForIt) {
  engine::Image* image = nullptr;
  build([&](engine::Scene& s) {
    image = &add_widget<engine::Image>(s.create_object("black"), {0, 0, 1, 1});
    image->color = {0, 0, 0, 1};
  });
  image->cross_fade_alpha(0, 2);
  run_for(1);
  EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
  // Paused, the fade stands still.
  world.set_time_scale(0);
  run_for(1);
  EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
  world.set_time_scale(1);
  run_for(1.1);
  EXPECT_FLOAT_EQ(image->color.a, 0);
  EXPECT_FALSE(image->fading());

  // A new fade replaces the running one; none at all sets it at once; out of range is clamped.
  image->cross_fade_alpha(1, 4);
  run_for(1);
  image->cross_fade_alpha(0.2f, 0);
  run_for(1);
  EXPECT_FLOAT_EQ(image->color.a, 0.2f);
  image->cross_fade_alpha(7, 1);
  run_for(1.1);
  EXPECT_FLOAT_EQ(image->color.a, 1);

  // An image that goes while it fades is let go.
  image->cross_fade_alpha(0, 1);
  world.destroy(image->object());
  run_for(1);
}

// ---- The UI scale, placements and pressable areas

TEST(UiScale, FromTheScreensSizeInPoints) {
  struct Case {
    const char* screen;
    glm::vec2 points;
    float area_height;  // the 16:9 game area inside
    float scale;
  };
  const float most = engine::UiScale::kMaxScale;
  const Case cases[] = {
      {"the desktop window", {1280, 720}, 720, 1},
      {"a large monitor", {2560, 1440}, 1440, 1},
      {"a window just tall enough", {782.23f, 440}, 440, 1},
      {"a wide phone held sideways", {844, 390}, 390, 440.0f / 390},
      {"a mid phone", {667, 375}, 375, 440.0f / 375},
      {"the smallest phone (its game area 319.5 tall)", {568, 320}, 319.5f, most},
      {"smaller still: no bigger", {480, 270}, 270, most},
      {"a phone held upright (a bar above and below)", {390, 844}, 219.375f, most},
      {"nothing", {0, 0}, 720, 1},
      {"not a number", {NAN, 720}, 720, 1},
      {"negative", {-1280, 720}, 720, 1},
  };
  for (const Case& c : cases) {
    const engine::UiScale u = engine::UiScale::for_screen(c.points);
    EXPECT_NEAR(u.area.y, c.area_height, 1e-3f) << c.screen;
    EXPECT_NEAR(u.area.x, c.area_height * engine::kUiAspect, 1e-2f) << c.screen;
    EXPECT_NEAR(u.scale, c.scale, 1e-5f) << c.screen;
    // The least pressable size is 44 points on every screen the layouts are made for, and
    // what the smallest of them needs below that.
    const float laid_out = std::max(c.area_height, engine::UiScale::kSmallestHeight);
    EXPECT_NEAR(u.touch.y * laid_out, 44, 1e-3f) << c.screen;
    EXPECT_NEAR(u.touch.x * laid_out * engine::kUiAspect, 44, 1e-3f) << c.screen;
  }
  // A control built 0.1 screen heights tall, the kit's usual, is drawn a finger's size on every
  // phone from the smallest up.
  for (float h = engine::UiScale::kSmallestHeight; h <= 440; h += 5) {
    const engine::UiScale u = engine::UiScale::for_screen({h * engine::kUiAspect, h});
    EXPECT_GE(0.1f * u.scale * h, 44 - 1e-3f) << h;
  }
}

// A layout that scales its object about the top left corner by the UI scale, and counts.
class CornerLayout : public engine::UiLayout {
 public:
  int arranged = 0;
  float last = 0;
  void arrange(const engine::UiScale& u) override {
    ++arranged;
    last = u.scale;
    auto* p = object().get_component<engine::UiPlacement>();
    if (!p) p = &object().add_component<engine::UiPlacement>();
    p->scale = u.scale;
  }
};

TEST_F(UiTest, PlacementsMoveWhatIsDrawnAndPressedAndComposeDownTheTree) {
  engine::Button* small = nullptr;
  engine::Image* panel = nullptr;
  build([&](engine::Scene& s) {
    auto& canvas = s.create_object("canvas");
    canvas.add_component<engine::Canvas>();
    auto& outer = canvas.create_child("outer");
    auto& p = outer.add_component<engine::UiPlacement>();
    p.pivot = {0.5f, 0.5f};
    p.scale = 2;
    auto& inner = outer.create_child("inner");
    auto& q = inner.add_component<engine::UiPlacement>();
    q.offset = {0.1f, 0};
    small = &button(inner.create_child("small"), {0.5f, 0.5f, 0.01f, 0.01f});
    panel = &add_widget<engine::Image>(inner.create_child("panel"), {0.3f, 0.3f, 0.05f, 0.05f});
    panel->touch_target = true;
  });
  // Inner first (moved right 0.1), then outer (doubled about the middle).
  const engine::UiRect drawn = ui.placed(*small);
  EXPECT_NEAR(drawn.x, 0.7f, 1e-6f);
  EXPECT_NEAR(drawn.y, 0.5f, 1e-6f);
  EXPECT_NEAR(drawn.w, 0.02f, 1e-6f);
  // A control is pressed over a finger's size about its middle, even drawn smaller; a panel
  // that only swallows taps is pressed where it is drawn.
  const engine::UiRect pressed = ui.pressable(*small);
  EXPECT_NEAR(pressed.w, ui.scale().touch.x, 1e-6f);
  EXPECT_NEAR(pressed.h, ui.scale().touch.y, 1e-6f);
  EXPECT_NEAR(pressed.x + pressed.w / 2, 0.71f, 1e-6f);
  EXPECT_NEAR(ui.pressable(*panel).w, 0.1f, 1e-6f);
  // Taps go by where things are drawn and pressed now: beside the drawing, inside the finger's
  // size, the button; where it was built, nothing.
  EXPECT_TRUE(ui.tap({0.71f, 0.51f + ui.scale().touch.y * 0.45f}));
  EXPECT_FALSE(ui.tap({0.505f, 0.505f}));
  EXPECT_THAT(journal, ElementsAre("small"));
  // The controls a finger can press now: the button alone, with both rectangles.
  const auto controls = ui.controls();
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].button, small);
  EXPECT_NEAR(controls[0].drawn.x, drawn.x, 1e-6f);
  EXPECT_NEAR(controls[0].pressable.w, pressed.w, 1e-6f);
}

TEST_F(UiTest, ControlsAreWhatATapReachesNowAndPanelsInFrontHideThem) {
  build([&](engine::Scene& s) {
    auto& canvas = s.create_object("canvas");
    canvas.add_component<engine::Canvas>();
    button(canvas.create_child("open"), {0.1f, 0.1f, 0.2f, 0.2f});
    button(canvas.create_child("locked"), {0.4f, 0.1f, 0.2f, 0.2f}).interactable = false;
    button(canvas.create_child("under"), {0.1f, 0.6f, 0.2f, 0.2f});
    auto& stick = canvas.create_child("stick");
    auto& area = add_widget<engine::Image>(stick, {0.7f, 0.6f, 0.2f, 0.3f});
    area.touch_target = true;
    area.drag_area = true;
    auto& front = s.create_object("front");
    front.add_component<engine::Canvas>().sort_order = 1;
    add_widget<engine::Image>(front.create_child("panel"), {0, 0.5f, 0.5f, 0.5f}).touch_target =
        true;
  });
  std::vector<std::string> names;
  for (const auto& c : ui.controls()) names.push_back(c.widget->object().name());
  EXPECT_THAT(names, ElementsAre("open", "stick"));
  world.find("front")->set_active(false);
  names.clear();
  for (const auto& c : ui.controls()) names.push_back(c.widget->object().name());
  EXPECT_THAT(names, ElementsAre("open", "under", "stick"));
}

TEST_F(UiTest, LayoutsArrangeWhenCreatedAndAgainForEveryNewScaleShownOrNot) {
  CornerLayout* shown = nullptr;
  CornerLayout* hidden = nullptr;
  build([&](engine::Scene& s) {
    auto& canvas = s.create_object("canvas");
    canvas.add_component<engine::Canvas>();
    shown = &canvas.create_child("shown").add_component<CornerLayout>();
    auto& h = canvas.create_child("hidden");
    hidden = &h.add_component<CornerLayout>();
    h.set_active(false);
  });
  EXPECT_EQ(shown->arranged, 1);
  EXPECT_EQ(hidden->arranged, 0);  // not created yet
  ui.set_screen({568, 320});
  EXPECT_EQ(shown->arranged, 2);
  EXPECT_EQ(hidden->arranged, 1);  // laid out before it shows
  EXPECT_FLOAT_EQ(hidden->last, engine::UiScale::kMaxScale);
  // The same scale again, or showing the hidden one, arranges nothing.
  ui.set_screen({568, 320});
  world.find("canvas/hidden")->set_active(true);
  EXPECT_EQ(shown->arranged, 2);
  EXPECT_EQ(hidden->arranged, 1);
  // A taller window with the same game area (bars above and below) keeps the scale.
  ui.set_screen({568, 330});
  EXPECT_EQ(shown->arranged, 2);
  // The driver's emulated screen holds whatever the window says afterwards.
  ui.emulate_screen({844, 390});
  ui.set_screen({1280, 720});
  EXPECT_EQ(shown->arranged, 3);
  EXPECT_FLOAT_EQ(ui.scale().scale, 440.0f / 390);
  EXPECT_FLOAT_EQ(ui.placement_of(*world.find("canvas/shown")).scale, 440.0f / 390);
}

// ---- Keys

// Writes "<frame>:down" / "<frame>:held" for the C key as a behaviour sees it in its frame hook.
class KeyWatcher : public engine::Component {
 public:
  explicit KeyWatcher(std::vector<std::string>& journal) : journal_(&journal) {}

 protected:
  void on_frame() override {
    auto& input = world().service<engine::Input>();
    const auto f = std::to_string(world().time().frame);
    if (input.key_down(engine::Key::C)) journal_->push_back(f + ":down");
    if (input.key_held(engine::Key::C)) journal_->push_back(f + ":held");
  }

 private:
  std::vector<std::string>* journal_;
};

class InputTest : public testing_support::WorldFixture {
 protected:
  engine::Input& input = world.service<engine::Input>();
  void SetUp() override {
    build([&](engine::Scene& s) { s.create_object("watch").add_component<KeyWatcher>(journal); });
    frames(1);  // frame 1: nothing held
  }
};

TEST(InputFrames, KeyDownLastsExactlyOneFrame) {
  struct Case {
    const char* what;
    std::function<void(engine::Input&)> before_frame_2, before_frame_3;
    std::vector<std::string> seen;
  };
  const auto C = engine::Key::C;
  const Case cases[] = {
      {"held over frames",
       [&](engine::Input& in) { in.press_key(C); },
       [&](engine::Input& in) { in.press_key(C); },  // auto repeat is no new press
       {"2:down", "2:held", "3:held", "4:held"}},
      {"pressed and let go between frames",
       [&](engine::Input& in) {
         in.press_key(C);
         in.release_key(C);
       },
       {},
       {"2:down"}},
      {"let go after a frame",
       [&](engine::Input& in) { in.press_key(C); },
       [&](engine::Input& in) { in.release_key(C); },
       {"2:down", "2:held"}},
      {"driver tap", [&](engine::Input& in) { in.tap_key(C); }, {}, {"2:down", "2:held"}},
      {"two taps in a row",
       [&](engine::Input& in) { in.tap_key(C); },
       [&](engine::Input& in) { in.tap_key(C); },
       {"2:down", "2:held", "3:down", "3:held"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World w;
    std::vector<std::string> seen;
    w.load_scene_now("Keys", [&](engine::Scene& s) {
      s.create_object("watch").add_component<KeyWatcher>(seen);
    });
    auto& in = w.service<engine::Input>();
    const double dt = 1.0 / 60.0;
    w.frame(dt);
    if (c.before_frame_2) c.before_frame_2(in);
    w.frame(dt);
    if (c.before_frame_3) c.before_frame_3(in);
    w.frame(dt);
    w.frame(dt);
    EXPECT_THAT(seen, ElementsAreArray(c.seen));
  }
}

// Presses a key from its own frame hook, as a main-queue event would arrive mid-frame.
class KeyPresser : public engine::Component {
 protected:
  void on_frame() override {
    if (world().time().frame == 2) world().service<engine::Input>().tap_key(engine::Key::C);
  }
};

TEST_F(InputTest, APressDuringAFrameCountsInThatFrame) {
  world.find("watch")->add_component<KeyPresser>();  // hooks run after the watcher's
  world.create_object("late").add_component<KeyWatcher>(journal);
  frames(3);
  // Only the watcher after the presser sees frame 2; nobody sees frame 3.
  EXPECT_THAT(journal, ElementsAre("2:down", "2:held"));
}

TEST_F(InputTest, KeyboardStickFromWasdAndArrows) {
  using engine::Key;
  const float d = 0.70710678f;
  struct Case {
    std::vector<Key> keys;
    glm::vec2 stick;
  };
  const Case cases[] = {
      {{}, {0, 0}},
      {{Key::W}, {0, 1}},
      {{Key::Down}, {0, -1}},
      {{Key::W, Key::D}, {d, d}},
      {{Key::Left, Key::S}, {-d, -d}},
      {{Key::A, Key::D}, {0, 0}},
      {{Key::W, Key::Up, Key::Right}, {d, d}},
  };
  for (const Case& c : cases) {
    for (Key k : c.keys) input.press_key(k);
    frames(1);
    const glm::vec2 s = input.keyboard_stick();
    EXPECT_NEAR(s.x, c.stick.x, 1e-5f) << c.keys.size();
    EXPECT_NEAR(s.y, c.stick.y, 1e-5f) << c.keys.size();
    input.release_all_keys();
    frames(1);
  }
  input.set_gamepad_stick({3.0f, 4.0f});
  EXPECT_NEAR(input.gamepad_stick().x, 0.6f, 1e-6f);
  EXPECT_NEAR(input.gamepad_stick().y, 0.8f, 1e-6f);
  input.set_gamepad_stick({std::nanf(""), 0.5f});
  EXPECT_EQ(input.gamepad_stick(), glm::vec2(0.0f));
}

TEST(KeyNames, RoundTripAndRejectUnknown) {
  for (int i = 0; i < static_cast<int>(engine::Key::Count); ++i) {
    const auto k = static_cast<engine::Key>(i);
    EXPECT_EQ(engine::key_from_name(engine::key_name(k)), k);
  }
  EXPECT_EQ(engine::key_from_name("f11"), engine::Key::F11);
  EXPECT_EQ(engine::key_from_name("space"), engine::Key::Space);
  EXPECT_EQ(engine::key_from_name("F13"), std::nullopt);
  EXPECT_EQ(engine::key_from_name(""), std::nullopt);
}

}  // namespace
