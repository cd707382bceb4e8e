#pragma once
// The graphics quality preset, chosen by index in the project's list of presets. Game code sets
// it (a slow device gets a cheaper preset); the renderer reads it every frame.
//   0 "Low": no shadow map    1 "Medium": 1024² shadow map    2 "High": 2048² soft shadows

#include <algorithm>

#include "engine/service.h"

namespace engine {

class QualitySettings : public Service {
 public:
  static constexpr int kPresetCount = 3;
  static constexpr int kDefault = 2;

  explicit QualitySettings(World& world) : Service(world) {}

  // Out-of-range indexes are clamped to the list.
  void set_quality_level(int index) { level_ = std::clamp(index, 0, kPresetCount - 1); }
  int quality_level() const { return level_; }
  static const char* preset_name(int index) {
    static const char* const names[kPresetCount] = {"Low", "Medium", "High"};
    return names[std::clamp(index, 0, kPresetCount - 1)];
  }

 private:
  int level_ = kDefault;
};

}  // namespace engine
