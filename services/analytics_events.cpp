#include "services/analytics_events.h"

#include "engine/settings.h"
#include "engine/world.h"
#include "platform/analytics/analytics.h"
#include "platform/platform_services.h"
#include "progress/progress_store.h"

namespace {

// The service to hand an event to, or null: none at all, or the player has not accepted the
// privacy policy, whose text says that the game counts how it is played.
platform::Analytics* analytics_of(engine::World& world) {
  if (!ProgressStore::policy_accepted(world.settings())) return nullptr;
  auto* services = world.find_service<platform::PlatformServices>();
  return services ? services->analytics : nullptr;
}

void send_named(engine::World& world, const std::string& name) {
  if (platform::Analytics* analytics = analytics_of(world)) analytics->record_named_event(name);
}

}  // namespace

const char* AnalyticsEvents::parameter_name(StoryModeStep step) {
  // There is no default case, so a compiler that checks enum switches can flag a step added
  // without a name; unnamed, it would be sent as "Start".
  switch (step) {
    case StoryModeStep::Start:
      return "Start";
    case StoryModeStep::Restart:
      return "Restart";
    case StoryModeStep::Home:
      return "Home";
    case StoryModeStep::SuccessRestart:
      return "SuccessRestart";
    case StoryModeStep::Success:
      return "Success";
    case StoryModeStep::Failed:
      return "Failed";
  }
  return "Start";  // unreachable: every step is listed above
}

void AnalyticsEvents::story_mode_level(engine::World& world, StoryModeStep step, int32_t levelId) {
  if (platform::Analytics* analytics = analytics_of(world)) {
    // A levelId of 4 is sent as 5. A plain + 1 would be undefined behaviour at the largest
    // int32_t.
    analytics->record_event(kStoryModeLevel, parameter_name(step),
                            platform::AnalyticsValue(saturating_add(levelId, 1)));
  }
}

void AnalyticsEvents::button_pressed(engine::World& world, const std::string& buttonName) {
  if (platform::Analytics* analytics = analytics_of(world)) {
    analytics->record_event(kButtonPressed, kButtonName, platform::AnalyticsValue(buttonName));
  }
}

std::string AnalyticsEvents::level_play_name(int32_t savedQuest) {
  return kLevelPlayPrefix + std::to_string(savedQuest);
}

void AnalyticsEvents::level_play(engine::World& world) {
  // The number is read from the settings at this moment, so a change to the saved quest must be
  // stored before the call; a stored 7 gives "Level Play7".
  send_named(world, level_play_name(ProgressStore::read(world.settings(), kSavedQuestKey)));
}

void AnalyticsEvents::level_success(engine::World& world) {
  send_named(world, kLevelSuccess);
}
void AnalyticsEvents::level_failed(engine::World& world) {
  send_named(world, kLevelFailed);
}
void AnalyticsEvents::playbutton(engine::World& world) {
  send_named(world, kPlayButton);
}
void AnalyticsEvents::exitbutton(engine::World& world) {
  send_named(world, kExitButton);
}
