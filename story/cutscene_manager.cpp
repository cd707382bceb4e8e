/*
 * Flies a camera object towards a target: StartCutscene places it and starts a timed routine, and
 * on_frame moves it for as long as that routine keeps the started flag set.
 */
#include "story/cutscene_manager.h"

#include <string>

#include "engine/world.h"

const Scenes* CutsceneManager::entry(int quest) const {
  if (quest < 1 || quest > static_cast<int>(scene.size())) return nullptr;
  return &scene[static_cast<std::size_t>(quest - 1)];
}

void CutsceneManager::StartCutscene(int quest, float time) {
  const Scenes* s = entry(quest);
  if (!s || !s->initialPoint) {
    log("Cutscene: no opening for quest " + std::to_string(quest));
    return;
  }
  object().set_active(true);
  questNo = quest;
  object().set_position(s->initialPoint->position());
  start_routine(startScene(time), "startScene");
}

engine::Routine CutsceneManager::startScene(float time) {
  started = true;
  // With a time of 4 the flight lasts 3.5 s and the object goes off at 4.5 s.
  co_await engine::wait_seconds(time - 0.5);
  started = false;
  co_await engine::wait_seconds(1.0);
  object().set_active(false);
}

void CutsceneManager::on_frame() {
  if (!started) return;
  const Scenes* s = entry(questNo);
  if (!s || !s->actor) return;
  // Turned first, so that forward() already points at the actor for the step below.
  object().look_at(s->actor->position());
  object().set_position(object().position() +
                        object().forward() * (speed * world().time().delta_time()));
}
