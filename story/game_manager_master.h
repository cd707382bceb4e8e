#pragma once
// The master behaviour of the house scene. When the scene starts it reads the stored level, has
// the level catalogue set it up and runs the opening (camera flight, then the start panel).
// Every frame it checks for a failure request and for the level-cleared flag, and runs the
// failure or the success window. It owns every button of the in-level interface.
//
// It sits on one object with CLProgress, watchvideo, an audio source for its sounds and the
// character choice. Ads go through the one surviving AdsManager; without one they are skipped.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

class LevelManager;

class GameManagerMaster : public engine::Component {
 public:
  // ---- Scene references. Panels are expected to start inactive.
  engine::Ref<engine::Object> PauseBtn;
  // Shown and hidden together with the joystick and the pause button.
  engine::Ref<engine::Object> UpBtn;
  engine::Ref<engine::Object> Joystick;
  // The opening camera; carries CutsceneManager.
  engine::Ref<engine::Object> CutsceneCam;
  // Carries the double-reward button, made non-interactable once the reward is granted.
  engine::Ref<engine::Object> Doublereward;
  // Shown once the double reward has been granted.
  engine::Ref<engine::Object> OkPanell;
  engine::Ref<engine::Object> success;
  engine::Ref<engine::Object> failSkip;
  engine::Ref<engine::Object> failed;
  engine::Ref<engine::Object> pause;
  // Holds the level's start text.
  engine::Ref<engine::Object> start;
  engine::Ref<engine::Object> rateus;
  std::shared_ptr<const engine::AudioClip> ohno;
  std::shared_ptr<const engine::AudioClip> Click;
  std::shared_ptr<const engine::AudioClip> FailAudio;
  engine::Ref<::LevelManager> LevelManager;
  // Holds the level's instruction text.
  engine::Ref<engine::Object> m_InsPanel;
  // Opens the instruction panel.
  engine::Ref<engine::Object> m_UpButton;
  // The stored key of the level index.
  static constexpr const char* levelKey = "Level";
  // Failure request: whoever wants the level to fail sets it (the catalogue's failwindow); the
  // next per-frame check starts the failure window and clears it.
  bool isfailed = false;

  // ---- Button handlers.
  // "Start" event, interstitial, controls on, start panel off, time runs, instructions shown,
  // "Level Play<SavedQuest>".
  void startok();
  // Rectangle ad, controls and instructions off, pause panel on, time stops.
  void paused();
  // Rectangle ad off, joystick and instruction button back, time runs, pause panel off.
  void resume();
  void InstructionsUp();
  void InstructionsDown();
  // Joystick, PauseBtn and UpBtn on / off.
  void FunctionOn();
  void FunctionOff();
  void ShowStartPopUp();
  void ShowSuccessPopUp();
  // To the level selection, in the background.
  void nextLevel();
  // A rewarded video whose reward is DualScore.
  void DoubleScore();
  // The doubled reward: 500 coins, OkPanell on, the double-reward button off for good.
  void DualScore();
  // Replays the level just completed: "Level" back to its own index, then a reload.
  void SuccessRestart();
  void aftersSuccess();
  // Reloads the active scene.
  void Resrat();
  // To build index 0 at once.
  void MainMenu();
  void skip();
  void skipno();
  // Completes the level from the skip offer. The level is completed at most once per visit:
  // further presses only click.
  void SkipYesButton();
  void SkipNoButton();
  void okdone();
  // "Level" := the current level number (the following index), "SavedQuest" raised to it if
  // lower, then the level selection.
  void NextLevelWatchVideo();
  void Rateus();
  void cargame();
  void later();
  void PlayClickSound();
  void SendActionButtonPressedEvent(const std::string& buttonName);

  // ---- Read-outs of the run state.
  // The level number of this visit, adjusted by a completion (two below the completed level).
  int32_t level_id() const { return levelId; }
  // Completion still armed: true until this visit's level has been completed.
  bool level_up() const { return levelup; }

 protected:
  // Start-up: reads "Level", sets the level up and starts the opening.
  void on_start() override;
  // The per-frame check: failure requests, then the level-cleared flag.
  void on_frame() override;

 private:
  engine::Routine waitForCutScene(float sceneTime);
  engine::Routine strtok();
  engine::Routine Suceeswindow();
  engine::Routine failwindow();
  // Progress and coins of a completed level. Runs once per visit (see SkipYesButton).
  void MarkLevelCompleted();
  void call_level_routine(int number);
  void play(const std::shared_ptr<const engine::AudioClip>& clip, float volume);
  void reload_active_scene();

  bool levelup = false;
  int32_t levelId = 0;
};
