/*
 * Forwards the two video outcomes to the GameManagerMaster found at creation; without one, both
 * calls do nothing.
 */
#include "story/watchvideo.h"

#include "engine/object.h"
#include "story/game_manager_master.h"

void watchvideo::on_created() {
  gameManager = object().get_component<GameManagerMaster>();
}

void watchvideo::ifVideoWatched() {
  if (gameManager) gameManager->NextLevelWatchVideo();
}

void watchvideo::ifVideoNotWatched() {
  if (gameManager) gameManager->Resrat();
}
