#pragma once
// The one solver of every level: plays a level's route (content/level_route.h) step by step, each
// step through the autoplayer's inputs only (the stick, taps on buttons that show). A full-screen
// advertisement that covers the game is closed with its close button, as a player would.

#include <memory>

#include "app/autoplayer.h"
#include "content/level_route.h"

namespace app {

struct RouteLimits {
  // Frame seconds a Tap or WaitFor step may wait when the route gives it no time of its own.
  double wait_seconds = 30;
  // A pushed object that comes no half metre closer to where it goes in this much game time:
  // stuck.
  double push_stuck_seconds = 20;
  // Metres on the floor between the pushed object and its goal that count as there.
  float push_arrive_radius = 1.0f;
  // How far behind the pushed object the character lines up before walking into it.
  float push_stand_off = 1.0f;
};

// Runs `route` to its last step: Done when every step has held, Failed at the first step that
// cannot (with the step in `why`) or as soon as one of the route's lost_when objects is active.
// A pushed object is walked into along the line from its goal through it, straight, so a route
// first walks the character near it.
// Walks the character into `volume` as a route's WalkInto step does: done once it has arrived or
// the volume is gone or switched off, whatever became of the character.
std::unique_ptr<PlayTask> walk_into(Autoplayer& player, engine::Object& volume);

std::unique_ptr<PlayTask> play_route(Autoplayer& player, content::LevelRoute route,
                                     RouteLimits limits = {});

}  // namespace app
