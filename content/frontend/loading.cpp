// "Loading", the level loading screen. Under its canvas:
//   loadobj          the screen (loadingscene), hidden once the house is in
//     panel          the full picture: the house by day, at dusk from 40 %
//     progressSlider, progressText

#include "content/frontend/front_end_scenes.h"
#include "content/pictures.h"
#include "content/ui_kit.h"
#include "engine/scene.h"
#include "frontend/loadingscene.h"

namespace content {

using namespace ui_color;

void build_loading_scene(engine::Scene& scene) {
  // Over the house's own interface while both are up.
  engine::Object& loadobj = ui_canvas(scene, "loadobj", 50);
  auto& screen = loadobj.add_component<loadingscene>();
  screen.loadobj = &loadobj;
  screen.loadingSecondImage = kLoadingSecondPicture;

  engine::Object& panel = ui_object(loadobj, "panel");
  add_image(panel, {0, 0, 1, 1}, kWhite, 0, kLoadingFirstPicture).touch_target = true;
  screen.panel = &panel;

  add_label(loadobj, "title", {0.2f, 0.1f, 0.6f, 0.12f}, "Loading", 0.1f, kWhite);
  auto& slider = ui_object(loadobj, "progressSlider").add_component<engine::Slider>();
  slider.rect = {0.25f, 0.8f, 0.5f, 0.05f};
  slider.min = 0;
  slider.max = 1;
  screen.progressSlider = &slider;
  screen.progressText =
      &add_label(loadobj, "progressText", {0.4f, 0.86f, 0.2f, 0.08f}, "0", 0.06f, kWhite);
}

}  // namespace content
