#include "frontend/loadin_bar_main_menu.h"

#include "engine/world.h"
#include "frontend/frontend_process_state.h"

namespace {

void set_active(const engine::Ref<engine::Object>& o, bool active) {
  if (engine::Object* p = o.get()) p->set_active(active);
}

}  // namespace

void loadinBarMainMenu::on_created() {
  if (engine::Text* t = Version_Game.get())
    t->translate("Application Version : {version}",
                 {engine::word_arg("version", Component::world().app().version)});
}

bool& loadinBarMainMenu::isShow() const {
  return FrontendProcessState::of(Component::world()).loadinBarMainMenu.isShow;
}

void loadinBarMainMenu::on_start() {
  if (isShow()) {
    set_active(mainmenuCanvas, true);
    set_active(loadingCanvas, false);
    return;
  }
  set_active(world, false);
  set_active(loadingCanvas, true);
  set_active(mainmenuCanvas, false);
  isStartLoading = true;
  isShow() = true;
}

void loadinBarMainMenu::on_frame() {
  if (!isStartLoading) return;
  // A delay of 0 would divide by zero: step every frame instead.
  const std::uint64_t delay = loading_delay > 0 ? static_cast<std::uint64_t>(loading_delay) : 1;
  if (Component::world().time().frame % delay != 0) return;
  engine::Slider* slider = loadingSlider.get();
  // Without its slider the bar has nothing to fill: it ends rather than hold the menu back.
  if (!slider || slider->value >= 100) {
    isStartLoading = false;
    set_active(world, true);
    set_active(loadingCanvas, false);
    set_active(mainmenuCanvas, true);
    return;
  }
  slider->value += 1;
}
