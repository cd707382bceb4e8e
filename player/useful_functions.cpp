#include "player/useful_functions.h"

#include "engine/animation.h"
#include "engine/world.h"
#include "platform/pathmover/path_mover.h"
#include "player/ikscript.h"
#include "player/in_app_purchase_controller.h"
#include "player/player_process_state.h"
#include "progress/process_state.h"

namespace {

// Shows or hides a required object; false when it is missing, which ends the step there.
bool set_active(const engine::Ref<engine::Object>& o, bool active) {
  engine::Object* p = o.get();
  if (!p) return false;
  p->set_active(active);
  return true;
}

engine::Animator* animator_of(engine::Object* o) {
  return o ? o->get_component<engine::Animator>() : nullptr;
}

}  // namespace

UsefulFunctions* UsefulFunctions::Instance(engine::World& world) {
  engine::Ref<UsefulFunctions>& cached = PlayerProcessState::of(world).UsefulFunctions._instance;
  if (!cached) cached = world.find_object_of_type<UsefulFunctions>();
  return cached.get();
}

void UsefulFunctions::on_start() {
  // Both fields refer to the same catalogue: the first tells whether it still exists, the second
  // is the interface that gets called.
  if (LevelManager* catalogue = levelManager.get()) trigger = {catalogue, catalogue};
}

engine::Object* UsefulFunctions::GetActivePlayer() const {
  auto* choice = object().get_component<inAppPurchaseController>();
  return choice ? choice->CurrentChoice.get() : nullptr;
}

engine::Object* UsefulFunctions::chosen(
    const std::vector<engine::Ref<engine::Object>>& per_character) const {
  const int32_t count = ProcessState::of(world()).gameplay.count;
  // With two entries, counts 0 and 1 are valid; 2 or -1 gives null.
  if (count < 0 || static_cast<std::size_t>(count) >= per_character.size()) return nullptr;
  return per_character[static_cast<std::size_t>(count)].get();
}

engine::Object* UsefulFunctions::GetActiveLadderPlayer() const {
  return chosen(ladderChild);
}

void UsefulFunctions::EnablePlayer() {
  if (engine::Object* p = GetActivePlayer()) p->set_active(true);
}

void UsefulFunctions::DisablePlayer() {
  if (engine::Object* p = GetActivePlayer()) p->set_active(false);
}

void UsefulFunctions::ActiveLadderPlayer() {
  DisablePlayer();
  set_active(ladderPlayer, true);
}

void UsefulFunctions::ClimbDown() {
  engine::Object* rig = ladderPlayer.get();
  auto* mover = rig ? rig->get_component<platform::PathMover>() : nullptr;
  if (!mover) return;
  // Back along the path it came up, to the event at the bottom.
  mover->loop_mode = platform::PathMover::LoopMode::PingPong;
  engine::Object* climber = GetActiveLadderPlayer();
  engine::Animator* animator = animator_of(climber);
  if (!animator) return;
  animator->set_bool("climbDown", true);
  auto* ik = climber->get_component<Ikscript>();
  if (!ik) return;
  ik->ikActive = true;  // the hands take the cat
  // Set once the mover, animator and Ikscript are found, but before the cat is swapped, so a
  // missing cat object does not keep the bottom event from finishing the rescue.
  isStopLadderPlayer = true;
  if (!set_active(catOnTree, false)) return;
  set_active(catOnHand, true);
}

void UsefulFunctions::LadderPlayerOnFloor() {
  if (!isStopLadderPlayer) return;
  engine::Object* rig = ladderPlayer.get();
  auto* mover = rig ? rig->get_component<platform::PathMover>() : nullptr;
  if (!mover) return;
  mover->set_enabled(false);
  rig->set_active(false);
  engine::Object* player = GetActivePlayer();
  engine::Object* ground = playerNewGroundPos.get();
  if (!player || !ground) return;
  // The character is moved while still hidden, so it appears at the new spot when EnablePlayer
  // shows it.
  player->set_position_and_rotation(ground->position(), ground->rotation());
  if (!set_active(catOnGround, true)) return;
  EnablePlayer();
  SuccessLevel();
  // Cleared last: the early returns above leave it set.
  isStopLadderPlayer = false;
}

void UsefulFunctions::SuccessLevel() {
  log("SuccessLevel()");
  if (EnterIntoTrigger* t = trigger.get()) t->TriggerSuccess();
}

void UsefulFunctions::PickMilk() {
  start_routine(PickMilk_Coroutine(), "PickMilk_Coroutine");
}

void UsefulFunctions::DropkMilk() {
  start_routine(DropMilk_Coroutine(), "DropMilk_Coroutine");
}

engine::Routine UsefulFunctions::pick_gesture(bool& played) {
  // Held as a Ref because the character may be destroyed during the wait; the second test catches
  // that. `played` lives in the calling routine, which is suspended until this one ends.
  engine::Ref<engine::Animator> animator = animator_of(GetActivePlayer());
  if (!animator) co_return;
  animator->set_trigger("pick");
  co_await engine::wait_seconds(1);
  if (!animator) co_return;
  animator->reset_trigger("pick");
  played = true;
}

engine::Routine UsefulFunctions::PickMilk_Coroutine() {
  bool played = false;
  co_await pick_gesture(played);
  if (!played || !set_active(bowlParticles, true)) co_return;
  engine::Object* held = chosen(bowlInHand);
  if (!held) co_return;
  held->set_active(true);
  set_active(bowlInKitchen, false);
}

// Success is reported only after the held bowl has been found and hidden.
engine::Routine UsefulFunctions::DropMilk_Coroutine() {
  bool played = false;
  co_await pick_gesture(played);
  if (!played || !set_active(bowlNearObject, true)) co_return;
  engine::Object* held = chosen(bowlInHand);
  if (!held) co_return;
  held->set_active(false);
  SuccessLevel();
}
