#pragma once
// The rewarded-video bridge beside the game manager: a watched video skips on to the next level,
// a refused one restarts this one.

#include "engine/component.h"
#include "engine/ref.h"

class GameManagerMaster;

class watchvideo : public engine::Component {
 public:
  // The game manager on the same object, found when the object is created.
  engine::Ref<GameManagerMaster> gameManager;

  // NextLevelWatchVideo on the game manager.
  void ifVideoWatched();
  // Resrat on the game manager.
  void ifVideoNotWatched();

 protected:
  void on_created() override;
};
