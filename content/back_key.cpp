#include "content/back_key.h"

#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui_system.h"
#include "engine/world.h"

namespace content {

void BackKey::add(engine::Object& root, const char* path) {
  engine::Object* o = root.find(path);
  if (auto* b = o ? o->get_component<engine::Button>() : nullptr) buttons.emplace_back(b);
}

void BackKey::on_frame() {
  auto* input = world().find_service<engine::Input>();
  if (!input || !input->key_down(engine::Key::Escape)) return;
  auto& ui = world().service<engine::UiSystem>();
  for (const auto& ref : buttons) {
    engine::Button* b = ref.get();
    if (b && ui.can_press(*b)) {
      ui.press(*b);
      return;
    }
  }
  if (otherwise) otherwise();
}

}  // namespace content
