#pragma once
// A football goal: the ball rolling into its volume reports the level's success through the
// quest utility, every time it rolls in; anything else that enters (the character) is ignored.

#include "engine/component.h"

class DetectBall : public engine::Component {
 protected:
  void on_trigger_enter(engine::Collider& other) override;
};
