#pragma once
// The house seen from outside, for the front end's screens: the grounds, the rooms and the yard
// as the house scene builds them, with a sun and a camera that drifts slowly round the house
// from the street side. Nothing of the story, the characters or their controls is in it.

#include <string>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace content::house {

// A root `name` of `scene` holding the whole view, active.
engine::Object& build_house_backdrop(engine::Scene& scene, const std::string& name);

}  // namespace content::house
