#include <cmath>
#include <functional>

#include <gmock/gmock.h>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "platform/joystick/cross_platform_input.h"
#include "platform/joystick/joystick.h"
#include "support/world_fixture.h"

namespace {

constexpr float kDiag = 0.70710678f;

// Two characters' sticks over the same spot, the way the house scene has them: only the one of
// the chosen character is active.
class JoystickTest : public testing_support::WorldFixture {
 protected:
  // Centre (0.2, 0.75), 0.2 screen heights tall.
  static constexpr engine::UiRect kArea{0.2f - 0.1f / engine::kUiAspect, 0.65f,
                                        0.2f / engine::kUiAspect, 0.2f};
  static constexpr glm::vec2 kCentre{0.2f, 0.75f};

  platform::Joystick* stick = nullptr;
  platform::Joystick* other = nullptr;
  engine::Image* knob = nullptr;
  engine::UiSystem& ui = world.service<engine::UiSystem>();
  engine::Input& input = world.service<engine::Input>();
  platform::CrossPlatformInput& axes = world.service<platform::CrossPlatformInput>();

  void SetUp() override {
    build([&](engine::Scene& s) {
      auto& canvas = s.create_object("canvas");
      canvas.add_component<engine::Canvas>();
      stick = &make_stick(canvas, "Joystick");
      auto& k = stick->object().create_child("knob");
      knob = &k.add_component<engine::Image>();
      knob->rect = {0, 0, 0.05f, 0.05f};
      stick->handle = knob;
      other = &make_stick(canvas, "Joystick2");
      other->object().set_active(false);
    });
  }

  static platform::Joystick& make_stick(engine::Object& parent, const char* name) {
    auto& o = parent.create_child(name);
    auto& area = o.add_component<engine::Image>();
    area.rect = kArea;
    area.touch_target = true;
    auto& j = o.add_component<platform::Joystick>();
    j.range = 0.1f;
    return j;
  }

  // The screen point `offset` screen heights from the stick's centre (x right, y up).
  static glm::vec2 at(glm::vec2 offset) {
    return {kCentre.x + offset.x / engine::kUiAspect, kCentre.y - offset.y};
  }
  glm::vec2 axes_now() const { return {axes.get_axis("Horizontal"), axes.get_axis("Vertical")}; }
};

#define EXPECT_VEC_NEAR(a, b)           \
  do {                                  \
    const glm::vec2 a_ = (a), b_ = (b); \
    EXPECT_NEAR(a_.x, b_.x, 1e-4f);     \
    EXPECT_NEAR(a_.y, b_.y, 1e-4f);     \
  } while (0)

TEST_F(JoystickTest, InactiveStickGivesZeroWhateverTheSource) {
  struct Source {
    const char* what;
    std::function<void()> push, release;
    glm::vec2 when_active;
  };
  const Source sources[] = {
      {"keyboard",
       [&] { input.press_key(engine::Key::W); },
       [&] { input.release_key(engine::Key::W); },
       {0, 1}},
      {"gamepad",
       [&] {
         input.set_gamepad_stick({-1, 0});
       },
       [&] {
         input.set_gamepad_stick({0, 0});
       },
       {-1, 0}},
      {"own hold", [&] { stick->set_stick(0.5f, 0); }, [&] { stick->set_stick(0, 0); }, {0.5f, 0}},
      {"driver hold", [&] { axes.set_stick(0, -0.5f); }, [&] { axes.set_stick(0, 0); }, {0, -0.5f}},
      {"drag",
       [&] {
         ui.pointer_down(at({0.1f, 0}));
       },
       [&] { ui.cancel_pointers(); },
       {1, 0}},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.what);
    stick->object().set_active(true);
    s.push();
    frames(1);
    EXPECT_VEC_NEAR(axes_now(), s.when_active);

    stick->object().set_active(false);
    s.release();
    s.push();  // pushed again while the stick is off: a drag cannot even land on it
    frames(2);
    EXPECT_EQ(axes_now(), glm::vec2(0.0f));
    EXPECT_EQ(stick->value(), glm::vec2(0.0f));
    s.release();
    frames(1);
  }
  // The disabled component is as silent as the inactive object.
  stick->object().set_active(true);
  stick->set_enabled(false);
  input.press_key(engine::Key::D);
  frames(1);
  EXPECT_EQ(axes_now(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, DragIsNormalizedByRangeAndClampedToTheUnitCircle) {
  struct Case {
    glm::vec2 offset;  // screen heights from the centre, y up
    glm::vec2 value;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}},
      {{0.05f, 0}, {0.5f, 0}},
      {{0, 0.05f}, {0, 0.5f}},  // up on the screen is forward
      {{-0.03f, -0.04f}, {-0.3f, -0.4f}},
      {{0.3f, 0}, {1, 0}},
      {{0.3f, 0.3f}, {kDiag, kDiag}},
      {{-0.6f, 0.8f}, {-0.6f, 0.8f}},
  };
  // The drag starts in the stick's middle, then moves; the value follows the pointer.
  ui.pointer_down(kCentre);
  for (const Case& c : cases) {
    ui.pointer_move(at(c.offset));
    frames(1);
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
    EXPECT_VEC_NEAR(stick->value(), c.value);
    EXPECT_VEC_NEAR(axes_now(), c.value);
  }
  // The knob shows the value: full right is one range from the centre.
  ui.pointer_move(at({0.5f, 0}));
  frames(1);
  EXPECT_NEAR(knob->rect.x + knob->rect.w / 2, kCentre.x + 0.1f / engine::kUiAspect, 1e-5f);
  EXPECT_NEAR(knob->rect.y + knob->rect.h / 2, kCentre.y, 1e-5f);

