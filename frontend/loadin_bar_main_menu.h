#pragma once
// The start-up bar of the main menu scene: once per run of the app, the first time the privacy
// gate opens, it hides the backdrop and the menu and fills a bar from its minimum to 100, one
// step every `loading_delay` frames; then it shows the backdrop and the menu. It stands for the
// game getting ready and is tied to no real loading work. Later visits to the menu in the same
// run show the menu at once.
//
// It starts disabled; the gate (PrivacyPolicy) enables it.
//
// `world` is a field (the backdrop), so the world itself is reached as Component::world().

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

class loadinBarMainMenu : public engine::Component {
 public:
  // The version label: "Application Version : " and the application's version.
  engine::Ref<engine::Text> Version_Game;
  // Process-wide, in the world's process state: false when the process starts, true once the
  // bar has started.
  bool& isShow() const;
  engine::Ref<engine::Object> mainmenuCanvas;
  // True while the bar is filling.
  bool isStartLoading = false;
  // The backdrop, hidden while the bar fills.
  engine::Ref<engine::Object> world;
  engine::Ref<engine::Object> loadingCanvas;
  // Its maximum must be 100 or more; it starts at its minimum.
  engine::Ref<engine::Slider> loadingSlider;
  // Frames per step of the bar: a positive number (anything less steps every frame).
  int32_t loading_delay = 1;

 protected:
  // Writes the version label, even while the behaviour is disabled.
  void on_created() override;
  // Once, when the gate has enabled it, before its first frame (after the gate's own steps):
  // starts the bar, or, if the bar already ran in this process, shows the menu.
  void on_start() override;
  // One step of the bar on frames whose number is a multiple of loading_delay.
  void on_frame() override;
};
