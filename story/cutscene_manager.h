#pragma once
// The opening camera flight of a level: the camera starts at the quest's start point and flies
// towards the quest's first target, looking at it, then holds still and switches itself off.
// Sits on the opening camera object (the game manager's CutsceneCam).

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

// One quest's opening: where the flight starts and what the camera flies towards.
struct Scenes {
  engine::Ref<engine::Object> actor;
  engine::Ref<engine::Object> initialPoint;
};

class CutsceneManager : public engine::Component {
 public:
  // True while the camera flies.
  bool started = false;
  // The quest being introduced, counted from 1.
  int questNo = 0;
  // Flight speed in world units per second of scaled time.
  float speed = 2.0f;
  // One entry per quest, in quest order: quest n uses entry n - 1.
  std::vector<Scenes> scene;

  // Switches the camera on at the start point of `quest` (1 to scene.size()) and flies it for
  // `time` - 0.5 s of scaled time, holds it for 1 s, then switches the camera object off. A quest
  // with no entry, or an entry without a start point, logs and shows nothing.
  void StartCutscene(int quest, float time);

 protected:
  // While started: turn to the actor, then move forward by speed x the scaled frame step.
  void on_frame() override;

 private:
  engine::Routine startScene(float time);
  const Scenes* entry(int quest) const;
};
