#include "content/placeholder_scene.h"

#include "engine/scene.h"
#include "engine/ui.h"

namespace content {

void build_placeholder_scene(engine::Scene& scene, const std::string& scene_name) {
  engine::Object& root = scene.create_object(scene_name);
  root.set_layer(5);
  root.add_component<engine::Canvas>();
  engine::Object& title = root.create_child("title");
  title.set_layer(5);
  auto& text = title.add_component<engine::Text>();
  text.text = scene_name;
  text.rect = {0.2f, 0.4f, 0.6f, 0.2f};
  text.size = 0.08f;
}

}  // namespace content
