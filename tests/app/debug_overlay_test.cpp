// The debug view as a player sees it: the trigger volumes outlined where they stand on screen,
// each level zone joined to what it acts on and labelled with what sets it off, and F3 to show
// and hide it.

#include "app/debug_overlay.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "app/scene_view.h"
#include "engine/collider.h"
#include "engine/debug_view.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/rigid_body.h"
#include "player/pick_item.h"
#include "story/objectonoff.h"
#include "support/world_fixture.h"

namespace {

bool same(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class DebugOverlayTest : public testing_support::WorldFixture {
 protected:
  const app::Viewport viewport = app::Viewport::fit(1280, 720);
  engine::Object* door = nullptr;
  engine::Object* visitor = nullptr;

  // A camera 10 m back looking at a switch zone at the origin that wakes a door 4 m to its
  // right; a ball-shaped trigger to the left; a visitor with a body, far away.
  void build_scene() {
    build([&](engine::Scene& s) {
      engine::Object& cam = s.create_object("cam");
      cam.set_position({0, 0, -10});
      cam.add_component<engine::Camera>();
      engine::Object& zone = s.create_object("Zone");
      zone.add_component<engine::BoxCollider>(glm::vec3(2, 2, 2)).set_trigger(true);
      door = &s.create_object("Door");
      door->set_position({4, 0, 0});
      door->set_active(false);
      zone.add_component<objectonoff>().objecton = {door};
      engine::Object& ball = s.create_object("Ball");
      ball.set_position({-4, 0, 0});
      ball.add_component<engine::SphereCollider>(1.0f).set_trigger(true);
      visitor = &s.create_object("Visitor");
      visitor->set_position({0, 0, 40});
      visitor->add_component<engine::SphereCollider>(0.3f);
      visitor->add_component<engine::RigidBody>().set_use_gravity(false);
    });
    frames(2);
  }

  app::DebugOverlay overlay() {
    app::SceneView view;
    app::gather_scene(world, app::Viewport::kAspect, 0, view);
    EXPECT_TRUE(view.has_camera);
    app::DebugOverlay out;
    app::build_debug_overlay(world, view.camera, viewport, out);
    return out;
  }
  glm::vec2 centre() const {
    return {viewport.x + viewport.width * 0.5f, viewport.y + viewport.height * 0.5f};
  }
};

TEST_F(DebugOverlayTest, OutlinesEachVolumeAndJoinsEachZoneToWhatItActsOn) {
  build_scene();
  const app::DebugOverlay o = overlay();
  EXPECT_EQ(o.volumes, 2);
  EXPECT_EQ(o.links, 1);
  // The switch zone's label sits where the zone is: in the middle, where the camera looks.
  ASSERT_EQ(o.labels.size(), 1u);
  EXPECT_EQ(o.labels[0].text, "Zone: switch: tag Player");
  EXPECT_NEAR(o.labels[0].at.x, centre().x, 1.0f);
  EXPECT_NEAR(o.labels[0].at.y, centre().y, 1.0f);

  // The box's outline surrounds the middle; the ball's rings lie left of it; the link runs from
  // the zone's centre to the door, on the right, switched off as it is, and a small cross marks
  // the door.
  float box_left = 1e9f, box_right = -1e9f, rings_right = -1e9f;
  std::vector<app::OverlayLine> links;
  for (const app::OverlayLine& l : o.lines) {
    const float lo = std::min(l.a.x, l.b.x), hi = std::max(l.a.x, l.b.x);
    if (same(l.color, app::kLinkColor)) {
      links.push_back(l);
    } else if (hi < centre().x - 100) {
      rings_right = std::max(rings_right, hi);
    } else {
      box_left = std::min(box_left, lo);
      box_right = std::max(box_right, hi);
    }
  }
  ASSERT_EQ(links.size(), 4u);
  const app::OverlayLine& link = links[0];
  EXPECT_NEAR(link.a.x, centre().x, 1.0f);
  EXPECT_GT(link.b.x, centre().x + 100);
  EXPECT_NEAR(link.b.y, centre().y, 1.0f);
  for (std::size_t i = 1; i < links.size(); ++i) {
    const glm::vec2 middle = 0.5f * (links[i].a + links[i].b);
    EXPECT_LT(glm::distance(middle, link.b), 1.0f);
    EXPECT_LT(glm::distance(links[i].a, links[i].b), 30.0f);
  }
  EXPECT_LT(box_left, centre().x - 30);
  EXPECT_GT(box_right, centre().x + 30);
  EXPECT_GT(rings_right, 0);
  EXPECT_LT(rings_right, box_left);
}

// An item zone's target is its first child: where the carried item goes down.
TEST_F(DebugOverlayTest, APutDownZoneIsJoinedToWhereTheItemGoesDown) {
  build([&](engine::Scene& s) {
    engine::Object& cam = s.create_object("cam");
    cam.set_position({0, 0, -10});
    cam.add_component<engine::Camera>();
    engine::Object& zone = s.create_object("Shelf");
    zone.add_component<engine::BoxCollider>(glm::vec3(2, 2, 2)).set_trigger(true);
    zone.create_child("Spot").set_position({-3, 0, 0});
    zone.add_component<pickItem>().placeItem = true;
  });
  frames(2);
  const app::DebugOverlay o = overlay();
  EXPECT_EQ(o.links, 1);
  ASSERT_EQ(o.labels.size(), 1u);
  EXPECT_EQ(o.labels[0].text, "Shelf: put down: tag Player");
  bool left = false;
  for (const app::OverlayLine& l : o.lines)
    if (same(l.color, app::kLinkColor) && l.b.x < centre().x - 100) left = true;
  EXPECT_TRUE(left) << "a line runs to the spot on the left";
}

TEST_F(DebugOverlayTest, AVolumeWithSomethingInsideChangesColour) {
  build_scene();
  auto zone_colours = [&] {
    std::vector<engine::Color> out;
    for (const app::OverlayLine& l : overlay().lines)
      if (!same(l.color, app::kLinkColor) && std::abs(l.a.x - centre().x) < 120)
        out.push_back(l.color);
    return out;
  };
  for (const engine::Color& c : zone_colours()) EXPECT_TRUE(same(c, app::kVolumeColor));
  visitor->set_position({0, 0, 0});
  frames(2);
  const auto colours = zone_colours();
  ASSERT_EQ(colours.size(), 12u);
  for (const engine::Color& c : colours) EXPECT_TRUE(same(c, app::kOccupiedColor));
}

TEST_F(DebugOverlayTest, WhatIsBehindTheCameraIsCutAtItsNearPlane) {
  build_scene();
  engine::Object* cam = world.find("cam");
  // Standing in the zone: only what is in front is drawn, and every line ends on the screen's
  // side of the camera.
  cam->set_position({0, 0, 0});
  app::DebugOverlay inside = overlay();
  EXPECT_FALSE(inside.lines.empty());
  for (const app::OverlayLine& l : inside.lines)
    for (glm::vec2 p : {l.a, l.b}) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  // Past everything, looking away: nothing at all, not even mirrored.
  cam->set_position({0, 0, 5});
  const app::DebugOverlay past = overlay();
  EXPECT_TRUE(past.lines.empty());
  EXPECT_TRUE(past.labels.empty());
}

TEST_F(DebugOverlayTest, F3ShowsAndHidesIt) {
  build_scene();
  auto& view = world.service<engine::DebugView>();
  EXPECT_FALSE(view.shown());
  auto& input = world.service<engine::Input>();
  for (bool expected : {true, true, false}) {
    if (expected != view.shown()) input.tap_key(engine::Key::F3);
    frames(1);
    EXPECT_EQ(view.shown(), expected);
  }
  // Held down, it flips once.
  input.press_key(engine::Key::F3);
  frames(5);
  input.release_key(engine::Key::F3);
  frames(1);
  EXPECT_TRUE(view.shown());
}

}  // namespace
