#pragma once
// The graphics quality preset, chosen by index in the project's list of presets. Game code sets
// it (a slow device gets a cheaper preset); the renderer reads it every frame. Best first, so
// preset 2 is the cheap one that the device tuning gives older phones:
//   0 "High": two soft shadow maps    1 "Medium": one 1024² shadow map    2 "Low": no shadow map

#include <algorithm>

#include "engine/service.h"

namespace engine {

class QualitySettings : public Service {
 public:
  static constexpr int kHigh = 0;
  static constexpr int kMedium = 1;
  static constexpr int kLow = 2;
  static constexpr int kPresetCount = 3;
  static constexpr int kDefault = kHigh;

  explicit QualitySettings(World& world) : Service(world) {}

  // Out-of-range indexes are clamped to the list.
  void set_quality_level(int index) { level_ = std::clamp(index, 0, kPresetCount - 1); }
  int quality_level() const { return level_; }
  static const char* preset_name(int index) {
    static const char* const names[kPresetCount] = {"High", "Medium", "Low"};
    return names[std::clamp(index, 0, kPresetCount - 1)];
  }

 private:
  int level_ = kDefault;
};

}  // namespace engine
