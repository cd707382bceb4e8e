#include "app/shell.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <thread>
#include <unordered_map>

#include "app/ad_overlay.h"
#include "app/adaptive_quality.h"
#include "app/android_overlay.h"
#include "app/audio_out.h"
#include "app/debug_overlay.h"
#include "app/frame_pacer.h"
#include "app/frame_pass.h"
#include "app/frame_times.h"
#include "app/gl_api.h"
#include "app/motion_gauge.h"
#include "app/particle_sim.h"
#include "app/raster_threads.h"
#include "app/renderer.h"
#include "app/scene_view.h"
#include "app/screenshot.h"
#include "app/ui_painter.h"
#include "engine/debug_view.h"
#include "engine/input.h"
#include "engine/locale.h"
#include "engine/log.h"
#include "engine/picture_watch.h"
#include "engine/quality.h"
#include "engine/settings.h"
#include "engine/ui_system.h"
#include "engine/web_service.h"
#include "engine/world.h"
#include "platform/ads/local_ad_network.h"

namespace app {

namespace {

constexpr float kStickDeadZone = 0.15f;

std::optional<engine::Key> map_key(SDL_Keycode k) {
  using engine::Key;
  switch (k) {
    case SDLK_w:
      return Key::W;
    case SDLK_a:
      return Key::A;
    case SDLK_s:
      return Key::S;
    case SDLK_d:
      return Key::D;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_c:
      return Key::C;
    case SDLK_e:
      return Key::E;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
      return Key::Enter;
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_F1:
      return Key::F1;
    case SDLK_F2:
      return Key::F2;
    case SDLK_F3:
      return Key::F3;
    case SDLK_F4:
      return Key::F4;
    case SDLK_F5:
      return Key::F5;
    case SDLK_F6:
      return Key::F6;
    case SDLK_F7:
      return Key::F7;
    case SDLK_F8:
      return Key::F8;
    case SDLK_F9:
      return Key::F9;
    case SDLK_F10:
      return Key::F10;
    case SDLK_F12:
      return Key::F12;
    default:
      return std::nullopt;
  }
}

std::optional<engine::Key> map_pad_button(Uint8 b) {
  using engine::Key;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Enter;
    case SDL_CONTROLLER_BUTTON_X:
      return Key::C;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::Escape;
    default:
      return std::nullopt;
  }
}

float stick_axis(Sint16 raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  if (std::abs(v) < kStickDeadZone) return 0;
  // Rescale past the dead zone so a light push starts from 0, not from 0.15.
  return (v - std::copysign(kStickDeadZone, v)) / (1.0f - kStickDeadZone);
}

// The performance counter, and sleeps of the thread.
class SystemClock : public FramePacer::Clock {
 public:
  double now() override { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency_; }
  void sleep(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  void yield() override { std::this_thread::yield(); }

 private:
  double frequency_ = static_cast<double>(std::max<Uint64>(1, SDL_GetPerformanceFrequency()));
};

// The display's refresh rate, 0 when it does not say.
double refresh_rate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace

struct Shell::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool video = false;
  bool pads = false;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiPainter> painter;
  std::unique_ptr<AudioOut> audio;
  bool first_shown = false;  // the first frame is swapped in: sound, pads and network may start
  AdaptiveQuality quality;
  FrameHistory history;
  std::uint64_t last_swap = 0;
  bool frame_times_failed_logged = false;
  ParticleSim particles;
  SceneView scene;
  DebugOverlay overlay;
  std::map<SDL_JoystickID, SDL_GameController*> controllers;
  SDL_JoystickID stick_owner = -1;  // the pad whose left stick is heard
  glm::vec2 pad_stick{0.0f};
  std::map<SDL_FingerID, int> fingers;  // touch id -> UiSystem pointer id
  int next_finger = 1;
  bool mouse_down = false;
  int drawable_w = 1280, drawable_h = 720;
  glm::vec2 window_to_drawable{1.0f};  // as of the last event pass
  SystemClock clock;
  FramePacer pacer{clock};
  MotionGauge motion;
  bool drew = false;               // the last pass drew a picture
  bool redraw = true;              // the window asks for one (shown, uncovered, resized, refocused)
  double idle_until = 0;           // after a pass that drew nothing: when the next one is due
  float undrawn_dt = 0;            // fixed steps: game time run since the last picture
  double last_input = -1e9;        // when the player last touched anything (pacer's clock)
  double last_drawn_at = 0;        // when the last picture was drawn (pacer's clock)
  std::uint64_t overlay_look = 0;  // the digest of the overlays last drawn
  std::uint64_t overlay_now = 0;   // and as this pass found them
  double judge_since = 0;          // the browser: the last drawn pass began then
  int drawn_w = 0, drawn_h = 0;    // the drawable's size at the last picture
  int judged_w = 0, judged_h = 0;  // the game area's size the quality's frames were judged at
  // Tests' stand-in for a GPU that pays by the pixel (see judge_frames_by_pixels); off below 0.
  double stand_in_base = -1, stand_in_per_megapixel = 0;
  std::vector<float> view_drawn;  // the 3D view last drawn (view_signature)
  std::vector<engine::UiRect> covers;
  SceneView looked;  // and as a pass whose transforms moved finds it
  std::vector<float> view_now;
};

Shell::Shell(engine::World& world, WindowOptions options)
    : world_(world), options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

Shell::~Shell() {
  close();
}

bool Shell::is_open() const {
  return impl_->window != nullptr;
}

Renderer* Shell::renderer() {
  return impl_->renderer.get();
}

UiPainter* Shell::painter() {
  return impl_->painter.get();
}

bool Shell::open() {
  if (impl_->window) return true;
  engine::Log& log = world_.log();
  // The network library opens once the first frame is up (see step()): loading it alongside the
  // first frame's shader builds slows them both.
  world_.service<engine::Web>().hold_start(true);
  // The font is built on a worker while the display, the window and GL start.
  impl_->painter = std::make_unique<UiPainter>(log, options_.font_path);
  impl_->painter->prepare_font(std::max(64, options_.width), std::max(36, options_.height),
                               world_.service<engine::Locale>().glyphs());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log.write_problem(std::string("window: no display (") + SDL_GetError() + ")");
    return false;
  }
  impl_->video = true;

#ifdef __EMSCRIPTEN__
  // WebGL 2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl_->window =
      SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(64, options_.width), std::max(36, options_.height), flags);
  if (!impl_->window) {
    log.write_problem(std::string("window: cannot open (") + SDL_GetError() + ")");
    close();
    return false;
  }
  fullscreen_ = options_.fullscreen;
  impl_->gl = SDL_GL_CreateContext(impl_->window);
  if (!impl_->gl) {
    log.write_problem(std::string("window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
    close();
    return false;
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  const bool unpaced = options_.max_fps == 0 || options_.fixed_step;
  SDL_GL_SetSwapInterval(options_.vsync && !unpaced ? 1 : 0);
#ifdef __EMSCRIPTEN__
  // The page calls each frame before a repaint: the browser paces them, as a display whose
  // swap waits for its refresh would.
  impl_->pacer.set_display_waits();
#else
  impl_->pacer.set_refresh_rate(refresh_rate(impl_->window));
  impl_->pacer.set_max_fps(unpaced ? 0 : options_.max_fps);
#endif

  impl_->renderer = std::make_unique<Renderer>(log);
  if (!impl_->renderer->init()) {
    log.write_problem("window: the renderer could not start");
    close();
    return false;
  }
#ifdef __EMSCRIPTEN__
  // A phone's browser draws at its screen's device pixels, two or three to a CSS pixel: there a
  // smaller 3D view, stretched, is how frames come back to 60 (a phone's GPU pays by the pixel;
  // the ladder steps back up where it does not pay).
  impl_->quality.allow_smaller_pictures(true);
#else
  impl_->quality.allow_smaller_pictures(!impl_->renderer->software());
#endif
  if (impl_->renderer->software()) hold_raster_threads_apart(log);
  impl_->painter->init();
  // F3 switches the debug view from now on.
  world_.service<engine::DebugView>();
  // The emulated Android device's notice and share screen show from now on.
  world_.service<AndroidOverlay>();

  // The sound device and the gamepads start after the first frame is shown (see step()):
  // looking for devices costs time a player would spend looking at an empty window.
  last_counter_ = SDL_GetPerformanceCounter();
  impl_->last_swap = 0;
  return true;
}

void Shell::close() {
  if (!impl_) return;
  // A window that closes before its first frame keeps no request waiting.
  if (auto* web = world_.find_service<engine::Web>()) web->hold_start(false);
  if (impl_->window || impl_->video) {
    // The player closed the game: whatever was stored must be on disk.
    world_.settings().save();
  }
  for (auto& s : shots_) {
    world_.log().write("screenshot: " + s.path + " not written, the window closed");
    if (s.done) s.done(false);
  }
  shots_.clear();
  impl_->audio.reset();
  if (impl_->gl && impl_->window) SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  impl_->painter.reset();
  impl_->renderer.reset();
  for (auto& [id, pad] : impl_->controllers) SDL_GameControllerClose(pad);
  impl_->controllers.clear();
  if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
  impl_->gl = nullptr;
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->window = nullptr;
  if (impl_->pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  impl_->pads = false;
  if (impl_->video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  impl_->video = false;
}

void Shell::request_screenshot(std::string path, std::function<void(bool)> done) {
  shots_.push_back({std::move(path), std::move(done)});
}

void Shell::set_fullscreen(bool on) {
  if (!impl_->window) return;
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
}

void Shell::set_background(bool minimised, bool focused) {
  set_away(minimised, focused, turned_);
}

void Shell::set_away(bool minimised, bool focused, bool turned) {
  const bool was = minimised_ || !focused_ || turned_;
  minimised_ = minimised;
  focused_ = focused;
  turned_ = turned;
  const bool now = minimised_ || !focused_ || turned_;
  if (was == now) return;
  if (now) {
    // Nothing stays held while we are away: keys and fingers are let go.
    world_.service<engine::Input>().release_all_keys();
    world_.service<engine::UiSystem>().cancel_pointers();
    impl_->mouse_down = false;
    impl_->fingers.clear();
  }
  world_.send_app_pause(now);
}

void Shell::handle_events() {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  SDL_GL_GetDrawableSize(impl_->window, &impl_->drawable_w, &impl_->drawable_h);
  viewport_ = Viewport::fit(impl_->drawable_w, impl_->drawable_h);
  // Window coordinates to drawable pixels (they differ on high-density screens).
  impl_->window_to_drawable = {
      static_cast<float>(impl_->drawable_w) / static_cast<float>(std::max(1, ww)),
      static_cast<float>(impl_->drawable_h) / static_cast<float>(std::max(1, wh))};
  // The window's size in points sets the UI scale: in a browser SDL's window is the canvas's
  // size in CSS px (its drawable that times the device pixel ratio), on the desktop the window's
  // size as the system counts it.
  world_.service<engine::UiSystem>().set_screen(
      {static_cast<float>(std::max(1, ww)), static_cast<float>(std::max(1, wh))});
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    const auto& handlers = event_handlers();
    auto it = handlers.find(e.type);
    if (it == handlers.end()) continue;
    // The player's hand on anything: the picture answers at the display's full rate.
    if (e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT &&
        (e.type != SDL_MOUSEMOTION || impl_->mouse_down))
      impl_->last_input = impl_->clock.now();
    (this->*it->second)(e);
  }
}

const std::unordered_map<std::uint32_t, Shell::EventHandler>& Shell::event_handlers() {
  static const std::unordered_map<std::uint32_t, EventHandler> table = {
      {SDL_QUIT, &Shell::on_quit},
      {SDL_WINDOWEVENT, &Shell::on_window_event},
      {SDL_KEYDOWN, &Shell::on_key_down},
      {SDL_KEYUP, &Shell::on_key_up},
      {SDL_MOUSEBUTTONDOWN, &Shell::on_mouse_down},
      {SDL_MOUSEMOTION, &Shell::on_mouse_motion},
      {SDL_MOUSEBUTTONUP, &Shell::on_mouse_up},
      {SDL_FINGERDOWN, &Shell::on_finger_down},
      {SDL_FINGERMOTION, &Shell::on_finger_motion},
      {SDL_FINGERUP, &Shell::on_finger_up},
      {SDL_CONTROLLERDEVICEADDED, &Shell::on_pad_added},
      {SDL_CONTROLLERDEVICEREMOVED, &Shell::on_pad_removed},
      {SDL_CONTROLLERAXISMOTION, &Shell::on_pad_axis},
      {SDL_CONTROLLERBUTTONDOWN, &Shell::on_pad_button_down},
      {SDL_CONTROLLERBUTTONUP, &Shell::on_pad_button_up},
  };
  return table;
}

glm::vec2 Shell::window_point(float x, float y) const {
  return viewport_.to_game({x * impl_->window_to_drawable.x, y * impl_->window_to_drawable.y});
}

glm::vec2 Shell::finger_point(float nx, float ny) const {
  return viewport_.to_game(
      {nx * static_cast<float>(impl_->drawable_w), ny * static_cast<float>(impl_->drawable_h)});
}

bool Shell::tap_ads(glm::vec2 game) {
  // The device's share screen lies over the advertisements.
  auto* android = world_.find_service<AndroidOverlay>();
  if (android && android->tap(game)) return true;
  auto* ads = world_.find_service<platform::LocalAdNetwork>();
  return ads && tap_ad_overlays(*ads, game);
}

void Shell::on_quit(const SDL_Event&) {
  closing_ = true;
}

void Shell::set_hidden(bool hidden) {
  set_background(hidden, focused_);
}

void Shell::set_turned(bool turned) {
  set_away(minimised_, focused_, turned);
}

void Shell::back() {
  auto* android = world_.find_service<AndroidOverlay>();
  if (android && android->back()) return;
  // Away (a full-screen advertisement in front, the page hidden or turned) no frame runs to hear
  // it, and a press kept for later would act on whatever shows when the game comes back.
  if (world_.in_background()) return;
  world_.service<engine::Input>().tap_key(engine::Key::Escape);
}

void Shell::on_window_event(const SDL_Event& e) {
#ifdef __EMSCRIPTEN__
  // The page's visibility reaches set_hidden() the moment it changes (app/browser/), not a frame
  // later: a hidden page runs no frames. And a page that loses the keyboard focus is still in
  // front of the player.
  switch (e.window.event) {
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return;
    default:
      break;
  }
#endif
  switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      set_background(true, focused_);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      set_background(false, focused_);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      set_background(minimised_, false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      set_background(minimised_, true);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      closing_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      impl_->redraw = true;
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      impl_->pacer.set_refresh_rate(refresh_rate(impl_->window));
      impl_->redraw = true;
      break;
    default:
      break;
  }
  impl_->redraw = impl_->redraw || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                  e.window.event == SDL_WINDOWEVENT_RESTORED ||
                  e.window.event == SDL_WINDOWEVENT_MAXIMIZED;
}

void Shell::on_key_down(const SDL_Event& e) {
  if (e.key.repeat) return;
  if (e.key.keysym.sym == SDLK_F11) {
    set_fullscreen(!fullscreen_);
    return;
  }
  // Escape is the phone's back.
  if (e.key.keysym.sym == SDLK_ESCAPE) {
    back();
    return;
  }
  if (auto k = map_key(e.key.keysym.sym)) world_.service<engine::Input>().press_key(*k);
}

void Shell::on_key_up(const SDL_Event& e) {
  if (auto k = map_key(e.key.keysym.sym)) world_.service<engine::Input>().release_key(*k);
}

void Shell::on_mouse_down(const SDL_Event& e) {
  // Touches arrive as finger events too; their mouse copies would press twice.
  if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
  const glm::vec2 at = window_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
  // A tap the advertisements or the share screen take goes no further.
  if (tap_ads(at)) return;
  impl_->mouse_down = true;
  world_.service<engine::UiSystem>().pointer_down(at, 0);
}

void Shell::on_mouse_motion(const SDL_Event& e) {
  if (e.motion.which == SDL_TOUCH_MOUSEID || !impl_->mouse_down) return;
  world_.service<engine::UiSystem>().pointer_move(
      window_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0);
}

void Shell::on_mouse_up(const SDL_Event& e) {
  if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
  if (!impl_->mouse_down) return;
  impl_->mouse_down = false;
  world_.service<engine::UiSystem>().pointer_up(
      window_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
}

void Shell::on_finger_down(const SDL_Event& e) {
  const glm::vec2 at = finger_point(e.tfinger.x, e.tfinger.y);
  if (tap_ads(at)) return;
  const int id = impl_->next_finger++;
  if (impl_->next_finger > 1000000) impl_->next_finger = 1;
  impl_->fingers[e.tfinger.fingerId] = id;
  world_.service<engine::UiSystem>().pointer_down(at, id);
}

void Shell::on_finger_motion(const SDL_Event& e) {
  auto it = impl_->fingers.find(e.tfinger.fingerId);
  if (it != impl_->fingers.end())
    world_.service<engine::UiSystem>().pointer_move(finger_point(e.tfinger.x, e.tfinger.y),
                                                    it->second);
}

void Shell::on_finger_up(const SDL_Event& e) {
  auto it = impl_->fingers.find(e.tfinger.fingerId);
  if (it == impl_->fingers.end()) return;
  const int id = it->second;
  impl_->fingers.erase(it);
  world_.service<engine::UiSystem>().pointer_up(finger_point(e.tfinger.x, e.tfinger.y), id);
}

void Shell::on_pad_added(const SDL_Event& e) {
  if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    impl_->controllers[id] = pad;
  }
}

void Shell::on_pad_removed(const SDL_Event& e) {
  auto it = impl_->controllers.find(e.cdevice.which);
  if (it != impl_->controllers.end()) {
    SDL_GameControllerClose(it->second);
    impl_->controllers.erase(it);
  }
  if (impl_->stick_owner == e.cdevice.which) {
    impl_->stick_owner = -1;
    impl_->pad_stick = glm::vec2(0.0f);
    world_.service<engine::Input>().set_gamepad_stick(impl_->pad_stick);
  }
}

void Shell::on_pad_axis(const SDL_Event& e) {
  if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
    return;
  // The pad last touched owns the stick, so a second idle pad cannot pin it at zero.
  if (impl_->stick_owner != e.caxis.which) impl_->pad_stick = glm::vec2(0.0f);
  impl_->stick_owner = e.caxis.which;
  if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
    impl_->pad_stick.x = stick_axis(e.caxis.value);
  else
    impl_->pad_stick.y = -stick_axis(e.caxis.value);  // SDL's y grows downwards
  world_.service<engine::Input>().set_gamepad_stick(impl_->pad_stick);
}

void Shell::on_pad_button_down(const SDL_Event& e) {
  if (auto k = map_pad_button(e.cbutton.button)) world_.service<engine::Input>().press_key(*k);
}

void Shell::on_pad_button_up(const SDL_Event& e) {
  if (auto k = map_pad_button(e.cbutton.button)) world_.service<engine::Input>().release_key(*k);
}

double Shell::measure_frame_time() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - last_counter_) /
              static_cast<double>(std::max<std::uint64_t>(1, SDL_GetPerformanceFrequency()));
  last_counter_ = now;
  if (!(dt >= 0)) dt = 0;
  dt = std::min(dt, kMaxFrameTime);
  // The first frame has nothing to measure.
  if (game_frames_ == 0 || options_.fixed_step) dt = 1.0 / 60.0;
  return dt;
}

void Shell::wait_for_pass() {
#ifndef __EMSCRIPTEN__
  // The browser calls each pass itself; here a pass that drew nothing leaves the next one to the
  // next refresh, unless the player does something first. Fixed steps do not wait for anything.
  if (impl_->drew || options_.fixed_step) return;
  for (;;) {
    const double left = impl_->idle_until - impl_->clock.now();
    if (left <= 0) return;
    const int ms = std::max(1, static_cast<int>(std::ceil(left * 1000.0)));
    if (SDL_WaitEventTimeout(nullptr, ms) != 1) continue;
    // A pointer moving with nothing held does nothing: it need not cut the wait short.
    if (impl_->mouse_down ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_MOUSEMOTION - 1) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION + 1, SDL_LASTEVENT) > 0)
      return;
    SDL_FlushEvent(SDL_MOUSEMOTION);
  }
