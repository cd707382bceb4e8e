// The in-level interface of the house: the HUD (pause, task, countdown, level badge), and the
// start, instruction, pause, success, failure, skip, video-skip and rating panels, with every
// button wired to the game manager. Objects a field of the game manager or of the level catalogue
// points at carry the field's name; buttons carry the name of the operation they call, under their
// panel.
//
// Where the buttons lead:
//   start/startok            starts the level and its countdown
//   PauseBtn                 pause; pause/resume, pause/Resrat (restart), pause/MainMenu,
//                            pause/ToggleSound (the sound on or off), pause/ChangeLanguage (the
//                            list of languages, LanguageCanvas/languagePanel)
//   m_UpButton               opens the task line; m_InsPanel/InstructionsDown closes it
//   success/nextLevel        level selection; Doublereward: a rewarded video for 500 more coins,
//                            then OkPanell/okdone closes the note; SuccessRestart; MainMenu. They
//                            work from the moment the panel opens, and on once its reveal has
//                            stopped the game.
//   failed/Resrat            try again; failed/MainMenu; failed/skip opens the video offer
//   videoSkip/ifVideoWatched a rewarded video that skips to the next level (level selection);
//   videoSkip/ifVideoNotWatched restarts instead; videoSkip/SkipNoButton back to `failed`
//   failSkip/SkipYesButton   completes the level, then the level selection; failSkip/skipno
//                            falls back to the plain failure panel
//   rateus/Rateus            opens the store page; rateus/later and rateus/cargame (the corner
//                            cross) close it
// Selected presses also send "Button_Pressed" with the button's name. The phone's back (BackKey)
// presses the way out of the panel in front, else PauseBtn.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/back_key.h"
#include "content/house/house_parts.h"
#include "content/house/layout.h"
#include "content/language_panel.h"
#include "content/pop_in.h"
#include "content/ui_kit.h"
#include "engine/audio_source.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "frontend/language_choice.h"
#include "frontend/sound_toggle.h"
#include "house/bug_fixed.h"
#include "house/image_rotator.h"
#include "house/mc_panel_on.h"
#include "house/star2_on.h"
#include "progress/characters.h"
#include "progress/process_state.h"
#include "progress/progress_store.h"
#include "services/ads_manager.h"
#include "services/adsids.h"
#include "services/services_process_state.h"
#include "story/cl_progress.h"
#include "story/game_manager_master.h"
#include "story/level_timer.h"
#include "story/rating_prompt.h"
#include "story/watchvideo.h"

