#include "services/sharetext.h"

#include "engine/world.h"
#include "platform/android/android_bridge.h"
#include "platform/platform_services.h"

void sharetext::shareText() {
  auto* services = world().find_service<platform::PlatformServices>();
  if (!services || !services->android) return;
  // No subject and no text: the screen opens for plain text with nothing to share.
  services->android->share("", "");
}
