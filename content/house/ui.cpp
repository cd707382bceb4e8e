// The in-level interface of the house: the HUD (pause, task, countdown, level badge), and the
// start, instruction, pause, success, failure, skip, video-skip and rating panels, with every
// button wired to the game manager. Objects a game-manager field points at carry the field's
// name; buttons carry the name of the operation they call, under their panel.
//
// Where the buttons lead:
//   start/startok            starts the level and its countdown
//   PauseBtn                 pause; pause/resume, pause/Resrat (restart), pause/MainMenu
//   m_UpButton               opens the task line; m_InsPanel/InstructionsDown closes it
//   success/nextLevel        level selection; Doublereward: a rewarded video for 500 more coins,
//                            then OkPanell/okdone closes the note; SuccessRestart; MainMenu
//   failed/Resrat            try again; failed/MainMenu; failed/skip opens the video offer
//   videoSkip/ifVideoWatched a rewarded video that skips to the next level (level selection);
//   videoSkip/ifVideoNotWatched restarts instead; videoSkip/SkipNoButton back to `failed`
//   failSkip/SkipYesButton   completes the level, then the level selection; failSkip/skipno
//                            falls back to the plain failure panel
//   rateus/Rateus            opens the store page; rateus/later and rateus/cargame (the corner
//                            cross) close it
// Selected presses also send "Button_Pressed" with the button's name.

#include <functional>
#include <string>

#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "engine/audio_source.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "frontend/gameplay.h"
#include "services/ads_manager.h"
#include "story/cl_progress.h"
#include "story/game_manager_master.h"
#include "story/level_timer.h"
#include "story/progress_store.h"
#include "story/rating_prompt.h"
#include "story/watchvideo.h"

