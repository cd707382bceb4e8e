#pragma once
// The JSON lines of the driver's `query` and `state` commands, one line each, keys in the order
// below.
//
// query: {"name", "path", "tag", "layer", "active" (own flag), "activeInScene", "position"
//   [x, y, z] (world), "rotation" [x, y, z] (world Euler degrees), "widgets": [one record per
//   widget component on the object, in component order: "type" (Canvas, Text, Image, RawPicture,
//   Slider, Button), "enabled", then Text: "text", "opacity"; Image: "picture", "opacity",
//   "fill"; RawPicture: "picture" ("WxH" of its texture, or null), "opacity"; Slider: "value",
//   "min", "max"; Button: "interactable"], and when the object has colliders "colliders": [one
//   record each, in component order: "type" (Box, Sphere, Capsule), "enabled", "trigger",
//   "center" [x, y, z] (world), then in world size (the object's scale applied) Box: "size"
//   [x, y, z]; Sphere: "radius"; Capsule: "radius", "height", "axis" ("x", "y" or "z")]}.
//   Numbers are rounded to 4 decimals.
// state: {"frame", "time" (scaled clock), "timeScale", "scenes" (loaded, in load order),
//   "activeScene" (or null), "settings" {every stored key: value}, "levelState" {its fields, {}
//   when no game code publishes it}, "gameplayCount" (0 when unpublished), "links" (every link
//   opened so far), "notices" (every notice shown so far), "shares" (share screens opened so
//   far)}.

#include <string>

namespace engine {
class Object;
}

namespace app {

class Game;

std::string query_json(const engine::Object& object);
std::string state_json(Game& game);

}  // namespace app
