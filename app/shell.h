#pragma once
// The desktop shell: an SDL2 window with an OpenGL 3.3 core context, the 16:9 game area
// letterboxed in it, mouse, touch, keyboard and gamepad fed to the engine, the sound device,
// and the frame loop with a measured frame time. The game itself is whatever the world holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/viewport.h"

union SDL_Event;

namespace engine {
class Mixer;
class World;
}  // namespace engine

namespace app {

class AdaptiveQuality;
class FrameTimesFile;
class Renderer;
class UiPainter;
class Shell;

struct WindowOptions {
  std::string title = "Brindlewick";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // The sound: the device pulls this mixer (none: silent). The audio driver name goes to SDL
  // ("" lets it choose; "dummy" for no sound card).
  engine::Mixer* mixer = nullptr;
  std::string audio_driver;
  std::string font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // The automation driver's hook: called once per loop pass, before that pass's game frame
  // (also while the app is in the background). Returning false closes the window.
  std::function<bool(Shell&)> on_frame;
  // Developer aid: write a screenshot to `screenshot_path` when this many game frames have run,
  // then close the window. 0: off.
  int screenshot_after_frames = 0;
  std::string screenshot_path;
  // Step the drawing quality down when frames run slow and back up when they have room (see
  // app/adaptive_quality.h). Off: the game's selected preset, always at full scale (benchmarks).
  bool adaptive_quality = true;
  // --frame-times: each frame's duration goes here (it must outlive the shell). Null: none.
  FrameTimesFile* frame_times = nullptr;
  // --max-fps: frames a second to pace to (app/frame_pacer.h); 0: unpaced; negative: the
  // display's refresh rate, wherever the swap does not wait for it.
  int max_fps = -1;
  // --fixed-step: every game frame is 1/60 s of game time, whatever its pass took, and passes
  // run back to back, as headless: none is held to the display's refresh or waits while the
  // picture stands still, and a moving picture is drawn every kFixedStepFramesAPicture frames.
  // For driver scripts whose checks are their expectations and pictures, not how the frames were
  // timed.
  bool fixed_step = false;
};

class Shell {
 public:
  static constexpr double kMaxFrameTime = 0.1;
  // With fixed steps, a picture that moves is drawn every this many game frames (5 a second of
  // game time); one the window or a screenshot asks for is drawn at once.
  static constexpr int kFixedStepFramesAPicture = 12;

  // The world must outlive the shell.
  Shell(engine::World& world, WindowOptions options);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Opens the window, the GL context, the renderer and the sound. False, with one log line,
  // when there is no display or no usable GL; the shell is then closed.
  bool open();
  bool is_open() const;

  // One pass of the outer loop (app/frame_pass.h): window and input events and the driver's hook,
  // the ad clock, a game frame with the measured time step (none while the app is in the
  // background), drawing, end of frame; then the swap. Passes keep to the display's refresh
  // (app/frame_pacer.h). A picture that cannot have changed since the last one shown is not
  // drawn again (engine/picture_watch.h, and the advertisements and the device's screens in
  // front): the pass then shows nothing, and the next one waits for the next refresh or for the
  // first input before it, whichever comes first. A calm picture (nothing moving more than a
  // little on the screen, app/motion_gauge.h) is shown at a half, a third or a quarter of the
  // display's rate. Returns false once the window is to close (closed by the player, the game
  // quit, the hook said so); close() then finishes the job.
  bool step();
  // step() until it returns false, then close(). 0, or 1 when the window could not open.
  int run();
  // Flushes the stored settings, closes the sound, the GL and the window. Safe to repeat.
  void close();

  // Writes a PNG of the next drawn frame's game area (read before the swap) to `path`; `done`
  // then hears whether it worked (a failure is logged too). Every request pending when a frame
  // is drawn is written from that frame. Requests still pending at close() fail.
  void request_screenshot(std::string path, std::function<void(bool ok)> done = {});

  // Draws the world as it stands, without running a game frame, and writes that picture to
  // `path` now: the driver's `screenshot`. False, with the reason in `why`, when there is no
  // window or the file cannot be written.
  bool capture(const std::string& path, std::string& why);

  // The system hid the game or showed it again (the browser's page visibility): the same pause
  // and resume as minimising the window and restoring it.
  void set_hidden(bool hidden);
  // The page covers the game while the phone is held upright (the browser's "turn your phone"
  // cover): the same pause and resume again, until it is turned back sideways.
  void set_turned(bool turned);

  // The phone's back (Escape, the browser's back button or gesture): closes the device's share
  // screen if it is up, else the game hears Escape in its next frame; nothing while the game is
  // in the background.
  void back();

