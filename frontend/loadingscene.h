#pragma once
// The level loading screen of "Loading": as soon as the scene starts it adds the house scene
// "MainScene" beside it, in the background, and shows the progress on a bar and as a number
// from 0 to 100; from 40 % on the screen's picture changes. When the house is in, it writes
// "Loading complete" and hides itself, leaving the house in view.
//
// It waits only on frames and on the load, never on scaled time: a restart arrives here with
// the game frozen (time scale 0), and the house sets the time scale back when it starts.

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui.h"

class loadingscene : public engine::Component {
 public:
  // The loading screen, hidden when loading completes.
  engine::Ref<engine::Object> loadobj;
  std::string levelName = "Enter Scene Name";
  // Range 0 to 1.
  engine::Ref<engine::Slider> progressSlider;
  engine::Ref<engine::Text> progressText;
  // The picture `panel` shows from 40 % on.
  std::string loadingSecondImage;
  // Carries the image whose picture is swapped.
  engine::Ref<engine::Object> panel;

  // The progress as the screen writes it: `fraction` × 100 as a plain decimal number of up to 7
  // significant digits, not rounded to a whole number, no percent sign ("0", "40", "16.66667",
  // with the language's decimal sign).
  static engine::TextArg progress(float fraction);

 protected:
  void on_start() override;

 private:
  engine::Routine load();
};
