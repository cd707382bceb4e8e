#pragma once
// Device tuning: reads the Android API level when its object is created, logs it and picks the
// graphics quality preset from it. Older systems (26 and below) get preset 2 (Low, the cheap
// one), newer ones (27 and above) preset 0 (High). Off Android the level cannot be read: nothing is
// logged or selected and the current preset stays.

#include <cstdint>

#include "engine/component.h"

class analy_Iap : public engine::Component {
 public:
  // The device's API level as read at creation; 0 if it could not be read.
  int32_t APIlvl = 0;

 protected:
  void on_created() override;
};
