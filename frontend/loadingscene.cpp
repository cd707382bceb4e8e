#include "frontend/loadingscene.h"

#include <algorithm>

#include "engine/world.h"

engine::TextArg loadingscene::progress(float fraction) {
  return engine::decimal_arg("percent", static_cast<double>(fraction * 100.0f));
}

void loadingscene::on_start() {
  start_routine(load(), "load");
}

engine::Routine loadingscene::load() {
  levelName = "MainScene";
  auto op = world().load_scene_async(levelName, engine::LoadMode::Additive);
  while (!op->done) {
    const float fraction = std::clamp(op->progress / 0.9f, 0.0f, 1.0f);
    if (engine::Slider* s = progressSlider.get()) {
      s->value = fraction;
      if (s->value >= 0.4f) {
        engine::Object* p = panel.get();
        if (auto* image = p ? p->get_component<engine::Image>() : nullptr)
          image->picture = loadingSecondImage;
      }
    }
    if (engine::Text* t = progressText.get()) t->translate("{percent}", {progress(fraction)});
    co_await engine::next_frame();
  }
  log("Loading complete");
  if (engine::Object* o = loadobj.get()) o->set_active(false);
}
