/*
 * Lays out one canvas with a full-screen background, two labels and two buttons, and gives each
 * button a listener that asks the world for another scene.
 */
#include "content/placeholder_scene.h"

#include "content/pictures.h"
#include "content/ui_kit.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace content {

void build_placeholder_scene(engine::Scene& scene, const std::string& scene_name) {
  using namespace ui_color;
  engine::Object& root = ui_canvas(scene, scene_name);
  add_image(root, {0, 0, 1, 1}, {0.98f, 0.93f, 0.82f, 1});
  add_label(root, "title", {0.2f, 0.25f, 0.6f, 0.2f}, scene_name, 0.08f);
  add_label(root, "note", {0.2f, 0.42f, 0.6f, 0.08f}, "This screen is still being built.", 0.04f);

  // The listeners run after this function has returned, so they copy a pointer to the world and
  // hold nothing of the scene or its widgets.
  engine::World* world = &scene.world();
  add_button(root, "Continue", {0.38f, 0.6f, 0.24f, 0.12f}, "Continue", kGo, "arrow_right")
      .add_listener([world] { world->load_scene("CrazyLevelScene"); });
  add_button(root, "MainMenu", {0.04f, 0.86f, 0.16f, 0.1f}, "Menu", kCool, kHomeIcon)
      .add_listener([world] { world->load_scene_async(0); });
}

}  // namespace content
