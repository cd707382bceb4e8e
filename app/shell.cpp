#include "app/shell.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "app/ad_overlay.h"
#include "app/audio_out.h"
#include "app/particle_sim.h"
#include "app/renderer.h"
#include "app/scene_view.h"
#include "app/screenshot.h"
#include "app/ui_painter.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/quality.h"
#include "engine/settings.h"
#include "engine/ui_system.h"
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

}  // namespace

struct Shell::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool video = false;
  bool pads = false;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiPainter> painter;
  std::unique_ptr<AudioOut> audio;
  ParticleSim particles;
  SceneView scene;
  std::map<SDL_JoystickID, SDL_GameController*> controllers;
  SDL_JoystickID stick_owner = -1;  // the pad whose left stick is heard
  glm::vec2 pad_stick{0.0f};
  std::map<SDL_FingerID, int> fingers;  // touch id -> UiSystem pointer id
  int next_finger = 1;
  bool mouse_down = false;
  int drawable_w = 1280, drawable_h = 720;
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

bool Shell::open() {
  if (impl_->window) return true;
  engine::Log& log = world_.log();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log.write(std::string("window: no display (") + SDL_GetError() + ")");
    return false;
  }
  impl_->video = true;
  // Gamepads are a bonus: a machine without them (or without udev) still plays.
  impl_->pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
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
    log.write(std::string("window: cannot open (") + SDL_GetError() + ")");
    close();
    return false;
  }
  fullscreen_ = options_.fullscreen;
  impl_->gl = SDL_GL_CreateContext(impl_->window);
  if (!impl_->gl) {
    log.write(std::string("window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
    close();
    return false;
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);

  impl_->renderer = std::make_unique<Renderer>(log);
  if (!impl_->renderer->init()) {
    log.write("window: the renderer could not start");
    close();
    return false;
  }
  impl_->painter = std::make_unique<UiPainter>(log, options_.font_path);
  impl_->painter->init();

  if (options_.mixer) {
    impl_->audio = std::make_unique<AudioOut>(*options_.mixer, log);
    impl_->audio->open(options_.audio_driver);
  }
  last_counter_ = SDL_GetPerformanceCounter();
  return true;
}

void Shell::close() {
  if (!impl_) return;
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
  const bool was = minimised_ || !focused_;
  minimised_ = minimised;
  focused_ = focused;
  const bool now = minimised_ || !focused_;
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
  auto& input = world_.service<engine::Input>();
  auto& ui = world_.service<engine::UiSystem>();
  int ww = 1, wh = 1;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  SDL_GL_GetDrawableSize(impl_->window, &impl_->drawable_w, &impl_->drawable_h);
  viewport_ = Viewport::fit(impl_->drawable_w, impl_->drawable_h);
  // Window coordinates to drawable pixels (they differ on high-density screens), then game.
  const float sx = static_cast<float>(impl_->drawable_w) / static_cast<float>(std::max(1, ww));
  const float sy = static_cast<float>(impl_->drawable_h) / static_cast<float>(std::max(1, wh));
  auto game_point = [&](float x, float y) { return viewport_.to_game({x * sx, y * sy}); };
  // A tap the advertisements take goes no further.
  auto tap_ads = [&](glm::vec2 game) {
    auto* ads = world_.find_service<platform::LocalAdNetwork>();
    return ads && tap_ad_overlays(*ads, game);
  };
  auto finger_point = [&](float nx, float ny) {
    return viewport_.to_game(
        {nx * static_cast<float>(impl_->drawable_w), ny * static_cast<float>(impl_->drawable_h)});
  };

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closing_ = true;
        break;
      case SDL_WINDOWEVENT:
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
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11) {
          set_fullscreen(!fullscreen_);
          break;
        }
        if (auto k = map_key(e.key.keysym.sym)) input.press_key(*k);
        break;
      case SDL_KEYUP:
        if (auto k = map_key(e.key.keysym.sym)) input.release_key(*k);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touches arrive as finger events too; their mouse copies would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (tap_ads(game_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y))))
          break;
        impl_->mouse_down = true;
        ui.pointer_down(game_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                        0);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !impl_->mouse_down) break;
        ui.pointer_move(game_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                        0);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (!impl_->mouse_down) break;
        impl_->mouse_down = false;
        ui.pointer_up(game_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                      0);
        break;
      case SDL_FINGERDOWN: {
        if (tap_ads(finger_point(e.tfinger.x, e.tfinger.y))) break;
        const int id = impl_->next_finger++;
        if (impl_->next_finger > 1000000) impl_->next_finger = 1;
        impl_->fingers[e.tfinger.fingerId] = id;
        ui.pointer_down(finger_point(e.tfinger.x, e.tfinger.y), id);
        break;
      }
      case SDL_FINGERMOTION: {
        auto it = impl_->fingers.find(e.tfinger.fingerId);
        if (it != impl_->fingers.end())
          ui.pointer_move(finger_point(e.tfinger.x, e.tfinger.y), it->second);
        break;
      }
      case SDL_FINGERUP: {
        auto it = impl_->fingers.find(e.tfinger.fingerId);
        if (it == impl_->fingers.end()) break;
        const int id = it->second;
        impl_->fingers.erase(it);
        ui.pointer_up(finger_point(e.tfinger.x, e.tfinger.y), id);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
          impl_->controllers[id] = pad;
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = impl_->controllers.find(e.cdevice.which);
        if (it != impl_->controllers.end()) {
          SDL_GameControllerClose(it->second);
          impl_->controllers.erase(it);
        }
        if (impl_->stick_owner == e.cdevice.which) {
          impl_->stick_owner = -1;
          impl_->pad_stick = glm::vec2(0.0f);
          input.set_gamepad_stick(impl_->pad_stick);
        }
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
          break;
        // The pad last touched owns the stick, so a second idle pad cannot pin it at zero.
        if (impl_->stick_owner != e.caxis.which) impl_->pad_stick = glm::vec2(0.0f);
        impl_->stick_owner = e.caxis.which;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
          impl_->pad_stick.x = stick_axis(e.caxis.value);
        else
          impl_->pad_stick.y = -stick_axis(e.caxis.value);  // SDL's y grows downwards
        input.set_gamepad_stick(impl_->pad_stick);
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
        if (auto k = map_pad_button(e.cbutton.button)) input.press_key(*k);
        break;
      case SDL_CONTROLLERBUTTONUP:
        if (auto k = map_pad_button(e.cbutton.button)) input.release_key(*k);
        break;
      default:
        break;
    }
  }
}