namespace content::house {

namespace {

using namespace ui_color;

// The success card's top band, where the stars come in.
constexpr float kStarBand = 0.16f;

// A press that sends "Button_Pressed" with `name`.
std::function<void()> report(GameManagerMaster& gm, const std::string& name) {
  return call(gm, &GameManagerMaster::SendActionButtonPressedEvent, name);
}

// A label `name` saying "Level N" for a story level, else `otherwise`.
engine::Text& add_level_title(engine::Object& parent, const std::string& name, engine::UiRect rect,
                              int level, const char* otherwise, float size,
                              engine::Color color = kInk) {
  engine::Text& t = add_label(parent, name, rect, otherwise, size, color);
  if (level >= 1 && level <= kLevelCount)
    t.translate("Level {number}", {engine::amount_arg("number", level)});
  return t;
}

// The HUD as built: pause in the top right corner, the time bar beside it, the task line's
// opener top left with the level badge under it, and the task line under them.
constexpr float kPauseH = 0.1f, kPauseW = kPauseH * kHeightInWidths;
constexpr engine::UiRect kTimeBar{0.975f - kPauseW - 0.02f - 0.18f, 0.03f, 0.18f, 0.085f};
constexpr engine::UiRect kTaskButton{0.02f, 0.03f, 0.15f, 0.085f};
constexpr engine::UiRect kBadge{0.02f, 0.13f, 0.15f, 0.06f};
constexpr engine::UiRect kTaskLine{0.2f, 0.13f, 0.6f, 0.11f};

// On a small screen the HUD's buttons grow in their corners, the time bar and the badge less,
// and the task line, grown as far as it fits right of the badge, comes under the top row.
void arrange_hud(engine::Object& pause, engine::Object& bar, engine::Object& task,
                 engine::Object& badge, engine::Object& line, const engine::UiScale& u) {
  const float s = u.scale, t = u.partly(0.6f);
  pin(pause, s, {1, 0});
  pin(task, s, {0, 0});
  const float pause_left = 1 - (1 - (0.975f - kPauseW)) * s;
  place(bar, t, {kTimeBar.x + kTimeBar.w, kTimeBar.y}, {pause_left - 0.02f * s, kTimeBar.y * s});
  place(badge, t, {kBadge.x, kBadge.y}, {kBadge.x * s, kBadge.y * s});
  // Under pause, a little further off as the buttons grow (their pressed areas grow most).
  const float left = std::max(kTaskLine.x, kBadge.x * s + kBadge.w * t + 0.015f);
  const float k = std::clamp((0.985f - left) / kTaskLine.w, 1.0f, s);
  place(line, k, {kTaskLine.x, kTaskLine.y}, {left, kTaskLine.y * s + 0.03f * (s - 1)});
}

void build_hud(HouseScene& hs, engine::Object& canvas, GameManagerMaster& gm, int level) {
  // Pause, top right.
  const float ph = kPauseH, pw = kPauseW;
  engine::Button& pause =
      add_button(canvas, "PauseBtn", {0.975f - pw, 0.03f, pw, ph}, "", kWarm, "pause");
  pause.add_listener(call(gm, &GameManagerMaster::paused));
  pause.add_listener(report(gm, "Pause"));
  gm.PauseBtn = &pause.object();

  // The time bar, top right beside pause: the level's countdown. Not top centre, where the
  // banner advertisement lies over it.
  engine::Object& bar = ui_object(canvas, "UpBtn");
  const engine::UiRect bar_rect = kTimeBar;
  add_image(bar, bar_rect, kHud, bar_rect.h * 0.5f);
  add_image(ui_object(bar, "clock"),
            {bar_rect.x + 0.012f, bar_rect.y + 0.017f, 0.05f * kHeightInWidths, 0.05f}, kWarm, 0,
            "circle");
  engine::Object& countdown = ui_object(bar, "Countdown");
  auto& shown =
      add_text(countdown, "", {bar_rect.x + 0.03f, bar_rect.y, bar_rect.w - 0.04f, bar_rect.h},
               0.055f, kWhite);
  auto& timer = countdown.add_component<LevelTimer>();
  timer.display = &shown;
  gm.UpBtn = &bar;

  // The task line opener, top left, and under it the level badge.
  engine::Button& task = add_button(canvas, "m_UpButton", kTaskButton, "Task", kCool, "arrow_down");
  task.add_listener(call(gm, &GameManagerMaster::InstructionsUp));
  // Comes up with the instructions' close button, once the level has started.
  task.object().set_active(false);
  gm.m_UpButton = &task.object();
  engine::Object& badge = ui_object(canvas, "m_SecondaryHud");
  add_image(badge, kBadge, kHud, 0.03f);
  add_level_title(badge, "level", kBadge, level, "", 0.038f, kWhite);

  // The joystick the game manager shows and hides: the chosen character's own stick. The choice
  // is known when the scene is built, as it is when the character choice runs.
  const int count = ProcessState::of(hs.scene.world()).gameplay.count;
  const int chosen = character(count) ? count : 0;
  if (engine::Object* set = hs.controls[static_cast<std::size_t>(chosen)])
    gm.Joystick = set->find("Joystick");
}

void build_start_and_instructions(engine::Object& canvas, GameManagerMaster& gm, int level) {
  Panel start = add_panel(canvas, "start", 0.46f, 0.56f);
  const engine::UiRect& c = start.card;
  add_level_title(*start.root, "title", inset(c, 0.04f, 0.09f), level, "Level", 0.075f);
  add_label(*start.root, "m_StartText", inset(c, 0.15f, 0.22f), "", 0.05f);
  engine::Button& ok =
      add_button(*start.root, "startok", {c.x + c.w * 0.25f, c.y + c.h - 0.16f, c.w * 0.5f, 0.12f},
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
  engine::Object& ins = ui_object(canvas, "m_InsPanel");
  const engine::UiRect strip = kTaskLine;
  add_image(ins, strip, kCard, 0.04f);
  add_label(ins, "m_InsText", {strip.x + 0.02f, strip.y, strip.w - 0.1f, strip.h}, "", 0.04f);
  const float ch = 0.08f, cw = ch * kHeightInWidths;
  add_button(ins, "InstructionsDown",
             {strip.x + strip.w - cw - 0.015f, strip.y + (strip.h - ch) * 0.5f, cw, ch}, "", kStop,
             "cross")
      .add_listener(call(gm, &GameManagerMaster::InstructionsDown));
  ins.set_active(false);
  gm.m_InsPanel = &ins;
}

void build_pause(engine::Object& canvas, GameManagerMaster& gm, SoundToggle& sound,
                 LanguageChoice& language) {
  Panel p = add_panel(canvas, "pause", 0.4f, 0.8f);
  const engine::UiRect& c = p.card;
  add_label(*p.root, "title", inset(c, 0.04f, 0.1f), "Paused", 0.08f);
  add_button(*p.root, "resume", inset(c, 0.16f, 0.1f, 0.06f), "Resume", kGo, "play")
      .add_listener(call(gm, &GameManagerMaster::resume));
  const engine::UiRect restart_rect = inset(c, 0.29f, 0.1f, 0.06f);
  const engine::UiRect home_rect = inset(c, 0.42f, 0.1f, 0.06f);
  engine::Button& restart = add_button(*p.root, "Resrat", restart_rect, "Restart", kWarm);
  restart.add_listener(call(gm, &GameManagerMaster::Resrat));
  engine::Button& home = add_button(*p.root, "MainMenu", home_rect, "Home", kCool);
  home.add_listener(call(gm, &GameManagerMaster::MainMenu));
  engine::Button& toggle = add_button(*p.root, "ToggleSound", inset(c, 0.55f, 0.09f, 0.09f),
                                      "Sound on", kCool, "sound_on");
  toggle.add_listener(call(sound, &SoundToggle::ToggleSound));
  sound.label = toggle.object().find("label")->get_component<engine::Text>();
  sound.icon = toggle.object().find("icon")->get_component<engine::Image>();
  engine::Button& globe = add_language_button(*p.root, inset(c, 0.67f, 0.09f, 0.09f), language);
  gm.pause = p.root;

  // Where the column of buttons would not fit the screen at the size a finger needs, Restart and
  // Home go side by side under Resume, what was under Home comes up a row, and the card is a row
  // shorter.
  struct Shape {
    engine::Ref<engine::Button> button;
    engine::UiRect built;
  };
  const std::vector<Shape> below = {{&toggle, toggle.rect}, {&globe, globe.rect}};
  engine::Ref<engine::Button> restart_ref(&restart), home_ref(&home);
  PanelLayout* layout = p.layout;
  layout->reflow = [=](const engine::UiScale& u) {
    if (!restart_ref || !home_ref) return;
    const float row = home_rect.y - restart_rect.y;
    const bool paired = c.h * u.scale > layout->room.h;
    const float half = (restart_rect.w - 0.02f) * 0.5f;
    reshape_button(*restart_ref,
                   paired ? engine::UiRect{restart_rect.x, restart_rect.y, half, restart_rect.h}
                          : restart_rect);
    reshape_button(*home_ref, paired ? engine::UiRect{restart_rect.x + half + 0.02f, restart_rect.y,
                                                      half, home_rect.h}
                                     : home_rect);
    for (const Shape& b : below) {
      if (!b.button) continue;
      engine::UiRect at = b.built;
      if (paired) at.y -= row;
      reshape_button(*b.button, at);
    }
    layout->card = {c.x, c.y, c.w, paired ? c.h - row : c.h};
  };
}

// The success card's reveal, in a band along its top: a shine turning behind three star slots, the
// stars popping into them one after another (each star's entrance switches on the next), and
// 1.9 s after the panel first opens the empty slots go, the coins won come in, the game stands
// still and the rectangle advertisement shows (Mc_Panel_On). Made before the card's other
// contents, so the shine lies under the title.
void build_success_stars(const Panel& p) {
  const engine::UiRect& c = p.card;
  // Inside the card, clear of the banner advertisement above it.
  const float cx = c.x + c.w * 0.5f, cy = c.y + kStarBand * 0.6f;
  auto square = [&](float dx, float dy, float size) {
    const float w = size * kHeightInWidths;
    return engine::UiRect{cx + dx - w * 0.5f, cy + dy - size * 0.5f, w, size};
  };
  engine::Object& shine = ui_object(*p.root, "shine");
  add_image(shine, square(0, 0.01f, 0.3f), {1.0f, 0.93f, 0.62f, 0.8f}, 0, "shine");
  shine.add_component<ImageRotator>().MoveDirectionSpeed = 40;

  struct Slot {
    float dx, dy, size;
  };
  const Slot slots[3] = {{-0.1f, 0.03f, 0.12f}, {0, 0, 0.16f}, {0.1f, 0.03f, 0.12f}};
  engine::Object& empty = ui_object(*p.root, "StarsOff");
  for (int i = 0; i < 3; ++i)
    add_image(ui_object(empty, "slot" + std::to_string(i + 1)),
              square(slots[i].dx, slots[i].dy, slots[i].size), {0.62f, 0.55f, 0.48f, 0.75f}, 0,
              "star");
  engine::Object* stars[3] = {};
  for (int i = 0; i < 3; ++i) {
    stars[i] = &ui_object(*p.root, "star" + std::to_string(i + 1));
    add_image(*stars[i], square(slots[i].dx, slots[i].dy, slots[i].size), kGold, 0, "star");
    stars[i]->add_component<PopIn>();
  }
  for (int i = 0; i < 2; ++i) {
    auto& next = stars[i]->add_component<star2_On>();
    next.NextstarOn = stars[i + 1];
    stars[i]->get_component<PopIn>()->on_done.push_back(call(next, &star2_On::nextstaron));
    stars[i + 1]->set_active(false);
  }

  // The coins won, shown once the stars are in.
  engine::Object& coins = ui_object(*p.root, "MC_On");
  const float coin = 0.07f;
  add_image(ui_object(coins, "coin"),
            {c.x + c.w * 0.36f, c.y + kStarBand + 0.15f, coin * kHeightInWidths, coin},
            {1.0f, 0.8f, 0.2f, 1}, 0, "coin");
  add_label(coins, "reward", {c.x + c.w * 0.44f, c.y + kStarBand + 0.15f, c.w * 0.3f, coin}, "+500",
            0.06f);
  coins.set_active(false);

  auto& reveal = p.root->add_component<Mc_Panel_On>();
  reveal.MC_On = &coins;
  reveal.StarsOff = &empty;
}

void build_success(engine::Object& canvas, GameManagerMaster& gm) {
  Panel p = add_panel(canvas, "success", 0.52f, 0.66f + kStarBand);
  const engine::UiRect& c = p.card;
  build_success_stars(p);
  add_label(*p.root, "title", inset(c, kStarBand + 0.05f, 0.1f), "Well done!", 0.085f);

  add_button(*p.root, "nextLevel", inset(c, kStarBand + 0.26f, 0.11f, 0.05f), "Next level", kGo,
             "arrow_right")
      .add_listener(call(gm, &GameManagerMaster::nextLevel));
  p.root->find("nextLevel")->get_component<engine::Button>()->add_listener(report(gm, "NextLevel"));

  engine::Button& twice =
      add_button(*p.root, "Doublereward", inset(c, kStarBand + 0.39f, 0.1f, 0.05f),
                 "Double it: watch a video", kWarm, "star");
  twice.add_listener(call(gm, &GameManagerMaster::DoubleScore));
  twice.add_listener(report(gm, "DoubleReward"));
  gm.Doublereward = &twice.object();

  add_button(*p.root, "SuccessRestart", row_slot(c, 0, 2, c.y + c.h - 0.14f, 0.1f), "Replay", kCool)
      .add_listener(call(gm, &GameManagerMaster::SuccessRestart));
  add_button(*p.root, "MainMenu", row_slot(c, 1, 2, c.y + c.h - 0.14f, 0.1f), "Home", kCool)
      .add_listener(call(gm, &GameManagerMaster::MainMenu));

  // The note that the doubled reward was paid, over the success card.
  Panel ok = add_panel(*p.root, "OkPanell", 0.36f, 0.32f, false);
  add_label(*ok.root, "note", inset(ok.card, 0.03f, 0.14f), "500 more coins are yours!", 0.05f);
  engine::Button& done = add_button(
      *ok.root, "okdone",
      {ok.card.x + ok.card.w * 0.3f, ok.card.y + ok.card.h - 0.13f, ok.card.w * 0.4f, 0.1f}, "OK",
      kGo, "check");
  done.add_listener(call(gm, &GameManagerMaster::okdone));
  done.add_listener(set_active_on_press(*ok.root, false));
  gm.OkPanell = ok.root;
  gm.success = p.root;
}

void build_failures(engine::Object& canvas, GameManagerMaster& gm) {
  engine::World& world = canvas.world();

  // The plain failure panel.
  Panel f = add_panel(canvas, "failed", 0.46f, 0.6f);
  const engine::UiRect& c = f.card;
  add_label(*f.root, "title", inset(c, 0.04f, 0.1f), "Time's up!", 0.085f);
  add_label(*f.root, "hint", inset(c, 0.14f, 0.07f), "Have another go.", 0.045f);
  add_button(*f.root, "Resrat", inset(c, 0.23f, 0.1f, 0.06f), "Try again", kGo, "play")
      .add_listener(call(gm, &GameManagerMaster::Resrat));
  add_button(*f.root, "skip", inset(c, 0.35f, 0.1f, 0.06f), "Skip with a video", kWarm,
             "arrow_right")
      .add_listener(call(gm, &GameManagerMaster::skip));
  add_button(*f.root, "MainMenu", inset(c, 0.47f, 0.1f, 0.06f), "Home", kCool)
      .add_listener(call(gm, &GameManagerMaster::MainMenu));
  gm.failed = f.root;

  // The video offer behind failed/skip. A paid video skips on; until then the player may
  // restart or go back to the failure panel.
  Panel v = add_panel(canvas, "videoSkip", 0.46f, 0.6f);
  f.root->find("skip")->get_component<engine::Button>()->add_listener(
      set_active_on_press(*v.root, true));
  f.root->find("skip")->get_component<engine::Button>()->add_listener(report(gm, "SkipVideo"));
  add_label(*v.root, "title", inset(v.card, 0.04f, 0.16f),
            "Watch a short video to skip this level?", 0.05f);
  engine::Ref<watchvideo> bridge(gm.object().get_component<watchvideo>());
  engine::Ref<GameManagerMaster> gm_ref(&gm);
  engine::Button& watch = add_button(*v.root, "ifVideoWatched", inset(v.card, 0.22f, 0.1f, 0.06f),
                                     "Watch video", kWarm, "play");
  watch.add_listener(call(gm, &GameManagerMaster::PlayClickSound));
  watch.add_listener([bridge, gm_ref, &world] {
    AdsManager* ads = ServicesProcessState::of(world).AdsManager.instance.get();
    if (!ads || !bridge) return;
    ads->ShowRewardedAd([bridge, &world] {
      // Paid after the house is gone: nothing to skip, and the scene there now keeps its time.
      watchvideo* w = bridge.get();
      if (!w) return;
      // The failure froze the game, and the level selection does not unfreeze it.
      world.set_time_scale(1);
      w->ifVideoWatched();
    });
  });
  engine::Button& restart = add_button(*v.root, "ifVideoNotWatched",
                                       inset(v.card, 0.34f, 0.1f, 0.06f), "Restart instead", kGo);
  restart.add_listener([bridge] {
    if (watchvideo* w = bridge.get()) w->ifVideoNotWatched();
  });
  engine::Button& back = add_button(*v.root, "SkipNoButton", inset(v.card, 0.47f, 0.09f, 0.1f),
                                    "Back", kCool, "arrow_left");
  back.add_listener(set_active_on_press(*v.root, false));
  back.add_listener(call(gm, &GameManagerMaster::SkipNoButton));

  // The skip offer of every second failure: a free skip.
  Panel s = add_panel(canvas, "failSkip", 0.46f, 0.56f);
  add_label(*s.root, "title", inset(s.card, 0.04f, 0.1f), "Time's up again!", 0.075f);
  add_label(*s.root, "hint", inset(s.card, 0.15f, 0.1f),
            "Skip this level? Its coins are still yours.", 0.042f);
  engine::Button& yes = add_button(*s.root, "SkipYesButton", inset(s.card, 0.29f, 0.1f, 0.06f),
                                   "Skip level", kGo, "check");
  yes.add_listener(call(gm, &GameManagerMaster::SkipYesButton));
  yes.add_listener(report(gm, "SkipLevel"));
  yes.add_listener([&world] { world.set_time_scale(1); });
  yes.add_listener(call(gm, &GameManagerMaster::nextLevel));
  add_button(*s.root, "skipno", inset(s.card, 0.41f, 0.1f, 0.06f), "No thanks", kStop, "cross")
      .add_listener(call(gm, &GameManagerMaster::skipno));
  gm.failSkip = s.root;
}

void build_rating(engine::Object& canvas, GameManagerMaster& gm) {
  Panel r = add_panel(canvas, "rateus", 0.44f, 0.5f);
  const engine::UiRect& c = r.card;
  add_label(*r.root, "title", inset(c, 0.05f, 0.1f), "Enjoying the house?", 0.065f);
  for (int i = 0; i < 5; ++i) {
    const float s = 0.06f, w = s * kHeightInWidths;
    add_image(ui_object(*r.root, "star"),
              {c.x + c.w * 0.5f + (static_cast<float>(i) - 2.5f) * w * 1.15f, c.y + 0.16f, w, s},
              {1.0f, 0.78f, 0.2f, 1}, 0, "star");
  }
  engine::World& world = canvas.world();
  engine::Button& rate =
      add_button(*r.root, "Rateus", inset(c, 0.26f, 0.1f, 0.06f), "Rate us", kGo, "star");
  rate.add_listener(call(gm, &GameManagerMaster::Rateus));
  rate.add_listener(report(gm, "RateUs"));
  rate.add_listener([&world] {
    world.app().open_link(std::string("market://details?id=") + Adsids::PACKAGE_NAME);
  });
  add_button(*r.root, "later", inset(c, 0.38f, 0.09f, 0.1f), "Later", kCool)
      .add_listener(call(gm, &GameManagerMaster::later));
  const float x = 0.07f, xw = x * kHeightInWidths;
  add_button(*r.root, "cargame", {c.x + c.w - xw * 0.7f, c.y - x * 0.3f, xw, x}, "", kStop, "cross")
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
  const int level = stored >= 0 && stored < kLevelCount ? stored + 1 : 0;

  engine::Object& canvas = ui_canvas(hs.scene, "HouseUI", 20);
  canvas.add_component<BugFixed>();
  build_hud(hs, canvas, gm, level);
  build_start_and_instructions(canvas, gm, level);
  engine::Ref<engine::Object> pause(gm.PauseBtn.get()), bar(gm.UpBtn.get()),
      task(gm.m_UpButton.get()), badge(canvas.find("m_SecondaryHud")), line(gm.m_InsPanel.get());
  add_layout(canvas, [pause, bar, task, badge, line](const engine::UiScale& u) {
    if (pause && bar && task && badge && line) arrange_hud(*pause, *bar, *task, *badge, *line, u);
  });
  // The sound switch and the language live on the canvas, which is always up, so the stored
  // choices hold from the start; their buttons are on the pause panel.
  LanguageChoice& language = add_language_choice(canvas);
  build_pause(canvas, gm, canvas.add_component<SoundToggle>(), language);
  build_success(canvas, gm);
  build_failures(canvas, gm);
  build_rating(canvas, gm);
  // The phone's back closes the panel in front (the list of languages first; back to the failure
  // panel from its offers), else pauses a level in play; on the start, failure and success panels
  // it does nothing.
  auto& back = canvas.add_component<BackKey>();
  back.buttons.emplace_back(&close_button(language));
  for (const char* b : {"rateus/later", "success/OkPanell/okdone", "videoSkip/SkipNoButton",
                        "failSkip/skipno", "pause/resume", "PauseBtn"})
    back.add(canvas, b);
  // The house's panels may show with the rectangle advertisement on the left: on a small screen
  // they grow to its right.
  // The list of languages opens from the pause panel, the rectangle beside it.
  for (engine::Object* panel :
       {gm.start.get(), gm.pause.get(), gm.success.get(), gm.failed.get(), gm.failSkip.get(),
        gm.rateus.get(), canvas.find("videoSkip"), language.languagePanel.get()})
    if (auto* layout = panel ? panel->get_component<PanelLayout>() : nullptr)
      layout->room = PanelLayout::kBesideRectangleRoom;
}

}  // namespace content::house