#endif
}

bool Shell::step() {
  if (!impl_->window) return false;
  wait_for_pass();
  impl_->pacer.pass_begins();
  const double pass_start = impl_->clock.now();
  if (impl_->judge_since > 0) {
    judge_frame(pass_start - impl_->judge_since);
    impl_->judge_since = 0;
  }
  last_dt_ = measure_frame_time();
  std::uint64_t start = 0;
  impl_->drew = false;
  PassSteps steps;
  steps.input = [&] {
    handle_events();
    if (world_.app().quit_requested) closing_ = true;
    if (!closing_ && options_.on_frame && !options_.on_frame(*this)) closing_ = true;
    start = SDL_GetPerformanceCounter();
    return !closing_;
  };
  steps.draw = [this](float dt) {
    // Fixed steps leave frames undrawn between pictures: the next one catches up with the game
    // time they ran (particles, the interface's own motion).
    if (options_.fixed_step) dt = impl_->undrawn_dt += dt;
    if (!picture_needed(dt)) return;
    draw(dt);
    picture_drawn(dt);
    impl_->undrawn_dt = 0;
    impl_->drew = true;
  };
  const PassResult pass = run_pass(world_, last_dt_, steps);
  if (pass == PassResult::Stopped) return false;
  if (pass == PassResult::GameFrame) {
    ++game_frames_;
    // F2 (or the driver's `key F2`) shows and hides the frame-time readout.
    if (world_.service<engine::Input>().key_down(engine::Key::F2)) readout_ = !readout_;
  }
  last_frame_seconds_ = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                        static_cast<double>(SDL_GetPerformanceFrequency());

  if (impl_->drew) {
    present(pass_start);
  } else {
    impl_->idle_until = impl_->pacer.next_pass();
  }
  if (impl_->drew && !impl_->first_shown) {
    impl_->first_shown = true;
    // Gamepads are a bonus: a machine without them (or without udev) still plays. Pads already
    // plugged in arrive as added devices with the next events.
    impl_->pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (options_.mixer) {
      impl_->audio = std::make_unique<AudioOut>(*options_.mixer, world_.log());
      impl_->audio->open(options_.audio_driver);
    }
    // After the sound device, whose drivers load libraries too: the two would take turns.
    world_.service<engine::Web>().hold_start(false);
  }
  return !closing_ && !world_.app().quit_requested;
}