  // F11 does this: fullscreen at the desktop's resolution, or back to the window.
  void set_fullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // F2 does this (the key or the driver's `key F2`): the frame-time readout in the game area's
  // corner (frame time, frames a second, the share of slow frames, the drawing quality, and a graph
  // of the last frames).
  void set_frame_readout(bool on) { readout_ = on; }
  bool frame_readout() const { return readout_; }
  // How the window draws now, as the readout and the log name it ("High", "Low 70 %").
  std::string quality_text() const;
  // For tests of the adaptive quality where the machine's own speed is anyone's guess: each
  // frame is judged as costing `base_seconds` plus `seconds_per_megapixel` for each million
  // pixels of the 3D view drawn (a phone's GPU, which pays by the pixel), not by the time it
  // took. A negative base judges by the time again.
  void judge_frames_by_pixels(double base_seconds, double seconds_per_megapixel);

  engine::World& world() { return world_; }
  Renderer* renderer();
  UiPainter* painter();
  // The game area within the drawable, as of the last drawn frame.
  const Viewport& viewport() const { return viewport_; }
  // Pictures drawn (each shown by a swap, but for capture()'s).
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  std::uint64_t game_frames() const { return game_frames_; }
  // The frame time the last pass measured (the step its game frame ran with): at most
  // kMaxFrameTime; with fixed_step, always 1/60 s.
  double last_dt() const { return last_dt_; }
  // Time the last pass spent in its game frame and drawing, in seconds (for the bench).
  double last_frame_seconds() const { return last_frame_seconds_; }

 private:
  struct Impl;
  struct ShotRequest {
    std::string path;
    std::function<void(bool)> done;
  };

  // The window's events, each kind to its own handler below.
  void handle_events();
  using EventHandler = void (Shell::*)(const SDL_Event&);
  static const std::unordered_map<std::uint32_t, EventHandler>& event_handlers();
  void on_quit(const SDL_Event& e);
  void on_window_event(const SDL_Event& e);
  void on_key_down(const SDL_Event& e);
  void on_key_up(const SDL_Event& e);
  void on_mouse_down(const SDL_Event& e);
  void on_mouse_motion(const SDL_Event& e);
  void on_mouse_up(const SDL_Event& e);
  void on_finger_down(const SDL_Event& e);
  void on_finger_motion(const SDL_Event& e);
  void on_finger_up(const SDL_Event& e);
  void on_pad_added(const SDL_Event& e);
  void on_pad_removed(const SDL_Event& e);
  void on_pad_axis(const SDL_Event& e);
  void on_pad_button_down(const SDL_Event& e);
  void on_pad_button_up(const SDL_Event& e);
  // Window pixels, or a finger's normalised position, to the game area.
  glm::vec2 window_point(float x, float y) const;
  glm::vec2 finger_point(float nx, float ny) const;
  // A tap the advertisements or the device's share screen take goes no further.
  bool tap_ads(glm::vec2 game);

  // The time since the last pass, at most kMaxFrameTime.
  double measure_frame_time();
  void set_background(bool minimised, bool focused);
  // The game is away while any of the three holds: the app pause goes out when that changes.
  void set_away(bool minimised, bool focused, bool turned);
  // Before a pass after one that showed nothing: the window's events are waited for, until the
  // next refresh at the latest.
  void wait_for_pass();
  // Whether this pass draws: the picture may have changed, and the pacer has a slot for it.
  bool picture_needed(float dt);
  // The advertisements and the device's screens, drawn in front of the game, since last drawn.
  bool overlays_changed();
  void draw(float dt);
  // After a pass's picture is drawn: it is what later passes compare with, and how fast it moved
  // sets how often the next ones are shown.
  void picture_drawn(float dt);
  // The drawn frame to the display: held to its slot, swapped, then counted.
  void present(double pass_start);
  // After each swap: the frame's duration (from the last one's moment to `now`, performance
  // counter ticks) to the readout and the file.
  void frame_shown(std::uint64_t now);
  // A drawn frame's cost to the quality stepping: the time it took to make, not its wait for its
  // slot (in the browser, the time until the page's next call).
  void judge_frame(double seconds);

  engine::World& world_;
  WindowOptions options_;
  std::unique_ptr<Impl> impl_;
  Viewport viewport_;
  bool closing_ = false;
  bool fullscreen_ = false;
  bool readout_ = false;
  bool minimised_ = false;
  bool focused_ = true;
  bool turned_ = false;
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t game_frames_ = 0;
  std::uint64_t last_counter_ = 0;
  double last_dt_ = 0;
  double last_frame_seconds_ = 0;
  std::vector<ShotRequest> shots_;
};

// Opens a shell on `world` and runs it until the window closes. The exit code: 0, or 1 when
// no window could be opened.
int run_window(engine::World& world, const WindowOptions& options);

}  // namespace app