bool Shell::step() {
  if (!impl_->window) return false;
  handle_events();
  if (world_.app().quit_requested) closing_ = true;
  if (!closing_ && options_.on_frame && !options_.on_frame(*this)) closing_ = true;
  if (closing_) return false;

  const std::uint64_t now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - last_counter_) /
              static_cast<double>(std::max<std::uint64_t>(1, SDL_GetPerformanceFrequency()));
  last_counter_ = now;
  if (!(dt >= 0)) dt = 0;
  dt = std::min(dt, kMaxFrameTime);
  if (game_frames_ == 0) dt = 1.0 / 60.0;  // the first frame has nothing to measure
  last_dt_ = dt;

  const std::uint64_t start = SDL_GetPerformanceCounter();
  // The ad network keeps its own clock, which runs on while an advertisement keeps the game in
  // the background; its notifications (the resume among them) come through the main queue.
  if (auto* ads = world_.find_service<platform::LocalAdNetwork>()) ads->advance(dt);
  if (!world_.in_background()) {
    world_.update(dt);
    ++game_frames_;
    draw(static_cast<float>(world_.time().dt));
    if (world_.draw_hook) world_.draw_hook();
    world_.end_frame();
  } else {
    // The clocks stand still, but what is in front (an advertisement) is still drawn.
    world_.main_queue().drain();
    draw(0.0f);
  }
  last_frame_seconds_ = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                        static_cast<double>(SDL_GetPerformanceFrequency());

  if (options_.screenshot_after_frames > 0 &&
      game_frames_ == static_cast<std::uint64_t>(options_.screenshot_after_frames)) {
    // Taken from the frame just drawn, before the swap below.
    std::string error;
    if (!write_screenshot(options_.screenshot_path, viewport_, impl_->drawable_h, error))
      world_.log().write("screenshot: " + error);
    closing_ = true;
  }
  SDL_GL_SwapWindow(impl_->window);
  // A minimised window may not wait for the display: don't spin.
  if (minimised_) SDL_Delay(20);
  return !closing_ && !world_.app().quit_requested;
}

void Shell::draw(float dt) {
  if (auto* q = world_.find_service<engine::QualitySettings>())
    impl_->renderer->set_quality(q->quality_level());
  SDL_GL_GetDrawableSize(impl_->window, &impl_->drawable_w, &impl_->drawable_h);
  viewport_ = Viewport::fit(impl_->drawable_w, impl_->drawable_h);
  gather_scene(world_, Viewport::kAspect, dt, impl_->scene);
  impl_->particles.update(impl_->scene.emitters, dt);
  impl_->renderer->draw(impl_->scene, impl_->particles.sprites(), viewport_, impl_->drawable_w,
                        impl_->drawable_h);
  impl_->painter->draw(world_, viewport_, impl_->drawable_w, impl_->drawable_h, dt);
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
  draw(0.0f);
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