bool Shell::picture_needed(float dt) {
  Impl& m = *impl_;
  const auto* debug = world_.find_service<engine::DebugView>();
  const bool shot_due =
      options_.screenshot_after_frames > 0 &&
      game_frames_ + 1 == static_cast<std::uint64_t>(options_.screenshot_after_frames);
  // Minimised, nothing shows (a screenshot is still taken).
  if (minimised_ && !shot_due && shots_.empty()) return false;
  // Drawn whatever changed: the first pictures, the window's asking, the readout's graph, the
  // debug view's labels, a screenshot on its way.
  const bool resized = m.drawable_w != m.drawn_w || m.drawable_h != m.drawn_h;
  const bool forced = frames_drawn_ == 0 || m.redraw || resized || readout_ || !shots_.empty() ||
                      shot_due || (debug && debug->shown());
  // Asked every pass, so what it compares stays the picture last drawn.
  bool world_changed = false;
  switch (world_.picture().check()) {
    case engine::PictureWatch::Seen::Same:
      break;
    case engine::PictureWatch::Seen::Changed:
      world_changed = true;
      break;
    case engine::PictureWatch::Seen::Moved:
      // Only transforms moved: what the 3D view would show now against what it showed.
      gather_scene(world_, Viewport::kAspect, 0.0f, m.looked);
      opaque_covers(world_.service<engine::UiSystem>().shown(), m.covers);
      view_signature(m.looked, m.covers, m.view_now);
      world_changed = m.view_now != m.view_drawn;
      if (!world_changed) world_.picture().moves_seen();
      break;
  }
  const bool overlays = overlays_changed();
  // Particles alive move while game time passes.
  const bool particles = dt > 0 && !m.particles.sprites().empty();
  if (!forced && !world_changed && !overlays && !particles) {
    // Still: the next picture that moves is measured afresh.
    m.motion.reset();
    return false;
  }
  // Fixed steps run as fast as the frames go, which drawing every one would hold to the speed of
  // drawing: a picture every few frames of game time shows the game as it runs.
  if (options_.fixed_step)
    return forced || overlays || (game_frames_ + 1) % kFixedStepFramesAPicture == 0;
  // A calm picture waits for its beat.
  return forced || m.pacer.draw_due();
}

