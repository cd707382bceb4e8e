#include "content/placeholder_scene.h"

#include <memory>

#include "content/ui_kit.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace content {

namespace {

// The next scene on the road through the front end, or "" for none.
const char* next_scene(const std::string& name) {
  if (name == "MainMenu") return "InAppPurchase";
  if (name == "InAppPurchase") return "CrazyLevelScene";
  if (name == "CrazyLevelScene") return "Loading";
  return "";
}

// The loading screen's stand-in: brings the house in beside it, as the real one will, and then
// gets out of the way. It starts at once and waits only on the load: a restart arrives here
// with the time scale at 0 (pause and failure panels stop time), and the house sets it back.
class PlaceholderLoading : public engine::Component {
 protected:
  void on_start() override { start_routine(load()); }

 private:
  engine::Routine load() {
    auto op = world().load_scene_async("MainScene", engine::LoadMode::Additive);
    co_await engine::wait_for(op);
    object().set_active(false);
  }
};

}  // namespace

void build_placeholder_scene(engine::Scene& scene, const std::string& scene_name) {
  engine::Object& root = ui_canvas(scene, scene_name);
  add_image(root, {0, 0, 1, 1}, {0.98f, 0.93f, 0.82f, 1});
  add_label(root, "title", {0.2f, 0.25f, 0.6f, 0.2f}, scene_name, 0.08f);
  add_label(root, "note", {0.2f, 0.42f, 0.6f, 0.08f}, "This screen is still being built.", 0.04f);

  if (scene_name == "Loading") {
    root.add_component<PlaceholderLoading>();
    return;
  }
  const std::string next = next_scene(scene_name);
  if (next.empty()) return;
  engine::World* world = &scene.world();
  add_button(root, "Continue", {0.38f, 0.6f, 0.24f, 0.12f}, "Continue").add_listener([world, next] {
    world->load_scene_async(next);
  });
}

}  // namespace content