  // A finger on the stick overrides the keys; let go, the keys are heard again.
  input.press_key(engine::Key::S);
  ui.pointer_move(at({0.1f, 0}));
  frames(1);
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(1, 0));
  EXPECT_FALSE(ui.pointer_up(at({0.1f, 0})));
  frames(1);
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(0, -1));
}

TEST_F(JoystickTest, DragThatStartsElsewhereOrOnAPanelAboveIsNotTheSticks) {
  ui.pointer_down({0.9f, 0.1f});
  ui.pointer_move(at({0.05f, 0}));
  frames(1);
  EXPECT_EQ(axes_now(), glm::vec2(0.0f));
  ui.pointer_up(at({0.05f, 0}));

  // Starting on the knob (a child of the stick) counts as the stick.
  knob->touch_target = true;
  frames(1);  // the knob sits in the middle now
  ui.pointer_down(kCentre);
  ui.pointer_move(at({0, -0.1f}));
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(0, -1));
  ui.cancel_pointers();

  // A pause panel over the stick takes the finger.
  auto& panel = world.create_object("pausePanel");
  panel.add_component<engine::Canvas>().sort_order = 5;
  auto& img = panel.add_component<engine::Image>();
  img.rect = {0, 0, 1, 1};
  img.touch_target = true;
  ui.pointer_down(at({0.05f, 0}));
  EXPECT_EQ(axes_now(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, KeyboardDiagonalIsNormalizedAndTheFurtherPushWins) {
  input.press_key(engine::Key::W);
  input.press_key(engine::Key::D);
  frames(1);
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(kDiag, kDiag));

  // A gamepad pushed less than the keys is not heard; pushed further, it is.
  input.set_gamepad_stick({-0.5f, 0});
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(kDiag, kDiag));
  input.release_all_keys();
  frames(1);
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(-0.5f, 0));
  input.press_key(engine::Key::Up);
  frames(1);
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(0, 1));
}

TEST_F(JoystickTest, DriverHoldStaysUntilChanged) {
  stick->set_stick(0.3f, -1.0f);
  run_for(1.0);
  EXPECT_VEC_NEAR(axes_now(), glm::normalize(glm::vec2(0.3f, -1.0f)));
  stick->set_stick(0, 1);
  run_for(0.5);
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(0, 1));
  stick->set_stick(0, 0);
  frames(1);
  EXPECT_EQ(axes_now(), glm::vec2(0.0f));

  // The world-wide hold follows whichever character's stick is active.
  axes.set_stick(-1, 0);
  run_for(0.5);
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(-1, 0));
  stick->object().set_active(false);
  other->object().set_active(true);
  frames(1);
  EXPECT_EQ(axes.stick_for("Horizontal"), other);
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(-1, 0));
  axes.set_stick(std::nanf(""), 1);
  EXPECT_EQ(axes_now(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, OnlyTheActiveStickPublishesAndAGoneStickLeavesZero) {
  stick->set_stick(1, 0);
  other->set_stick(0, 1);
  frames(1);
  EXPECT_EQ(axes.stick_for("Vertical"), stick);
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(1, 0));
  other->object().set_active(true);  // enabled last: heard
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(0, 1));
  world.destroy(other->object());
  EXPECT_VEC_NEAR(axes_now(), glm::vec2(1, 0));
  frames(1);
  world.destroy(stick->object());
  frames(1);
  EXPECT_EQ(axes.stick_for("Horizontal"), nullptr);
  EXPECT_EQ(axes.get_axis("Horizontal"), 0.0f);
  EXPECT_EQ(axes.get_axis("NoSuchAxis"), 0.0f);
}

TEST_F(JoystickTest, AStickShownBiggerReadsTheFingerByItsDrawnSize) {
  // A layout shows the stick twice as big about its corner: a finger as far out on the drawn
  // stick reads the same deflection, and the area is pressed a finger's size at least.
  auto& p = stick->object().add_component<engine::UiPlacement>();
  p.pivot = {0, 1};
  p.scale = 2;
  const engine::UiTransform t = p.transform();
  const glm::vec2 centre = t.apply(kCentre);
  const glm::vec2 offset = at({0.05f, 0.05f}) - kCentre;
  ui.pointer_down(centre + offset * 2.0f, 1);
  frames(1);
  EXPECT_VEC_NEAR(stick->value(), glm::vec2(0.5f, 0.5f));
  EXPECT_TRUE(engine::UiSystem::is_control(*stick->area()));
  ui.pointer_up(centre, 1);
}

}  // namespace
