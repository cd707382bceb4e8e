#pragma once
// "DriverTest": a small scene for driver scenarios, outside the build list (start it with
// --scene DriverTest). What a script can do in it:
// - Canvas/menu/sayHello: logs "Hello from the driver test", counts presses in menu/count
//   ("Presses: N"), stores the count under "DriverTestPresses" and records the analytics event
//   "DriverTest_Press" with "count" = N;
// - Canvas/menu/locked: a button that is not interactable; Canvas/menu/hidden: an inactive one;
// - Canvas/menu/togglePanel: shows or hides Canvas/panel ("panel/message" reads "Panel is
//   open"), whose panel/close hides it again;
// - Canvas/menu/checkOnline: logs "Online" or "Offline";
// - Canvas/menu/openLink: opens "https://example.com/brindlewick";
// - Canvas/menu/notice: shows the notice "Hello from the driver test" on the Android UI thread;
// - Canvas/menu/loadAd, Canvas/menu/showAd: load and show the rewarded video "DriverTestRewarded";
//   what it reports is logged as "DriverTest ad loaded" (load failed, shown, clicked, closed,
//   paid);
// - Canvas/menu/volume: a slider at 0.25;
// - Canvas/late: shown 2 s of game time after the start ("Two seconds passed" is logged);
// - the behaviour on "DriverTest" logs "DriverTest started, greeting N" when it starts, N being
//   the stored "DriverTestGreeting", and "DriverTest paused" / "DriverTest resumed";
// - Canvas/Joystick: the on-screen stick;
// - "Walker", tagged "Player": walks and turns by the stick's axes like the house character
// (forward at
//   2 m/s, turning 45 degrees a second when pushed at least half way sideways), for `walkto`
//   towards "goal" around the "wall", along the scene's walking graph.

#include "content/nav_graph.h"

namespace engine {
class Scene;
}

namespace content {

void build_driver_test_scene(engine::Scene& scene);
NavGraph driver_test_nav_graph();

}  // namespace content
