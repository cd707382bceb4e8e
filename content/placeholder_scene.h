#pragma once
// A stand-in for a build-list scene whose real content is not built yet: a canvas with one text
// naming the scene, so the scene flow can be run and seen before the scenes exist.

#include <string>

namespace engine {
class Scene;
}

namespace content {

// Builds a root object named `scene_name` with a Canvas, and a child "title" whose Text is the
// scene's name.
void build_placeholder_scene(engine::Scene& scene, const std::string& scene_name);

}  // namespace content
