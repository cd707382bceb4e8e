#include "content/placeholder_scene.h"

#include <memory>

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

engine::Object& ui_child(engine::Object& parent, const char* name) {
  engine::Object& o = parent.create_child(name);
  o.set_layer(5);
  return o;
}

}  // namespace

void build_placeholder_scene(engine::Scene& scene, const std::string& scene_name) {
  engine::Object& root = scene.create_object(scene_name);
  root.set_layer(5);
  root.add_component<engine::Canvas>();

  auto& backdrop = root.add_component<engine::Image>();
  backdrop.rect = {0, 0, 1, 1};
  backdrop.color = {0.98f, 0.93f, 0.82f, 1};

  auto& text = ui_child(root, "title").add_component<engine::Text>();
  text.text = scene_name;
  text.rect = {0.2f, 0.25f, 0.6f, 0.2f};
  text.size = 0.08f;
  text.color = {0.35f, 0.2f, 0.1f, 1};

  auto& note = ui_child(root, "note").add_component<engine::Text>();
  note.text = "This screen is still being built.";
  note.rect = {0.2f, 0.42f, 0.6f, 0.08f};
  note.size = 0.04f;
  note.color = {0.45f, 0.32f, 0.2f, 1};

  if (scene_name == "Loading") {
    root.add_component<PlaceholderLoading>();
    return;
  }
  const std::string next = next_scene(scene_name);
  if (next.empty()) return;
  engine::Object& go = ui_child(root, "Continue");
  auto& button = go.add_component<engine::Button>();
  button.rect = {0.38f, 0.6f, 0.24f, 0.12f};
  button.corner_radius = 0.05f;
  button.color = {0.36f, 0.72f, 0.33f, 1};
  engine::World* world = &scene.world();
  button.add_listener([world, next] { world->load_scene_async(next); });
  auto& label = ui_child(go, "label").add_component<engine::Text>();
  label.text = "Continue";
  label.rect = button.rect;
  label.size = 0.05f;
  label.color = {1, 1, 1, 1};
}

}  // namespace content
