#pragma once
// An invisible zone in the house that a level runs into: either the place where the level ends
// (the body that reached it stops dead and the catalogue's success sequence starts), or the place
// that moves the level on to its second stage. Zones sit on or below the level catalogue's
// object. Only entries count; leaving is ignored, and entering again repeats the action.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "story/enter_into_trigger.h"

class TriggerLevelEnd : public engine::Component {
 public:
  // How the level-end path recognises the body that entered.
  enum class DetectionBase { TAG = 0, LAYER = 1 };
  // What the zone does.
  enum class CallType { LEVEL_END = 0, LEVEL_MANAGER = 1 };
  // The player character's physics layer.
  static constexpr int PLAYER = 10;

  // The tag a body must carry.
  std::string m_Tag = "Player";
  // Level-end path only: by tag (the body, or else its nearest ancestor, gives the rigid body to
  // stop) or by layer PLAYER (only the body's own rigid body counts). The stage path takes a body
  // on layer PLAYER or tagged m_Tag whatever this says.
  DetectionBase detectionBase = DetectionBase::TAG;
  CallType callType = CallType::LEVEL_END;
  // The zone's marker effect, switched off when the zone fires; optional.
  engine::Ref<engine::Object> particles;

  // The debug view: the catalogue this zone reports to, and what sets it off.
  void debug_targets(std::vector<const engine::Object*>& out) const override;
  std::string debug_label() const override;

  // The catalogue the stage path reports to, as resolved when the zone was created; null when
  // there was none on or above the zone, or it is gone.
  EnterIntoTrigger* entered_into_trigger() const {
    return enteredIntoTrigger.owner ? enteredIntoTrigger.face : nullptr;
  }

 protected:
  // Resolves enteredIntoTrigger: the catalogue on this object or its nearest ancestor.
  void on_created() override;
  // LEVEL_END: a recognised body has its rigid body frozen on every axis (a body without one is
  // left as it is, logged, and the level ends all the same), the arrow is no longer needed, and
  // the catalogue found now on this object or its nearest ancestor runs Success().
  // LEVEL_MANAGER: "Triggered" is logged, the arrow is no longer needed and the resolved
  // catalogue hears Triggered(). Either way the marker goes off first.
  void on_trigger_enter(engine::Collider& other) override;

 private:
  // The catalogue seen through its interface, held weakly through its component.
  struct Catalogue {
    engine::Ref<engine::Component> owner;
    EnterIntoTrigger* face = nullptr;
  };

  void end_level(engine::Object& body);
  void report_stage(engine::Object& body);
  void switch_off_particles();

  Catalogue enteredIntoTrigger;
};