namespace content::house {

namespace {

constexpr float kHeightInWidths = 9.0f / 16.0f;

// The panels' look: cream cards on a dimmed game, warm buttons, dark brown text.
constexpr engine::Color kDim{0.05f, 0.04f, 0.08f, 0.55f};
constexpr engine::Color kCard{0.99f, 0.95f, 0.86f, 0.97f};
constexpr engine::Color kCardEdge{0.55f, 0.33f, 0.16f, 1};
constexpr engine::Color kInk{0.27f, 0.16f, 0.08f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGo{0.36f, 0.72f, 0.32f, 1};
constexpr engine::Color kWarm{0.98f, 0.66f, 0.22f, 1};
constexpr engine::Color kCool{0.30f, 0.58f, 0.86f, 1};
constexpr engine::Color kStop{0.88f, 0.36f, 0.30f, 1};
constexpr engine::Color kHud{0.12f, 0.10f, 0.16f, 0.62f};

engine::Object& ui(engine::Object& parent, const std::string& name) {
  engine::Object& o = parent.create_child(name);
  o.set_layer(kUiLayer);
  return o;
}

engine::Image& image(engine::Object& o, engine::UiRect rect, engine::Color color, float radius = 0,
                     const char* picture = "") {
  auto& i = o.add_component<engine::Image>();
  i.rect = rect;
  i.color = color;
  i.corner_radius = radius;
  i.picture = picture;
  return i;
}

engine::Text& text(engine::Object& o, engine::UiRect rect, const std::string& s, float size,
                   engine::Color color = kInk) {
  auto& t = o.add_component<engine::Text>();
  t.rect = rect;
  t.text = s;
  t.size = size;
  t.color = color;
  return t;
}

engine::Text& label(engine::Object& parent, const std::string& name, engine::UiRect rect,
                    const std::string& s, float size, engine::Color color = kInk) {
  return text(ui(parent, name), rect, s, size, color);
}

// A big rounded button with a label; `icon` names a picture drawn left of the label.
engine::Button& button(engine::Object& parent, const std::string& name, engine::UiRect rect,
                       const std::string& caption, engine::Color color, const char* icon = "") {
  engine::Object& o = ui(parent, name);
  auto& b = o.add_component<engine::Button>();
  b.rect = rect;
  b.color = color;
  b.corner_radius = rect.h * 0.5f;
  engine::UiRect caption_rect = rect;
  if (*icon) {
    const float s = rect.h * 0.55f, w = s * kHeightInWidths;
    const engine::UiRect icon_rect{rect.x + rect.h * kHeightInWidths * 0.35f,
                                   rect.y + (rect.h - s) * 0.5f, w, s};
    image(ui(o, "icon"), icon_rect, kWhite, 0, icon);
    if (!caption.empty()) {
      caption_rect.x += w * 0.9f;
      caption_rect.w -= w * 0.9f;
    }
  }
  if (!caption.empty()) label(o, "label", caption_rect, caption, rect.h * 0.42f, kWhite);
  return b;
}

// A full-screen panel: the game dimmed behind a card `card` big, centred. Starts inactive.
struct Panel {
  engine::Object* root;
  engine::UiRect card;
};
Panel panel(engine::Object& canvas, const std::string& name, float w, float h, bool dim = true) {
  engine::Object& root = ui(canvas, name);
  if (dim) image(root, {0, 0, 1, 1}, kDim).touch_target = true;  // swallows taps on the game
  const engine::UiRect card{(1 - w) * 0.5f, (1 - h) * 0.5f, w, h};
  const float edge = 0.008f;
  engine::Object& frame = ui(root, "card");
  image(frame,
        {card.x - edge * kHeightInWidths, card.y - edge, card.w + 2 * edge * kHeightInWidths,
         card.h + 2 * edge},
        kCardEdge, 0.05f);
  image(ui(frame, "face"), card, kCard, 0.045f).touch_target = true;
  root.set_active(false);
  return {&root, card};
}

// A row of buttons across the bottom of a card.
engine::UiRect row_slot(const engine::UiRect& card, int index, int count, float y, float h) {
  const float pad = 0.03f;
  const float w = (card.w - pad * static_cast<float>(count + 1)) / static_cast<float>(count);
  return {card.x + pad + static_cast<float>(index) * (w + pad), y, w, h};
}

engine::UiRect inset(const engine::UiRect& card, float top, float h, float side = 0.03f) {
  return {card.x + side, card.y + top, card.w - 2 * side, h};
}

// Listener helpers: the game manager may be gone by the time a stale press arrives.
using GmCall = void (GameManagerMaster::*)();
std::function<void()> call(GameManagerMaster& gm, GmCall op) {
  engine::Ref<GameManagerMaster> ref(&gm);
  return [ref, op] {
    if (GameManagerMaster* m = ref.get()) (m->*op)();
  };
}
std::function<void()> report(GameManagerMaster& gm, const std::string& name) {
  engine::Ref<GameManagerMaster> ref(&gm);
  return [ref, name] {
    if (GameManagerMaster* m = ref.get()) m->SendActionButtonPressedEvent(name);
  };
}
std::function<void()> show(engine::Object& o, bool active) {
  engine::Ref<engine::Object> ref(&o);
  return [ref, active] {
    if (engine::Object* p = ref.get()) p->set_active(active);
  };
}

void build_hud(HouseScene& hs, engine::Object& canvas, GameManagerMaster& gm, int level) {
  // Pause, top right.
  const float ph = 0.1f, pw = ph * kHeightInWidths;
  engine::Button& pause =
      button(canvas, "PauseBtn", {0.975f - pw, 0.03f, pw, ph}, "", kWarm, "pause");
  pause.add_listener(call(gm, &GameManagerMaster::paused));
  pause.add_listener(report(gm, "Pause"));
  gm.PauseBtn = &pause.object();

  // The time bar, top centre: the level's countdown.
  engine::Object& bar = ui(canvas, "UpBtn");
  const engine::UiRect bar_rect{0.41f, 0.025f, 0.18f, 0.085f};
  image(bar, bar_rect, kHud, bar_rect.h * 0.5f);
  image(ui(bar, "clock"),
        {bar_rect.x + 0.012f, bar_rect.y + 0.017f, 0.05f * kHeightInWidths, 0.05f}, kWarm, 0,
        "circle");
  engine::Object& countdown = ui(bar, "Countdown");
  auto& shown = text(countdown, {bar_rect.x + 0.03f, bar_rect.y, bar_rect.w - 0.04f, bar_rect.h},
                     "", 0.055f, kWhite);
  auto& timer = countdown.add_component<LevelTimer>();
  timer.display = &shown;
  gm.UpBtn = &bar;

  // The task line opener, top left, and under it the level badge.
  engine::Button& task =
      button(canvas, "m_UpButton", {0.02f, 0.03f, 0.15f, 0.085f}, "Task", kCool, "arrow_down");
  task.add_listener(call(gm, &GameManagerMaster::InstructionsUp));
  // Comes up with the instructions' close button, once the level has started.
  task.object().set_active(false);
  gm.m_UpButton = &task.object();
  engine::Object& badge = ui(canvas, "m_SecondaryHud");
  image(badge, {0.02f, 0.13f, 0.15f, 0.06f}, kHud, 0.03f);
  label(badge, "level", {0.02f, 0.13f, 0.15f, 0.06f},
        level >= 1 && level <= 17 ? "Level " + std::to_string(level) : "", 0.038f, kWhite);

  // The joystick the game manager shows and hides: the chosen character's own stick. The choice
  // is known when the scene is built, as it is when the character choice runs.
  const int chosen = gameplay::count >= 0 && gameplay::count <= 2 ? gameplay::count : 0;
  if (engine::Object* set = hs.controls[static_cast<std::size_t>(chosen)])
    gm.Joystick = set->find("Joystick");
}

void build_start_and_instructions(engine::Object& canvas, GameManagerMaster& gm, int level) {
  Panel start = panel(canvas, "start", 0.46f, 0.56f);
  const engine::UiRect& c = start.card;
  label(*start.root, "title", inset(c, 0.04f, 0.09f),
        level >= 1 && level <= 17 ? "Level " + std::to_string(level) : "Level", 0.075f);
  label(*start.root, "StartText", inset(c, 0.15f, 0.22f), "", 0.05f);
  engine::Button& ok =
      button(*start.root, "startok", {c.x + c.w * 0.25f, c.y + c.h - 0.16f, c.w * 0.5f, 0.12f},
             "Start!", kGo, "play");
  ok.add_listener(call(gm, &GameManagerMaster::startok));
  engine::Ref<LevelTimer> timer(canvas.find("UpBtn/Countdown")
                                    ? canvas.find("UpBtn/Countdown")->get_component<LevelTimer>()
                                    : nullptr);
  ok.add_listener([timer] {
    if (LevelTimer* t = timer.get()) t->begin();
  });
  gm.start = start.root;

  // The task line: a strip under the HUD that leaves the game playable.
  engine::Object& ins = ui(canvas, "m_InsPanel");
  const engine::UiRect strip{0.2f, 0.13f, 0.6f, 0.11f};
  image(ins, strip, kCard, 0.04f);
  label(ins, "InsText", {strip.x + 0.02f, strip.y, strip.w - 0.1f, strip.h}, "", 0.04f);
  const float ch = 0.08f, cw = ch * kHeightInWidths;
  button(ins, "InstructionsDown",
         {strip.x + strip.w - cw - 0.015f, strip.y + (strip.h - ch) * 0.5f, cw, ch}, "", kStop,
         "cross")
      .add_listener(call(gm, &GameManagerMaster::InstructionsDown));
  ins.set_active(false);
  gm.m_InsPanel = &ins;
}

void build_pause(engine::Object& canvas, GameManagerMaster& gm) {
  Panel p = panel(canvas, "pause", 0.4f, 0.56f);
  const engine::UiRect& c = p.card;
  label(*p.root, "title", inset(c, 0.04f, 0.1f), "Paused", 0.08f);
  button(*p.root, "resume", inset(c, 0.16f, 0.1f, 0.06f), "Resume", kGo, "play")
      .add_listener(call(gm, &GameManagerMaster::resume));
  button(*p.root, "Resrat", inset(c, 0.29f, 0.1f, 0.06f), "Restart", kWarm)
      .add_listener(call(gm, &GameManagerMaster::Resrat));
  button(*p.root, "MainMenu", inset(c, 0.42f, 0.1f, 0.06f), "Home", kCool)
      .add_listener(call(gm, &GameManagerMaster::MainMenu));
  gm.pause = p.root;
}

void build_success(engine::Object& canvas, GameManagerMaster& gm) {
  Panel p = panel(canvas, "success", 0.52f, 0.66f);
  const engine::UiRect& c = p.card;
  label(*p.root, "title", inset(c, 0.035f, 0.1f), "Well done!", 0.085f);
  const float coin = 0.07f;
  image(ui(*p.root, "coin"), {c.x + c.w * 0.36f, c.y + 0.15f, coin * kHeightInWidths, coin},
        {1.0f, 0.8f, 0.2f, 1}, 0, "coin");
  label(*p.root, "reward", {c.x + c.w * 0.44f, c.y + 0.15f, c.w * 0.3f, coin}, "+500", 0.06f);

  button(*p.root, "nextLevel", inset(c, 0.26f, 0.11f, 0.05f), "Next level", kGo, "arrow_right")
      .add_listener(call(gm, &GameManagerMaster::nextLevel));
  p.root->find("nextLevel")->get_component<engine::Button>()->add_listener(report(gm, "NextLevel"));

  engine::Button& twice = button(*p.root, "Doublereward", inset(c, 0.39f, 0.1f, 0.05f),
                                 "Double it: watch a video", kWarm, "star");
  twice.add_listener(call(gm, &GameManagerMaster::DoubleScore));
  twice.add_listener(report(gm, "DoubleReward"));
  gm.Doublereward = &twice.object();

  button(*p.root, "SuccessRestart", row_slot(c, 0, 2, c.y + c.h - 0.14f, 0.1f), "Replay", kCool)
      .add_listener(call(gm, &GameManagerMaster::SuccessRestart));
  button(*p.root, "MainMenu", row_slot(c, 1, 2, c.y + c.h - 0.14f, 0.1f), "Home", kCool)
      .add_listener(call(gm, &GameManagerMaster::MainMenu));

  // The note that the doubled reward was paid, over the success card.
  Panel ok = panel(*p.root, "OkPanell", 0.36f, 0.32f, false);
  label(*ok.root, "note", inset(ok.card, 0.03f, 0.14f), "500 more coins are yours!", 0.05f);
  engine::Button& done =
      button(*ok.root, "okdone",
             {ok.card.x + ok.card.w * 0.3f, ok.card.y + ok.card.h - 0.13f, ok.card.w * 0.4f, 0.1f},
             "OK", kGo, "check");
  done.add_listener(call(gm, &GameManagerMaster::okdone));
  done.add_listener(show(*ok.root, false));
  gm.OkPanell = ok.root;
  gm.success = p.root;
}

void build_failures(engine::Object& canvas, GameManagerMaster& gm) {
  engine::World& world = canvas.world();

  // The plain failure panel.
  Panel f = panel(canvas, "failed", 0.46f, 0.6f);
  const engine::UiRect& c = f.card;
  label(*f.root, "title", inset(c, 0.04f, 0.1f), "Time's up!", 0.085f);
  label(*f.root, "hint", inset(c, 0.14f, 0.07f), "Have another go.", 0.045f);
  button(*f.root, "Resrat", inset(c, 0.23f, 0.1f, 0.06f), "Try again", kGo, "play")
      .add_listener(call(gm, &GameManagerMaster::Resrat));
  button(*f.root, "skip", inset(c, 0.35f, 0.1f, 0.06f), "Skip with a video", kWarm, "arrow_right")
      .add_listener(call(gm, &GameManagerMaster::skip));
  button(*f.root, "MainMenu", inset(c, 0.47f, 0.1f, 0.06f), "Home", kCool)
      .add_listener(call(gm, &GameManagerMaster::MainMenu));
  gm.failed = f.root;

  // The video offer behind failed/skip. A paid video skips on; until then the player may
  // restart or go back to the failure panel.
  Panel v = panel(canvas, "videoSkip", 0.46f, 0.6f);
  f.root->find("skip")->get_component<engine::Button>()->add_listener(show(*v.root, true));
  f.root->find("skip")->get_component<engine::Button>()->add_listener(report(gm, "SkipVideo"));
  label(*v.root, "title", inset(v.card, 0.04f, 0.16f), "Watch a short video to skip this level?",
        0.05f);
  engine::Ref<watchvideo> bridge(gm.object().get_component<watchvideo>());
  engine::Ref<GameManagerMaster> gm_ref(&gm);
  engine::Button& watch = button(*v.root, "ifVideoWatched", inset(v.card, 0.22f, 0.1f, 0.06f),
                                 "Watch video", kWarm, "play");
  watch.add_listener(call(gm, &GameManagerMaster::PlayClickSound));
  watch.add_listener([bridge, gm_ref, &world] {
    if (!AdsManager::instance || !bridge) return;
    AdsManager::instance->ShowRewardedAd([bridge, &world] {
      // The failure froze the game, and the level selection does not unfreeze it.
      world.set_time_scale(1);
      if (watchvideo* w = bridge.get()) w->ifVideoWatched();
    });
  });
  engine::Button& restart = button(*v.root, "ifVideoNotWatched", inset(v.card, 0.34f, 0.1f, 0.06f),
                                   "Restart instead", kGo);
  restart.add_listener([bridge] {
    if (watchvideo* w = bridge.get()) w->ifVideoNotWatched();
  });
  engine::Button& back = button(*v.root, "SkipNoButton", inset(v.card, 0.47f, 0.09f, 0.1f), "Back",
                                kCool, "arrow_left");
  back.add_listener(show(*v.root, false));
  back.add_listener(call(gm, &GameManagerMaster::SkipNoButton));

  // The skip offer of every second failure: a free skip.
  Panel s = panel(canvas, "failSkip", 0.46f, 0.56f);
  label(*s.root, "title", inset(s.card, 0.04f, 0.1f), "Time's up again!", 0.075f);
  label(*s.root, "hint", inset(s.card, 0.15f, 0.1f), "Skip this level? Its coins are still yours.",
        0.042f);
  engine::Button& yes = button(*s.root, "SkipYesButton", inset(s.card, 0.29f, 0.1f, 0.06f),
                               "Skip level", kGo, "check");
  yes.add_listener(call(gm, &GameManagerMaster::SkipYesButton));
  yes.add_listener(report(gm, "SkipLevel"));
  yes.add_listener([&world] { world.set_time_scale(1); });
  yes.add_listener(call(gm, &GameManagerMaster::nextLevel));
  button(*s.root, "skipno", inset(s.card, 0.41f, 0.1f, 0.06f), "No thanks", kStop, "cross")
      .add_listener(call(gm, &GameManagerMaster::skipno));
  gm.failSkip = s.root;
}

void build_rating(engine::Object& canvas, GameManagerMaster& gm) {
  Panel r = panel(canvas, "rateus", 0.44f, 0.5f);
  const engine::UiRect& c = r.card;
  label(*r.root, "title", inset(c, 0.05f, 0.1f), "Enjoying the house?", 0.065f);
  for (int i = 0; i < 5; ++i) {
    const float s = 0.06f, w = s * kHeightInWidths;
    image(ui(*r.root, "star"),
          {c.x + c.w * 0.5f + (static_cast<float>(i) - 2.5f) * w * 1.15f, c.y + 0.16f, w, s},
          {1.0f, 0.78f, 0.2f, 1}, 0, "star");
  }
  engine::World& world = canvas.world();
  engine::Button& rate =
      button(*r.root, "Rateus", inset(c, 0.26f, 0.1f, 0.06f), "Rate us", kGo, "star");
  rate.add_listener(call(gm, &GameManagerMaster::Rateus));
  rate.add_listener(report(gm, "RateUs"));
  rate.add_listener(
      [&world] { world.app().open_link("market://details?id=" + world.app().identifier); });
  button(*r.root, "later", inset(c, 0.38f, 0.09f, 0.1f), "Later", kCool)
      .add_listener(call(gm, &GameManagerMaster::later));
  const float x = 0.07f, xw = x * kHeightInWidths;
  button(*r.root, "cargame", {c.x + c.w - xw * 0.7f, c.y - x * 0.3f, xw, x}, "", kStop, "cross")
      .add_listener(call(gm, &GameManagerMaster::cargame));
  gm.rateus = r.root;
  gm.success->add_component<RatingPrompt>().rateus = r.root;
}

}  // namespace

void build_house_ui(HouseScene& hs) {
  engine::World& world = hs.scene.world();
  engine::Object& manager = *hs.game_manager;
  // The manager's own source plays the house music; the success sequence turns it down.
  auto& music = manager.add_component<engine::AudioSource>();
  auto& audio = world.service<engine::Audio>();
  music.clip = audio.clip("bgm_house");
  music.loop = true;
  music.volume = 0.6f;
  music.play_on_enable = true;
  manager.add_component<CLProgress>();
  auto& gm = manager.add_component<GameManagerMaster>();
  manager.add_component<watchvideo>();
  gm.Click = audio.clip("Click");
  gm.FailAudio = audio.clip("FailAudio");
  gm.ohno = audio.clip("ohno");

  const int32_t stored = ProgressStore::read(world.settings(), kLevelKey);
  const int level = stored >= 0 && stored <= 16 ? stored + 1 : 0;

  engine::Object& canvas = hs.scene.create_object("HouseUI");
  canvas.set_layer(kUiLayer);
  canvas.add_component<engine::Canvas>().sort_order = 20;
  build_hud(hs, canvas, gm, level);
  build_start_and_instructions(canvas, gm, level);
  build_pause(canvas, gm);
  build_success(canvas, gm);
  build_failures(canvas, gm);
  build_rating(canvas, gm);
}

}  // namespace content::house
