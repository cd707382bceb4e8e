#include "story/trigger_level_end.h"

#include "engine/collider.h"
#include "engine/rigid_body.h"
#include "progress/process_state.h"
#include "story/level_manager.h"

void TriggerLevelEnd::on_created() {
  EnterIntoTrigger* face = object().get_component_in_parent<EnterIntoTrigger>();
  if (!face) {
    // Only the stage path depends on it; the level-end path looks the catalogue up each time.
    if (callType == CallType::LEVEL_MANAGER)
      log("TriggerLevelEnd: no level catalogue on or above " + object().path());
    return;
  }
  // The cast goes from the interface to the component behind it, because the weak reference needs
  // a component. If it yields null, owner is empty and entered_into_trigger() returns null even
  // though face is set.
  enteredIntoTrigger = {engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(face)),
                        face};
}

void TriggerLevelEnd::on_trigger_enter(engine::Collider& other) {
  engine::Object& body = other.object();
  if (callType == CallType::LEVEL_END)
    end_level(body);
  else
    report_stage(body);
}

void TriggerLevelEnd::end_level(engine::Object& body) {
  engine::RigidBody* rigid = nullptr;
  if (detectionBase == DetectionBase::TAG) {
    if (body.tag() != m_Tag) return;
    switch_off_particles();
    rigid = body.get_component_in_parent<engine::RigidBody>();
  } else {
    if (body.layer() != PLAYER) return;
    switch_off_particles();
    rigid = body.get_component<engine::RigidBody>();
  }
  if (rigid) {
    rigid->set_constraints(engine::RigidBody::FreezeAll);
  } else {
    // Nothing to stop; the body got here, so the level is won all the same.
    log("TriggerLevelEnd: " + body.name() + " has no rigid body to stop");
  }
  ProcessState::of(world()).LevelState.ArrowNotNeeded();
  if (auto* catalogue = object().get_component_in_parent<LevelManager>()) {
    catalogue->Success();
  } else {
    log("TriggerLevelEnd: no level catalogue on or above " + object().path());
  }
}

void TriggerLevelEnd::report_stage(engine::Object& body) {
  // Either mark is enough: a body on layer 10 with another tag passes, and so does a body tagged
  // m_Tag on layer 0.
  if (body.layer() != PLAYER && body.tag() != m_Tag) return;
  switch_off_particles();
  log("Triggered");
  ProcessState::of(world()).LevelState.ArrowNotNeeded();
  if (EnterIntoTrigger* catalogue = entered_into_trigger()) catalogue->Triggered();
}

void TriggerLevelEnd::switch_off_particles() {
  if (particles) particles->set_active(false);
}

void TriggerLevelEnd::debug_targets(std::vector<const engine::Object*>& out) const {
  if (const auto* catalogue = object().get_component_in_parent<LevelManager>())
    out.push_back(&catalogue->object());
}

std::string TriggerLevelEnd::debug_label() const {
  const std::string layer = "layer " + std::to_string(PLAYER);
  if (callType == CallType::LEVEL_MANAGER) return "stage: tag " + m_Tag + " or " + layer;
  return "level end: " + (detectionBase == DetectionBase::TAG ? "tag " + m_Tag : layer);
}
