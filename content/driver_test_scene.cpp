/*
 * Builds a small playable scene, with a walker, a wall, a goal and a canvas of controls, and the
 * walking graph that matches it. Button listeners look up platform services at the moment of the
 * press and do nothing when the one they need is absent. Small components hold what lasts between
 * events: the press count, the ad subscriptions, the walker's heading and the delayed label. Most
 * results end up in the world's log, where a script can read them.
 */
#include "content/driver_test_scene.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/ui_kit.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/ads/ad_mediation.h"
#include "platform/analytics/analytics.h"
#include "platform/android/android_bridge.h"
#include "platform/joystick/cross_platform_input.h"
#include "platform/joystick/joystick.h"
#include "platform/platform_services.h"

namespace content {

namespace {

constexpr const char* kHello = "Hello from the driver test";
// Loading and showing must name the same unit, so both buttons take it from here.
constexpr const char* kAdUnit = "DriverTestRewarded";

std::shared_ptr<engine::Material> material(const char* name, engine::Color color) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->color = color;
  return m;
}

// Counts presses of sayHello and reports each one the four ways a script can check.
class PressCounter : public engine::Component {
 public:
  engine::Ref<engine::Text> counter;
  // The count goes up first, so every report carries the same number: the third press gives
  // "Presses: 3", a stored 3 and an event with count 3. It starts from 0 with each new component
  // and is not read back from the settings, so the first press after a restart stores 1.
  void press() {
    ++presses_;
    log(kHello);
    if (engine::Text* t = counter.get()) t->text = "Presses: " + std::to_string(presses_);
    world().settings().set_int("DriverTestPresses", presses_);
    // Analytics comes last and is optional: without the services or their analytics, the log,
    // label and setting are still updated.
    if (auto* services = world().find_service<platform::PlatformServices>();
        services && services->analytics)
      services->analytics->record_event("DriverTest_Press", "count", presses_);
  }

 private:
  int presses_ = 0;
};

class DriverTestBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Object> late;

 protected:
  // The greeting is read once, here, so it has to be stored before the scene starts; a missing one
  // logs as 0.
  void on_start() override {
    log("DriverTest started, greeting " +
        std::to_string(world().settings().get_int("DriverTestGreeting", 0)));
    start_routine(show_late(), "show_late");
  }
  void on_app_pause(bool paused) override {
    log(paused ? "DriverTest paused" : "DriverTest resumed");
  }

 private:
  engine::Routine show_late() {
    co_await engine::wait_seconds(2);
    // The label is resolved after the wait, so one destroyed in the meantime is skipped, while the
    // log line is written either way.
    if (engine::Object* o = late.get()) o->set_active(true);
    log("Two seconds passed");
  }
};

// Null covers both a world without platform services and services without ads, so callers need a
// single check.
platform::AdMediation* ads_of(engine::World& world) {
  auto* services = world.find_service<platform::PlatformServices>();
  return services ? services->ads : nullptr;
}

// Logs what the rewarded unit of loadAd and showAd reports.
class AdProbe : public engine::Component {
 protected:
  // Without ads it leaves ads_ null and the list empty, and on_destroy then has nothing to undo.
  // Subscriptions go by format, not by unit, so events of any rewarded unit are logged.
  void on_created() override {
    ads_ = ads_of(world());
    if (!ads_) return;
    using platform::AdEvent;
    const std::pair<AdEvent, std::string> events[] = {
        {AdEvent::Loaded, "loaded"},   {AdEvent::LoadFailed, "load failed"},
        {AdEvent::Displayed, "shown"}, {AdEvent::Clicked, "clicked"},
        {AdEvent::Hidden, "closed"},   {AdEvent::RewardReceived, "paid"},
    };
    for (const auto& [event, what] : events) {
      // The callback copies its text, because the events array ends with this method, and captures
      // the log instead of the probe.
      subscriptions_.push_back(
          ads_->subscribe(platform::AdFormat::Rewarded, event,
                          [&log = world().log(), what = what](const platform::AdNotification&) {
                            log.write("DriverTest ad " + what);
                          }));
    }
  }
  // The stored pointer is compared with a fresh lookup before it is used: if the service is gone
  // or another has taken its place, calling through it with these ids would be wrong, so the ids
  // are simply dropped.
  void on_destroy() override {
    // The network may be gone already when the whole game shuts down.
    if (ads_ && ads_ == ads_of(world()))
      for (auto id : subscriptions_) ads_->unsubscribe(id);
  }

 private:
  platform::AdMediation* ads_ = nullptr;
  std::vector<platform::AdMediation::SubscriptionId> subscriptions_;
};

// Walk-and-turn on the stick, as the house character moves, without its physics and animation.
class Walker : public engine::Component {
 public:
  float speed = 2.0f;          // metres a second at full forward
  float turn_degrees = 45.0f;  // a second, pushed at least half way sideways