bool Shell::overlays_changed() {
  engine::LookDigest d;
  if (const auto* ads = world_.find_service<platform::LocalAdNetwork>()) {
    d.add(ads->banner_visible());
    d.add(ads->mrec_visible());
    d.add(ads->away());
    d.add(static_cast<int>(ads->showing_ad()));
    d.add(ads->rewarded_paid());
    if (ads->showing_ad() == platform::LocalAdNetwork::Showing::Rewarded)
      d.add(static_cast<int>(std::ceil(ads->rewarded_seconds_left())));
    for (const platform::AdRect& r : {ads->banner_rect(), ads->mrec_rect()}) {
      d.add(r.x);
      d.add(r.y);
      d.add(r.w);
      d.add(r.h);
    }
  }
  bool fading = false;
  if (auto* android = world_.find_service<AndroidOverlay>()) {
    d.add(android->share_open());
    // A notice fades in and out as real time passes.
    fading = android->notice(AndroidOverlay::Clock::now()).has_value();
  }
  impl_->overlay_now = d.value();
  return fading || impl_->overlay_now != impl_->overlay_look;
}

void Shell::picture_drawn(float dt) {
  Impl& m = *impl_;
  // What was drawn is what the next passes compare with.
  world_.picture().drawn();
  const std::vector<engine::UiSystem::Shown> widgets = world_.service<engine::UiSystem>().shown();
  opaque_covers(widgets, m.covers);
  view_signature(m.scene, m.covers, m.view_drawn);
  m.overlay_look = m.overlay_now;
  m.redraw = false;
  m.drawn_w = m.drawable_w;
  m.drawn_h = m.drawable_h;
  // How fast it moved sets the rate of the next frames.
  const double now = m.clock.now();
  m.motion.frame(m.scene, m.particles.sprites(), widgets, dt > 0,
                 frames_drawn_ > 1 ? now - m.last_drawn_at : 0.0);
  m.last_drawn_at = now;
  m.pacer.set_divider(m.motion.divider(m.pacer.interval(), now - m.last_input));
}

