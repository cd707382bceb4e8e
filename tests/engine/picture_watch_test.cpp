#include "engine/picture_watch.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/render_pose.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "support/world_fixture.h"

namespace {

using Seen = engine::PictureWatch::Seen;

// A small shown scene: a camera, a mesh with a shared material, a text on a canvas, a pose on a
// hidden object, and an object with nothing drawn on it.
class PictureWatchTest : public testing_support::WorldFixture {
 protected:
  engine::Object* camera = nullptr;
  engine::Object* box = nullptr;
  engine::Object* empty = nullptr;
  engine::Object* hidden = nullptr;
  engine::Text* label = nullptr;
  engine::Text* hidden_label = nullptr;
  std::shared_ptr<engine::Material> paint = std::make_shared<engine::Material>();

  void SetUp() override {
    build([&](engine::Scene& s) {
      camera = &s.create_object("camera");
      camera->add_component<engine::Camera>();
      box = &s.create_object("box");
      box->add_component<engine::MeshRenderer>().material = paint;
      empty = &s.create_object("empty");
      auto& canvas = s.create_object("canvas");
      canvas.add_component<engine::Canvas>();
      label = &canvas.create_child("label").add_component<engine::Text>();
      label->text = "1:30";
      label->object().add_component<engine::UiPlacement>();
      hidden = &s.create_object("hidden");
      hidden->set_active(false);
      hidden_label = &hidden->add_component<engine::Text>();
      hidden->add_component<engine::RenderPose>();
    });
    world.set_time_scale(0);  // the game stands still
    frames(1);
    draw();
  }

  engine::PictureWatch& watch() { return world.picture(); }
  // A window's pass: look, and draw what changed (what only moved is for the window to judge).
  Seen pass() {
    frames(1);
    const Seen seen = watch().check();
    if (seen == Seen::Changed) watch().drawn();
    return seen;
  }
  void draw() {
    // The picture right after a change is drawn twice: the second time it is compared.
    for (int i = 0; i < 2; ++i) {
      watch().check();
      watch().drawn();
    }
  }
};

TEST_F(PictureWatchTest, AStandingStillWorldIsTheSamePicture) {
  for (int i = 0; i < 30; ++i) EXPECT_EQ(pass(), Seen::Same) << "pass " << i;
}

// What changes the picture, and what only looks like it might: one change each, then the
// picture it leaves is drawn again once (its first drawing was never compared) and then stands.
TEST_F(PictureWatchTest, EachKindOfChangeIsSeenOnceAndNothingElseIs) {
  struct Case {
    const char* what;
    std::function<void()> change;
    Seen expected;
  };
  const Case cases[] = {
      {"a new text", [&] { label->text = "1:29"; }, Seen::Changed},
      {"the same text written again", [&] { label->text = std::string(label->text); }, Seen::Same},
      {"a widget moved", [&] { label->rect.x += 0.01f; }, Seen::Changed},
      {"a widget shown bigger (laid out for a phone)",
       [&] { label->object().get_component<engine::UiPlacement>()->scale = 1.2f; }, Seen::Changed},
      {"a shared material repainted", [&] { paint->color.r = 0.2f; }, Seen::Changed},
      {"a mesh grown", [&] { box->get_component<engine::MeshRenderer>()->size.y = 2; },
       Seen::Changed},
      {"the camera's lens", [&] { camera->get_component<engine::Camera>()->fov_degrees = 40; },
       Seen::Changed},
      {"a mesh moved",
       [&] {
         box->set_local_position({1, 0, 0});
       },
       Seen::Moved},
      {"a mesh put where it is", [&] { box->set_local_position(box->local_position()); },
       Seen::Same},
      {"an object with nothing drawn turned",
       [&] {
         empty->set_local_euler({0, 30, 0});
       },
       Seen::Moved},
      {"a mesh switched off", [&] { box->set_active(false); }, Seen::Changed},
      {"a hidden widget's text", [&] { hidden_label->text = "unseen"; }, Seen::Same},
      {"the time scale", [&] { world.set_time_scale(0.5); }, Seen::Changed},
      {"a key pressed", [&] { world.service<engine::Input>().press_key(engine::Key::C); },
       Seen::Changed},
      {"a pointer down",
       [&] {
         world.service<engine::UiSystem>().pointer_down({0.5f, 0.5f});
       },
       Seen::Changed},
  };
  for (const Case& c : cases) {
    world.set_time_scale(0);
    draw();
    c.change();
    EXPECT_EQ(pass(), c.expected) << c.what;
    if (c.expected == Seen::Moved) watch().moves_seen();
    if (c.expected == Seen::Changed) {
      EXPECT_EQ(pass(), Seen::Changed) << c.what << ", drawn again";
    }
    EXPECT_EQ(pass(), Seen::Same) << c.what << ", then still";
  }
}

// A pose moves whenever game time passes: shown, a frame with time in it changes the picture;
// at time scale 0, or hidden, it does not.
TEST_F(PictureWatchTest, APoseChangesThePictureWhileGameTimePasses) {
  EXPECT_EQ(pass(), Seen::Same);
  world.set_time_scale(1);
  EXPECT_EQ(pass(), Seen::Changed);  // the time scale itself
  EXPECT_EQ(pass(), Seen::Changed);  // drawn again
  EXPECT_EQ(pass(), Seen::Same) << "a hidden pose";
  hidden->set_active(true);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pass(), Seen::Changed) << "pass " << i;
  world.set_time_scale(0);
  pass();
  pass();
  EXPECT_EQ(pass(), Seen::Same);
}

// A check with nothing drawn after it still compares with the picture last drawn: a change
// waits until a draw shows it.
TEST_F(PictureWatchTest, AChangeNotYetDrawnStaysAChange) {
  label->text = "later";
  for (int i = 0; i < 3; ++i) {
    frames(1);
    EXPECT_EQ(watch().check(), Seen::Changed) << "look " << i;
  }
}

}  // namespace
