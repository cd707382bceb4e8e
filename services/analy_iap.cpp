#include "services/analy_iap.h"

#include <optional>
#include <string>

#include "engine/quality.h"
#include "engine/world.h"
#include "platform/android/android_bridge.h"
#include "platform/platform_services.h"

void analy_Iap::on_created() {
  auto* services = world().find_service<platform::PlatformServices>();
  platform::AndroidBridge* bridge = services ? services->android : nullptr;
  if (!bridge) return;
  const std::optional<int> sdk = bridge->get_static_int("android.os.Build$VERSION", "SDK_INT");
  if (!sdk) return;

  APIlvl = *sdk;
  log("API LEVEL: " + std::to_string(APIlvl));
  engine::QualitySettings& quality = world().service<engine::QualitySettings>();
  if (APIlvl <= 26) quality.set_quality_level(engine::QualitySettings::kLow);
  if (APIlvl >= 27) quality.set_quality_level(engine::QualitySettings::kHigh);
}
