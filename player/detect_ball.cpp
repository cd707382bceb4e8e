/*
 * Filters trigger entries by the "ball" tag; without a UsefulFunctions instance, a goal does
 * nothing.
 */
#include "player/detect_ball.h"

#include "engine/collider.h"
#include "engine/object.h"
#include "player/useful_functions.h"

void DetectBall::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() != "ball") return;
  if (UsefulFunctions* quests = UsefulFunctions::Instance(world())) quests->SuccessLevel();
}
