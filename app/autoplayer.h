#pragma once
// The autoplay player: plays only through the player's own inputs (the stick, taps on buttons
// that are showing, keys). It reads what a player sees (where the character and the things
// around it are, which buttons show) and never moves objects, calls game code or reads hidden
// state to win.
//
// Work that spans many frames is a PlayTask: whoever runs the frames (the driver's `walkto` and
// `solve`, the --autoplay run) calls step() once before every frame until it is done.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/object_lookup.h"
#include "engine/input.h"
#include "engine/ref.h"

namespace engine {
class Button;
class Object;
class World;
}  // namespace engine

namespace app {

class PlayTask {
 public:
  enum class State { Running, Done, Failed };
  virtual ~PlayTask() = default;
  // Sets this frame's inputs, or reports the end: Done, or Failed with `why`.
  virtual State step(std::string& why) = 0;
};

// How the walker steers: it turns on the spot while the next waypoint is far off to one side,
// turns while walking when it is a little off, and walks straight when facing it.
struct Steering {
  float arrive_radius = 0.9f;    // metres from the target on the floor: arrived
  float waypoint_radius = 0.6f;  // metres from a waypoint: on to the next one
  float turn_on_spot_degrees = 30.0f;
  float walk_straight_degrees = 6.0f;
  // No half metre of progress towards the waypoint in this much game time: stuck.
  double stuck_seconds = 10.0;
};

class Autoplayer {
 public:
  explicit Autoplayer(engine::World& world);

  // ---- The player's inputs.
  // Holds whichever on-screen stick is active at `stick` until changed; (0, 0) lets go.
  void set_stick(glm::vec2 stick);
  glm::vec2 stick() const { return stick_; }
  // Key down in the next frame.
  void tap_key(engine::Key key);
  // A tap on `button`, delivered in the input step of the next frame. Refused, with `why`, when a
  // player could not tap it now: not active in the scene, not showing, not interactable, or
  // under the banner or rectangle advertisement (a finger there clicks the advertisement).
  bool tap(engine::Button& button, std::string& why);
  // The same for the button of the object the driver finds by `name` (app/object_lookup.h).
  bool tap(const std::string& name, std::string& why);
  // Whether tap(name) would be taken now; taps nothing.
  bool can_tap(const std::string& name) const;

  // ---- What a player sees.
  // The character the player steers: the first active object tagged "Player", kept while it
  // stays active and tagged.
  engine::Object* player() const;
  // The object the driver finds by `name` (app/object_lookup.h), looked up as a player looks: the
  // same name asked every frame costs a walk of the world only after objects were made or moved.
  engine::Object* find(const std::string& name) const;
  // Whether that object is active in its scene.
  bool shows(const std::string& name) const;
  // The text the label of that object shows; empty when there is none.
  std::string text_of(const std::string& name) const;
  // A full-screen advertisement covers the game: none, one that closes at once, or a rewarded
  // video still counting down to its reward (its countdown shows on it).
  enum class Cover { None, Closable, Counting };
  Cover covered() const;
  // Its close button. False when none shows.
  bool close_cover();

  // ---- Tasks.
  // Walks the character to `target` along the walking graph of the character's scene (straight
  // there when the scene has none). Done within Steering::arrive_radius of it; Failed when there
  // is no character, the target is gone, or the character makes no progress. When the character
  // is moved on by something else (a crossing that carries it over), the walk plans again from
  // where it is. Lets go of the stick when it ends.
  std::unique_ptr<PlayTask> walk_to(engine::Object& target, Steering steering = {});

  // ---- Levels. Each level's route comes from the content (content::LevelRoutes); one solver
  // (route_solver.h) plays any of them.
  // The levels whose route plays them to the end, in order.
  std::vector<int> solvable_levels() const;
  // The level the game shows as being played (its HUD's level), 0 before one is set up.
  int current_level() const;
  // A task that plays the current level along its route. It looks after the scene's first
  // frame, so a level being set up counts; it fails with "no route for this level" when that
  // level has none. Never null; `why` is unused.
  std::unique_ptr<PlayTask> solve(std::string& why);
  // The same for level `level`.
  std::unique_ptr<PlayTask> solve_level(int level, std::string& why);

  engine::World& world() const { return *world_; }

 private:
  bool refused(engine::Button& button, std::string& why) const;

  engine::World* world_;
  glm::vec2 stick_{0.0f};
  mutable engine::Ref<engine::Object> player_;
  mutable std::map<std::string, NamedLookup> lookups_;
};

// Signed angle in degrees from the floor heading of `forward` to the direction `to`, positive
// to the right (x right, z forward), in -180..180. 0 when either has no floor component.
float heading_error_degrees(glm::vec3 forward, glm::vec3 to);

// The stick for a heading error, by `steering`: (±1, 0) to turn on the spot, (±1, 1) to turn
// while walking, (0, 1) to walk straight.
glm::vec2 steer(float error_degrees, const Steering& steering);

}  // namespace app
