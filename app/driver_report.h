#pragma once
// The JSON lines of the driver's `query` and `state` commands, one line each, keys in the order
// below.
//
// query: {"name", "path", "tag", "layer", "active" (own flag), "activeInScene", "position"
//   [x, y, z] (world), "rotation" [x, y, z] (world Euler degrees), "widgets": [one record per
//   widget component on the object, in component order: "type" (Canvas, Text, Image, RawPicture,
//   Slider, Button), "enabled", then Text: "text", "opacity"; Image: "picture", "opacity",
//   "fill"; RawPicture: "picture" ("WxH" of its texture, or null), "opacity"; Slider: "value",
//   "min", "max"; Button: "interactable"; and last, for every widget but a Canvas, "rect"
//   [x, y, w, h] (where it is drawn on the 16:9 screen, in fractions of it, y down) and, for a
//   control (a button, or the picture a button is touched through, or the stick's area),
//   "pressable" [x, y, w, h] (where a finger presses it: at least 44 x 44 points)], and when
//   the object has colliders "colliders": [one
//   record each, in component order: "type" (Box, Sphere, Capsule), "enabled", "trigger",
//   "center" [x, y, z] (world), then in world size (the object's scale applied) Box: "size"
//   [x, y, z]; Sphere: "radius"; Capsule: "radius", "height", "axis" ("x", "y" or "z")]}.
//   Numbers are rounded to 4 decimals, rects to 5 (a hundredth of a point on a phone).
// state: {"frame", "time" (scaled clock), "timeScale", "scenes" (loaded, in load order),
//   "activeScene" (or null), "settings" {every stored key: value}, "levelState" {its fields, {}
//   when no game code publishes it}, "gameplayCount" (0 when unpublished), "links" (every link
//   opened so far), "notices" (every notice shown so far), "shares" (share screens opened so
//   far)}.
// controls: {"screen" [w, h] (the game area in points, as the UI scale takes it), "scale",
//   "touch" [w, h] (the least pressable size, in fractions of the screen), "controls": [every
//   control a finger can press now (engine::UiSystem::controls), in draw order: "path", "rect",
//   "pressable" as in query], "covered": [where an advertisement view lies over the game now
//   (the banner, the rectangle), [x, y, w, h] each; a tap there goes to it]}.

#include <string>

namespace engine {
class Object;
class World;
}  // namespace engine

namespace app {

class Game;

std::string query_json(const engine::Object& object);
std::string state_json(Game& game);
std::string controls_json(engine::World& world);

}  // namespace app