void Shell::present(double pass_start) {
  Impl& m = *impl_;
#ifndef __EMSCRIPTEN__
  // Done drawing before the slot, so the swap at the slot shows it at once (a software
  // rasteriser would otherwise do the drawing in the swap, after the slot).
  if (m.pacer.pacing()) glFinish();
#endif
  const double held = m.pacer.hold_until_slot();
  if (options_.screenshot_after_frames > 0 &&
      game_frames_ == static_cast<std::uint64_t>(options_.screenshot_after_frames)) {
    // Taken from the frame just drawn, before the swap below.
    std::string error;
    if (!write_screenshot(options_.screenshot_path, viewport_, impl_->drawable_h, error))
      world_.log().write("screenshot: " + error);
    closing_ = true;
  }
  // The moment the frame goes to the display: the slot it was held to, or, where the swap
  // waits for the display, when that lets it go.
  const bool paced = m.pacer.pacing();
  const std::uint64_t handed = SDL_GetPerformanceCounter();
  SDL_GL_SwapWindow(m.window);
  m.pacer.shown();
  frame_shown(paced ? handed : SDL_GetPerformanceCounter());
#ifdef __EMSCRIPTEN__
  // The browser draws after the page's call returns, and calls the next one when it has: what
  // the frame cost shows in how soon that comes.
  (void)held;
  m.judge_since = pass_start;
#else
  judge_frame(std::max(0.0, m.clock.now() - pass_start - held));
#endif
}