 protected:
  // Sideways input is a switch, forward input is proportional: at 45 degrees a second, a 0.1 s
  // frame adds 4.5 degrees whether the stick is at 0.6 or 1.0, while stick.y 0.5 at speed 2 moves
  // 0.1 m. A negative stick.y walks backwards.
  void on_frame() override {
    const auto& axes = world().service<platform::CrossPlatformInput>();
    const glm::vec2 stick(axes.get_axis("Horizontal"), axes.get_axis("Vertical"));
    const float t = world().time().delta_time();
    if (stick.x > 0.5f) {
      yaw_ += turn_degrees * t;
    } else if (stick.x <= -0.5f) {
      yaw_ -= turn_degrees * t;
    }
    engine::Object& o = object();
    // The heading is written before forward() is read, so the step follows this frame's turn.
    // Every frame overwrites the rotation from yaw_, so a rotation set from elsewhere does not
    // last.
    o.set_euler_angles({0.0f, yaw_, 0.0f});
    o.set_position(o.position() + o.forward() * (stick.y * speed * t));
  }

 private:
  float yaw_ = 0;
};

}  // namespace

void build_driver_test_scene(engine::Scene& scene) {
  engine::Object& camera = scene.create_object("Main Camera");
  camera.set_position({0.0f, 9.0f, -6.0f});
  camera.look_at({1.5f, 0.0f, 3.0f});
  camera.add_component<engine::Camera>();
  engine::Object& sun = scene.create_object("Sun");
  sun.set_euler_angles({50.0f, 30.0f, 0.0f});
  sun.add_component<engine::Light>();

  engine::Object& ground = scene.create_object("Ground");
  auto& ground_mesh = ground.add_component<engine::MeshRenderer>();
  ground_mesh.shape = engine::Shape::Plane;
  ground_mesh.size = {12.0f, 1.0f, 12.0f};
  ground_mesh.offset = {1.5f, 0.0f, 3.0f};
  ground_mesh.material = material("grass", {0.55f, 0.75f, 0.40f, 1});

  engine::Object& wall = scene.create_object("wall");
  // At half its height the wall stands on the ground. It covers z 1 to 5 around x 2, and
  // driver_test_nav_graph relies on that.
  wall.set_position({2.0f, 0.5f, 3.0f});
  auto& wall_mesh = wall.add_component<engine::MeshRenderer>();
  wall_mesh.size = {0.3f, 1.0f, 4.0f};
  wall_mesh.material = material("brick", {0.75f, 0.45f, 0.35f, 1});

  engine::Object& goal = scene.create_object("goal");
  goal.set_position({4.0f, 0.0f, 5.0f});
  auto& goal_mesh = goal.add_component<engine::MeshRenderer>();
  goal_mesh.shape = engine::Shape::Cylinder;
  goal_mesh.size = {0.6f, 0.1f, 0.6f};
  goal_mesh.material = material("marker", {1.0f, 0.85f, 0.2f, 1});

  engine::Object& walker = scene.create_object("Walker");
  walker.set_tag("Player");
  walker.set_layer(10);
  auto& body = walker.add_component<engine::MeshRenderer>();
  body.shape = engine::Shape::Capsule;
  body.size = {0.5f, 1.6f, 0.5f};
  // Half the body's height, so the object's own position is at the feet, at y 0 like the points of
  // the walking graph.
  body.offset = {0.0f, 0.8f, 0.0f};
  body.material = material("shirt", {0.30f, 0.50f, 0.85f, 1});
  walker.add_component<Walker>();

  engine::Object& canvas = ui_canvas(scene, "Canvas");

  engine::Object& menu = ui_object(canvas, "menu");
  auto& menu_panel = menu.add_component<engine::Image>();
  menu_panel.rect = {0.02f, 0.04f, 0.30f, 0.92f};
  menu_panel.color = {1.0f, 0.97f, 0.90f, 0.9f};
  menu_panel.corner_radius = 0.03f;
  add_text(ui_object(menu, "title"), "Driver test", {0.04f, 0.06f, 0.26f, 0.08f});
  engine::Text& count =
      add_text(ui_object(menu, "count"), "Presses: 0", {0.04f, 0.14f, 0.26f, 0.06f});

  auto& counter = menu.add_component<PressCounter>();
  counter.counter = engine::Ref<engine::Text>(count);
  add_button(menu, "sayHello", {0.04f, 0.22f, 0.26f, 0.08f}, "Say hello")
      .add_listener([c = engine::Ref<PressCounter>(counter)] {
        if (PressCounter* p = c.get()) p->press();
      });
  add_button(menu, "locked", {0.04f, 0.32f, 0.26f, 0.08f}, "Locked").interactable = false;
  engine::Button& hidden = add_button(menu, "hidden", {0.04f, 0.42f, 0.26f, 0.08f}, "Hidden");
  // The listener is there although the button starts inactive, so a press that did get through
  // would show in the log.
  hidden.add_listener([&world = scene.world()] { world.log().write("hidden pressed"); });
  hidden.object().set_active(false);

  engine::Object& panel = ui_object(canvas, "panel");
  auto& panel_image = panel.add_component<engine::Image>();
  panel_image.rect = {0.40f, 0.30f, 0.40f, 0.40f};
  panel_image.touch_target = true;
  panel_image.corner_radius = 0.03f;
  add_text(ui_object(panel, "message"), "Panel is open", {0.42f, 0.34f, 0.36f, 0.10f});
  // Both close and togglePanel hold a copy of this reference, so neither touches the panel once it
  // is destroyed.
  const engine::Ref<engine::Object> panel_ref(panel);
  add_button(panel, "close", {0.50f, 0.56f, 0.20f, 0.08f}, "Close").add_listener([panel_ref] {
    if (engine::Object* p = panel_ref.get()) p->set_active(false);
  });
  panel.set_active(false);

  add_button(menu, "togglePanel", {0.04f, 0.52f, 0.26f, 0.08f}, "Panel").add_listener([panel_ref] {
    // Reads the panel's current state on each press instead of keeping a flag, so the toggle stays
    // right after close has hidden the panel.
    if (engine::Object* p = panel_ref.get()) p->set_active(!p->active_self());
  });
  add_button(menu, "checkOnline", {0.04f, 0.62f, 0.12f, 0.08f}, "Online?")
      .add_listener([&world = scene.world()] {
        // Every kind of connection other than NotReachable counts as online.
        const bool online = world.app().reachability() != engine::Reachability::NotReachable;
        world.log().write(online ? "Online" : "Offline");
      });
  add_button(menu, "openLink", {0.18f, 0.62f, 0.12f, 0.08f}, "Link")
      .add_listener(
          [&world = scene.world()] { world.app().open_link("https://example.com/brindlewick"); });
  add_button(menu, "notice", {0.04f, 0.72f, 0.08f, 0.08f}, "Notice")
      .add_listener([&world = scene.world()] {
        auto* services = world.find_service<platform::PlatformServices>();
        platform::AndroidBridge* bridge = services ? services->android : nullptr;
        if (!bridge) return;
        // The inner lambda carries the raw bridge pointer, so the bridge must live until the UI
        // thread has run it.
        bridge->run_on_ui_thread([bridge] { bridge->show_toast(kHello); });
      });
  // Added while the scene is built, so its subscriptions are in place before a press on loadAd can
  // bring the first event.
  menu.add_component<AdProbe>();
  add_button(menu, "loadAd", {0.13f, 0.72f, 0.08f, 0.08f}, "Load ad")
      .add_listener([&world = scene.world()] {
        if (platform::AdMediation* ads = ads_of(world)) ads->load_rewarded(kAdUnit);
      });
  add_button(menu, "showAd", {0.22f, 0.72f, 0.08f, 0.08f}, "Show ad")
      .add_listener([&world = scene.world()] {
        // Shows without asking whether a video has loaded; the outcome is seen through the events
        // AdProbe logs.
        if (platform::AdMediation* ads = ads_of(world)) ads->show_rewarded(kAdUnit);
      });
  auto& volume = ui_object(menu, "volume").add_component<engine::Slider>();
  volume.rect = {0.04f, 0.84f, 0.26f, 0.05f};
  volume.value = 0.25f;

  engine::Object& joystick = ui_object(canvas, "Joystick");
  auto& stick_area = joystick.add_component<engine::Image>();
  stick_area.rect = {0.80f, 0.62f, 0.16f, 0.30f};
  stick_area.color = {1.0f, 1.0f, 1.0f, 0.35f};
  stick_area.touch_target = true;
  stick_area.corner_radius = 0.15f;
  joystick.add_component<platform::Joystick>();

  engine::Object& late = ui_object(canvas, "late");
  add_text(late, "Two seconds passed", {0.40f, 0.05f, 0.40f, 0.08f});
  // Starts hidden; show_late in DriverTestBehaviour activates it through the reference set below.
  late.set_active(false);

  engine::Object& driver = scene.create_object("DriverTest");
  driver.add_component<DriverTestBehaviour>().late = engine::Ref<engine::Object>(late);
}

// The points are fixed numbers that mirror the scene, so moving the wall or the goal means
// changing them too. A straight line from start to near_goal would cross x 2 at z 2.1, inside the
// wall; the route passes at z 0 instead and ends 0.8 m short of the goal's centre at z 5.
NavGraph driver_test_nav_graph() {
  // Around the wall's near end: start, past the wall's end, then across to the goal.
  NavGraph g;
  const int start = g.add_point({0.0f, 0.0f, 0.0f});
  const int past = g.add_point({2.0f, 0.0f, 0.0f});
  const int side = g.add_point({3.2f, 0.0f, 1.0f});
  const int near_goal = g.add_point({4.0f, 0.0f, 4.2f});
  g.connect(start, past);
  g.connect(past, side);
  g.connect(side, near_goal);
  return g;
}

}  // namespace content
