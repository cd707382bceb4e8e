#pragma once
// Every analytics event the game sends, in one place: the game manager and the main menu call
// these, so names and parameters cannot drift apart. Each call hands its event to the analytics
// service at once, started up or not; with no service there is nothing to send and nothing
// happens. Until the player has accepted the privacy policy no event is sent at all, and none
// is kept for later.

#include <cstdint>
#include <string>

namespace engine {
class World;
}

// The step of a story level that "Story_Mode_Level" reports; its name is the parameter's name.
enum class StoryModeStep { Start, Restart, Home, SuccessRestart, Success, Failed };

class AnalyticsEvents {
 public:
  AnalyticsEvents() = delete;

  static constexpr const char* kStoryModeLevel = "Story_Mode_Level";
  static constexpr const char* kButtonPressed = "Button_Pressed";
  static constexpr const char* kButtonName = "buttonName";
  static constexpr const char* kLevelPlayPrefix = "Level Play";
  static constexpr const char* kLevelSuccess = "Level Success";
  static constexpr const char* kLevelFailed = "Level Failed";
  static constexpr const char* kPlayButton = "playbutton";
  static constexpr const char* kExitButton = "exitbutton";

  // "Start", "Restart", "Home", "SuccessRestart", "Success", "Failed".
  static const char* parameter_name(StoryModeStep step);

  // "Story_Mode_Level" with the step's parameter = levelId + 1. Pass the game manager's
  // levelId as it is at the moment of sending.
  static void story_mode_level(engine::World& world, StoryModeStep step, int32_t levelId);
  // "Button_Pressed" with "buttonName" = the name bound to the button.
  static void button_pressed(engine::World& world, const std::string& buttonName);
  // The named event "Level Play" followed by stored "SavedQuest" in decimal, no separator.
  static void level_play(engine::World& world);
  static std::string level_play_name(int32_t savedQuest);
  // Named events.
  static void level_success(engine::World& world);
  static void level_failed(engine::World& world);
  static void playbutton(engine::World& world);
  static void exitbutton(engine::World& world);
};