void Shell::judge_frames_by_pixels(double base_seconds, double seconds_per_megapixel) {
  impl_->stand_in_base = base_seconds;
  impl_->stand_in_per_megapixel = seconds_per_megapixel;
}

void Shell::judge_frame(double seconds) {
  if (impl_->stand_in_base >= 0 && impl_->renderer) {
    const Renderer& r = *impl_->renderer;
    const double pixels = static_cast<double>(r.view_pixels_drawn());
    seconds = impl_->stand_in_base + impl_->stand_in_per_megapixel * pixels / 1e6;
  }
  // While the game is in the background only the advertisement is drawn: nothing to judge by.
  if (options_.adaptive_quality && !world_.in_background() && impl_->quality.add_frame(seconds))
    world_.log().write("quality: " + impl_->quality.describe() + " (" + impl_->quality.reason() +
                       ")");
}

void Shell::frame_shown(std::uint64_t now) {
  const std::uint64_t last = impl_->last_swap;
  impl_->last_swap = now;
  if (last == 0) return;  // the first frame has nothing to measure
  const double seconds =
      static_cast<double>(now - last) /
      static_cast<double>(std::max<std::uint64_t>(1, SDL_GetPerformanceFrequency()));
  impl_->history.add(seconds);
  if (FrameTimesFile* file = options_.frame_times) {
    if (!file->add(seconds) && !impl_->frame_times_failed_logged) {
      impl_->frame_times_failed_logged = true;
      world_.log().write("frame times: cannot write " + file->path().string() +
                         ", no more are written");
    }
  }
}

std::string Shell::quality_text() const {
  if (options_.adaptive_quality) return impl_->quality.describe();
  const int preset =
      impl_->renderer ? impl_->renderer->quality() : engine::QualitySettings::kDefault;
  return engine::QualitySettings::preset_name(preset);
}

void Shell::draw(float dt) {
  const int selected = world_.service<engine::QualitySettings>().quality_level();
  if (options_.adaptive_quality) {
    if (impl_->quality.set_selected_preset(selected))
      world_.log().write("quality: " + impl_->quality.describe() + " (" + impl_->quality.reason() +
                         ")");
    impl_->renderer->set_quality(impl_->quality.level().preset);
    impl_->renderer->set_render_scale(impl_->quality.level().scale);
  } else {
    impl_->renderer->set_quality(selected);
    impl_->renderer->set_render_scale(1.0f);
  }
  // The window's first picture is drawn without shadows, so it shows sooner: the shadow maps
  // and the programs that read them are made over the next frame instead.
  if (frames_drawn_ == 0) impl_->renderer->set_quality(engine::QualitySettings::kLow);
  SDL_GL_GetDrawableSize(impl_->window, &impl_->drawable_w, &impl_->drawable_h);
  viewport_ = Viewport::fit(impl_->drawable_w, impl_->drawable_h);
  if (viewport_.width != impl_->judged_w || viewport_.height != impl_->judged_h) {
    impl_->judged_w = viewport_.width;
    impl_->judged_h = viewport_.height;
    impl_->quality.picture_resized();
  }
  gather_scene(world_, Viewport::kAspect, dt, impl_->scene);
  // The simulation takes steps of at most kMaxFrameTime; fixed steps may hand it several frames'.
  float left = dt;
  do {
    const float step = std::min(left, static_cast<float>(kMaxFrameTime));
    impl_->particles.update(impl_->scene.emitters, step);
    left -= step;
  } while (left > 0);
  impl_->renderer->draw(impl_->scene, impl_->particles.sprites(), viewport_, impl_->drawable_w,
                        impl_->drawable_h);
  const auto* debug = world_.find_service<engine::DebugView>();
  if (debug && debug->shown() && impl_->scene.has_camera) {
    build_debug_overlay(world_, impl_->scene.camera, viewport_, impl_->overlay);
    impl_->painter->set_overlay(&impl_->overlay);
  } else {
    impl_->painter->set_overlay(nullptr);
  }
  FrameReadout readout;
  if (readout_) {
    readout.frames = impl_->history.frames();
    readout.quality = quality_text();
    readout.budget = AdaptiveQuality::kBudget;
  }
  impl_->painter->set_readout(readout_ ? &readout : nullptr);
  impl_->painter->draw(world_, viewport_, impl_->drawable_w, impl_->drawable_h, dt);
  impl_->painter->set_readout(nullptr);
  ++frames_drawn_;

  if (shots_.empty()) return;
  // Swap out first: a done handler may ask for another shot, which belongs to the next frame.
  std::vector<ShotRequest> shots;
  shots.swap(shots_);
  for (auto& s : shots) {
    std::string error;
    const bool ok = write_screenshot(s.path, viewport_, impl_->drawable_h, error);
    if (!ok) world_.log().write("screenshot: " + error);
    if (s.done) s.done(ok);
  }
}

bool Shell::capture(const std::string& path, std::string& why) {
  if (!impl_->window) {
    why = "no window";
    return false;
  }
  // Fixed steps catch up with the frames since the last picture, so the shot shows the game as
  // it stands; otherwise every frame was drawn already.
  draw(impl_->undrawn_dt);
  impl_->undrawn_dt = 0;
  // Drawn but not shown: the next pass shows the picture again.
  impl_->redraw = true;
  return write_screenshot(path, viewport_, impl_->drawable_h, why);
}

int Shell::run() {
  if (!is_open() && !open()) return 1;
  while (step()) {
  }
  close();
  return 0;
}

int run_window(engine::World& world, const WindowOptions& options) {
  Shell shell(world, options);
  return shell.run();
}

}  // namespace app
