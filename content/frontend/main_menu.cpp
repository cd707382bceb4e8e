// "MainMenu", the scene the game starts in. Its roots:
//   AdsManager, AppOpenManager   advertising; the ad manager survives every later load
//   CrossPromo                   the promotion feed, which survives every later load too
//   InitWithDefault, analy_Iap   the analytics start-up and the device tuning
//   mainmenuad, MenuMusic        the menu's idle ad handlers, and its music
//   world                        the house seen from outside, hidden while the start-up bar runs
//   Canvas                       the screens, with the sound switch (SoundToggle) and the
//                                language (LanguageChoice):
//     PrivacyPolicy              the gate: AcceptPolicy, Exit, ChangeLanguage; up until the policy
//                                is accepted
//     LoadingCanvas              the start-up bar: loadingSlider, Version_Game
//     loadingobj                 carries the bar's behaviour, disabled until the gate opens
//     mainmenuCanvas             the menu (mainmenu): Score, playerButton (after 4 s), FreeCoins
//                                with its TimeReward badge, Rateus, Exiitscreen, ToggleSound,
//                                ShowResetPanel, ChangeLanguage, more, fb, twitter, yt, the
//                                promotion buttons (crosspromobtns/Farrowdale, Glimmerbay,
//                                Tansyford, one at a time), shareText and the feed's banner
//                                FeedBanner; and its panels WatchVideoBn (WatchVideoBn/close),
//                                exitscreen (noexit, Exit), resetPanel (ClosePanel, ResetData);
//                                the phone's back (BackKey) closes the panel in front, else opens
//                                exitscreen
//   LanguageCanvas               the list of languages: languagePanel (en, es, ... pl,
//                                CloseLanguages)

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/ad_services.h"
#include "content/back_key.h"
#include "content/frontend/front_end_scenes.h"
#include "content/frontend/promotions.h"
#include "content/house/backdrop.h"
#include "content/language_panel.h"
#include "content/pictures.h"
#include "content/ui_kit.h"
#include "engine/audio_source.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "frontend/language_choice.h"
#include "frontend/loadin_bar_main_menu.h"
#include "frontend/mainmenu.h"
#include "frontend/privacy_policy.h"
#include "frontend/sound_toggle.h"
#include "services/analy_iap.h"
#include "services/init_with_default.h"

namespace content {

namespace {

using namespace ui_color;

constexpr const char* kPolicyText = engine::msg(
    "Brindlewick keeps your progress, coins and settings on this device. It shows "
    "advertisements, and it counts how the game is played (levels started, won and lost, "
    "buttons pressed) to make the game better. Nothing else about you is collected.");

engine::Text& label_of(engine::Button& b) {
  return *b.object().find("label")->get_component<engine::Text>();
}

// Top right, above the privacy card and on the menu: where a player looks for the language.
constexpr engine::UiRect kLanguageButton{0.76f, 0.03f, 0.22f, 0.085f};

void build_privacy_panel(engine::Object& canvas, engine::Object& loadingobj,
                         engine::Object& loading_canvas, LanguageChoice& language) {
  Panel p = add_panel(canvas, "PrivacyPolicy", 0.58f, 0.72f);
  const engine::UiRect& c = p.card;
  add_label(*p.root, "title", inset(c, 0.04f, 0.09f), "Your privacy", 0.075f);
  add_label(*p.root, "text", inset(c, 0.15f, 0.32f, 0.05f), kPolicyText, 0.037f);
  auto& gate = p.root->add_component<PrivacyPolicy>();
  gate.loadingobj = &loadingobj;
  gate.LoadingCanvas = &loading_canvas;
  const float y = c.y + c.h - 0.16f;
  add_button(*p.root, "AcceptPolicy", row_slot(c, 0, 2, y, 0.11f), "Accept", kGo, "check")
      .add_listener(call(gate, &PrivacyPolicy::AcceptPolicy));
  add_button(*p.root, "Exit", row_slot(c, 1, 2, y, 0.11f), "Exit", kStop, "cross")
      .add_listener(call(gate, &PrivacyPolicy::Exit));
  // Before the policy is read: a player may not read the language it came up in.
  add_language_button(*p.root, kLanguageButton, language);
  p.root->set_active(true);
}

// The start-up bar's canvas: the house by day, the game's name, the bar and the version.
engine::Object& build_loading_canvas(engine::Object& canvas, engine::Slider*& slider,
                                     engine::Text*& version) {
  engine::Object& lc = ui_object(canvas, "LoadingCanvas");
  add_image(lc, {0, 0, 1, 1}, kWhite, 0, kLoadingFirstPicture).touch_target = true;
  add_label(lc, "title", {0.2f, 0.1f, 0.6f, 0.16f}, "Brindlewick", 0.13f, kWhite);
  add_label(lc, "note", {0.2f, 0.72f, 0.6f, 0.06f}, "Getting the house ready...", 0.045f, kWhite);
  slider = &ui_object(lc, "loadingSlider").add_component<engine::Slider>();
  slider->rect = {0.25f, 0.8f, 0.5f, 0.05f};
  slider->min = 0;
  slider->max = 100;
  slider->value = 0;
  version = &add_label(lc, "Version_Game", {0.6f, 0.92f, 0.38f, 0.05f}, "", 0.032f, kWhite);
  version->align = engine::TextAlign::Right;
  lc.set_active(false);
  return lc;
}

void build_menu_panels(engine::Object& menu, mainmenu& m,
                       const std::function<std::function<void()>(const char*)>& report) {
  Panel won = add_panel(menu, "WatchVideoBn", 0.42f, 0.4f);
  const engine::UiRect& w = won.card;
  const float coin = 0.1f;
  add_image(
      ui_object(*won.root, "coin"),
      {w.x + (w.w - coin * kHeightInWidths) * 0.5f, w.y + 0.05f, coin * kHeightInWidths, coin},
      kGold, 0, "coin");
  add_label(*won.root, "note", inset(w, 0.16f, 0.09f), "100 coins are yours!", 0.055f);
  add_button(*won.root, "close", {w.x + w.w * 0.3f, w.y + w.h - 0.14f, w.w * 0.4f, 0.1f}, "Great!",
             kGo, "check")
      .add_listener(set_active_on_press(*won.root, false));
  m.WatchVideoBn = won.root;

  Panel quit = add_panel(menu, "exitscreen", 0.44f, 0.44f);
  const engine::UiRect& q = quit.card;
  add_label(*quit.root, "title", inset(q, 0.05f, 0.1f), "Leave the game?", 0.07f);
  add_label(*quit.root, "hint", inset(q, 0.16f, 0.08f), "The house will wait for you.", 0.042f);
  const float qy = q.y + q.h - 0.16f;
  add_button(*quit.root, "noexit", row_slot(q, 0, 2, qy, 0.11f), "Stay", kGo, "arrow_left")
      .add_listener(call(m, &mainmenu::noexit));
  add_button(*quit.root, "Exit", row_slot(q, 1, 2, qy, 0.11f), "Quit", kStop, "cross")
      .add_listener(call(m, &mainmenu::Exit));
  m.exitscreen = quit.root;

  // The reset asks as the quit does: keeping everything is the first, green choice.
  Panel reset = add_panel(menu, "resetPanel", 0.5f, 0.44f);
  const engine::UiRect& r = reset.card;
  add_label(*reset.root, "title", inset(r, 0.05f, 0.1f), "Start again?", 0.07f);
  add_label(*reset.root, "hint", inset(r, 0.16f, 0.08f, 0.04f),
            "Levels, coins and characters are lost.", 0.04f);
  const float ry = r.y + r.h - 0.16f;
  add_button(*reset.root, "ClosePanel", row_slot(r, 0, 2, ry, 0.11f), "Keep", kGo, "arrow_left")
      .add_listener(call(m, &mainmenu::ClosePanel));
  engine::Button& wipe =
      add_button(*reset.root, "ResetData", row_slot(r, 1, 2, ry, 0.11f), "Reset", kStop, "cross");
  // Reported first: once the keys are gone the player's answer to the privacy policy is too.
  wipe.add_listener(report("ResetData"));
  wipe.add_listener(call(m, &mainmenu::ResetData));
  m.resetPanel = reset.root;
}

// The menu as built, for its layout.
constexpr engine::UiRect kChip{0.02f, 0.03f, 0.18f, 0.085f};
constexpr engine::UiRect kTitle{0.04f, 0.14f, 0.5f, 0.14f};
constexpr engine::UiRect kSubtitle{0.04f, 0.27f, 0.5f, 0.06f};
constexpr float kColumnX = 0.64f, kColumnW = 0.32f;
constexpr float kPlayY = 0.3f, kPlayH = 0.16f, kFreeY = 0.5f, kFreeH = 0.11f, kRowY = 0.65f,
                kRowH = 0.1f;
constexpr float kBottomY = 0.87f, kBottomH = 0.09f;
constexpr float kShareX = 0.39f, kShareW = 0.15f;
constexpr float kSocialH = 0.09f, kSocialW = kSocialH * kHeightInWidths, kSocialGap = 0.015f;
constexpr float kSocialsX = 0.96f - 4 * kSocialW - 3 * kSocialGap;
constexpr engine::UiRect kPromo{0.04f, 0.38f, 0.3f, 0.1f};
constexpr glm::vec2 kFeedBanner{0.04f, 0.53f};

struct MenuParts {
  engine::Ref<engine::Object> coins, title, subtitle, play, free, badge, rate, quit, promo, feed,
      globe;
  struct Shape {
    engine::Ref<engine::Button> button;
    engine::UiRect built;
  };
  std::vector<Shape> bottom;  // sound, reset, share
  std::vector<engine::Ref<engine::Object>> social;
};

// On a small screen: the controls grow, the coin chip less, the language button in its corner.
// The bottom row keeps the sound, reset and share buttons in its left corner and the four small
// buttons in its right one; where they would not fit side by side grown, all of them close up
// nearer the edges and the left ones grow less wide than tall (their captions beside their
// icons), to make room.
// The column of big buttons keeps to the right edge and fits between the language button and the
// bottom row, closing its gaps if it must; the title shrinks to stay left of it.
void arrange_menu(const MenuParts& m, const engine::UiScale& u) {
  const float s = u.scale, t = u.partly(0.6f);
  if (m.coins) pin(*m.coins, t, {0, 0});
  if (m.globe) pin(*m.globe, s, {1, 0});
  const bool grown_fit = (kShareX + kShareW) * s + 0.02f <= 1 - (1 - kSocialsX) * s;
  // Packed: the small buttons as close as their pressed areas allow, nearer the edges.
  const float social_w = kSocialW * s, social_gap = std::max(0.0f, u.touch.x - social_w) + 0.005f;
  const float edge = 0.025f, gap = 0.012f;
  const float socials_left = 1 - edge - 4 * social_w - 3 * social_gap;
  for (std::size_t i = 0; i < m.social.size(); ++i) {
    if (!m.social[i]) continue;
    const float built_x = kSocialsX + (kSocialW + kSocialGap) * static_cast<float>(i);
    if (grown_fit)
      pin(*m.social[i], s, {1, 1});
    else
      place(*m.social[i], s, {built_x, kBottomY + kSocialH},
            {socials_left + (social_w + social_gap) * static_cast<float>(i), 1 - edge * s});
  }
  // Packed, the share button takes some of the sound button's width: its caption is one word,
  // which cannot wrap, and long in some languages.
  auto packed_w = [](const MenuParts::Shape& b, std::size_t i) {
    constexpr float kSoundToShare = 0.025f;
    return b.built.w + (i == 0 ? -kSoundToShare : i == 2 ? kSoundToShare : 0.0f);
  };
  float built_w = 0;
  for (const auto& b : m.bottom) built_w += b.built.w;
  const float k_w = std::min(
      s, (socials_left - 0.02f - edge - gap * static_cast<float>(m.bottom.size() - 1)) / built_w);
  float x = edge;
  for (std::size_t i = 0; i < m.bottom.size(); ++i) {
    const auto& b = m.bottom[i];
    if (!b.button) continue;
    engine::Object& o = b.button->object();
    if (grown_fit) {
      reshape_button(*b.button, b.built);
      pin(o, s, {0, 1});
      continue;
    }
    const float w = packed_w(b, i) * k_w, h = b.built.h * s;
    reshape_button(*b.button, {x, 1 - edge * s - h, w, h}, true);
    unplace(o);
    x += w + gap;
  }

  // The column: Play, Free coins, then Rate us and Quit side by side.
  const float content = (kPlayH + kFreeH + kRowH) * s;
  const float limit = 1 - (1 - kBottomY) * s - 0.03f;
  const float highest = (kLanguageButton.y + kLanguageButton.h) * s + 0.03f;
  float top = kPlayY, between = 0.04f * s;
  if (top + content + 2 * between > limit) top = std::max(highest, limit - content - 2 * between);
  if (top + content + 2 * between > limit)
    between = std::max(0.015f, (limit - top - content) * 0.5f);
  const float right = 1 - (1 - (kColumnX + kColumnW)) * s;
  auto column = [&](const engine::Ref<engine::Object>& o, float design_y, float y) {
    if (o) place(*o, s, {kColumnX + kColumnW, design_y}, {right, y});
  };
  column(m.play, kPlayY, top);
  const float free_y = top + kPlayH * s + between;
  column(m.free, kFreeY, free_y);
  column(m.badge, kFreeY, free_y);
  const float row_y = free_y + kFreeH * s + between;
  column(m.rate, kRowY, row_y);
  column(m.quit, kRowY, row_y);

  // Left: the title, and under it the promoted game and the feed's banner.
  const float column_left = right - kColumnW * s;
  const float k = std::min(1.0f, (column_left - 0.015f - kTitle.x) / kTitle.w);
  if (m.title) place(*m.title, k, {kTitle.x, kTitle.y}, {kTitle.x, kTitle.y});
  if (m.subtitle) place(*m.subtitle, k, {kTitle.x, kTitle.y}, {kTitle.x, kTitle.y});
  const float promo_y =
      std::max(kPromo.y, kTitle.y + (kSubtitle.y + kSubtitle.h - kTitle.y) * k + 0.03f);
  if (m.promo) place(*m.promo, s, {kPromo.x, kPromo.y}, {kPromo.x, promo_y});
  if (m.feed)
    place(*m.feed, s, kFeedBanner, {kFeedBanner.x, promo_y + (kFeedBanner.y - kPromo.y) * s});
}

engine::Object& build_menu(engine::Object& canvas, SoundToggle& sound, LanguageChoice& language) {
  engine::World& world = canvas.world();
  engine::Object& menu = ui_object(canvas, "mainmenuCanvas");
  menu.add_component<engine::Canvas>();
  auto& m = menu.add_component<mainmenu>();
  menu.add_component<engine::AudioSource>();
  m.click = world.service<engine::Audio>().clip("Click");
  auto report = [&m](const char* name) {
    return call(m, &mainmenu::SendActionButtonPressedEvent, std::string(name));
  };

  MenuParts parts;
  parts.title = &add_label(menu, "title", kTitle, "Brindlewick", 0.12f, kWhite).object();
  parts.subtitle =
      &add_label(menu, "subtitle", kSubtitle, "Seventeen days in the family house", 0.042f, kWhite)
           .object();

  // The coin total, top left.
  engine::Object& coins = ui_object(menu, "coins");
  parts.coins = &coins;
  const engine::UiRect chip = kChip;
  add_image(coins, chip, kHud, chip.h * 0.5f);
  const float coin = 0.065f;
  add_image(ui_object(coins, "coin"),
            {chip.x + 0.012f, chip.y + (chip.h - coin) * 0.5f, coin * kHeightInWidths, coin}, kGold,
            0, "coin");
  m.Score = &add_label(coins, "Score", {chip.x + 0.05f, chip.y, chip.w - 0.06f, chip.h}, "0",
                       0.055f, kWhite);

  // The main column, right.
  const float x = kColumnX, w = kColumnW;
  engine::Button& play =
      add_button(menu, "playerButton", {x, kPlayY, w, kPlayH}, "Play", kGo, "play");
  play.add_listener(call(m, &mainmenu::PlayLevel));
  play.object().set_active(false);
  m.playerButton = &play.object();

  engine::Button& free =
      add_button(menu, "FreeCoins", {x, kFreeY, w, kFreeH}, "Free coins", kWarm, kVideoIcon);
  free.add_listener(call(m, &mainmenu::FreeCoins));
  free.add_listener(report("FreeCoins"));
  engine::Object& badge = ui_object(menu, "TimeReward");
  const engine::UiRect b{x + w - 0.075f, 0.475f, 0.085f, 0.05f};
  add_image(badge, b, kStop, b.h * 0.5f);
  add_label(badge, "amount", b, "+100", 0.036f, kWhite);
  m.TimeReward = &badge;

  const float half = (w - 0.02f) * 0.5f;
  engine::Button& rate = add_button(menu, "Rateus", {x, kRowY, half, kRowH}, "Rate us", kCool);
  rate.add_listener(call(m, &mainmenu::Rateus));
  rate.add_listener(report("Rateus"));
  engine::Button& quit = add_button(menu, "Exiitscreen", {x + half + 0.02f, kRowY, half, kRowH},
                                    "Quit", kStop, "cross");
  quit.add_listener(call(m, &mainmenu::Exiitscreen));
  parts.play = &play.object();
  parts.free = &free.object();
  parts.badge = &badge;
  parts.rate = &rate.object();
  parts.quit = &quit.object();

  // Bottom left: the sound switch and the reset.
  engine::Button& toggle = add_button(menu, "ToggleSound", {0.02f, kBottomY, 0.2f, kBottomH},
                                      "Sound on", kCool, "sound_on");
  toggle.add_listener(call(sound, &SoundToggle::ToggleSound));
  toggle.add_listener(report("ToggleSound"));
  sound.label = &label_of(toggle);
  sound.icon = toggle.object().find("icon")->get_component<engine::Image>();
  engine::Button& reset =
      add_button(menu, "ShowResetPanel", {0.24f, kBottomY, 0.13f, kBottomH}, "Reset", kStop);
  reset.add_listener(call(m, &mainmenu::ShowResetPanel));
  parts.bottom = {{&toggle, toggle.rect}, {&reset, reset.rect}};
  parts.globe = &add_language_button(menu, kLanguageButton, language).object();

  // Bottom right: the social buttons, which only click.
  struct Social {
    const char* name;
    void (mainmenu::*op)();
    const char* icon;
  };
  const Social social[] = {{"more", &mainmenu::more, kMoreIcon},
                           {"fb", &mainmenu::fb, kFriendsIcon},
                           {"twitter", &mainmenu::twitter, kNewsIcon},
                           {"yt", &mainmenu::yt, kVideoIcon}};
  for (int i = 0; i < 4; ++i) {
    const Social& s = social[i];
    engine::Button& button = add_button(
        menu, s.name,
        {kSocialsX + (kSocialW + kSocialGap) * static_cast<float>(i), kBottomY, kSocialW, kSocialH},
        "", kCool, s.icon);
    button.add_listener(call(m, s.op));
    button.add_listener(report(s.name));
    parts.social.emplace_back(&button.object());
  }

  // Left, under the title: the promoted games one at a time, and the feed's banner when one came.
  parts.promo = &add_promotion_buttons(menu, kPromo);
  add_feed_icon(menu, "FeedBanner", kFeedBanner, CrossPromotionAd::AdType::Banner);
  parts.feed = menu.find("FeedBanner");
  engine::Button& share = add_share_button(menu, {kShareX, kBottomY, kShareW, kBottomH});
  parts.bottom.push_back({&share, share.rect});
  add_layout(menu, [parts](const engine::UiScale& u) { arrange_menu(parts, u); });

  build_menu_panels(menu, m, report);
  // The phone's back closes the panel in front (the list of languages first), else asks whether
  // to quit.
  auto& back = menu.add_component<BackKey>();
  back.buttons.emplace_back(&close_button(language));
  for (const char* b :
       {"resetPanel/ClosePanel", "exitscreen/noexit", "WatchVideoBn/close", "Exiitscreen"})
    back.add(menu, b);
  menu.set_active(false);
  return menu;
}

}  // namespace

void build_main_menu_scene(engine::Scene& scene) {
  engine::World& world = scene.world();
  add_ad_services(scene);
  add_cross_promo(scene);
  scene.create_object("InitWithDefault").add_component<InitWithDefault>();
  scene.create_object("analy_Iap").add_component<analy_Iap>();
  scene.create_object("mainmenuad").add_component<mainmenuad>();
  auto& music = scene.create_object("MenuMusic").add_component<engine::AudioSource>();
  music.clip = world.service<engine::Audio>().clip("bgm_menu");
  music.loop = true;
  music.volume = 0.5f;
  music.play_on_enable = true;

  engine::Object& backdrop = house::build_house_backdrop(scene, "world");

  engine::Object& canvas = ui_canvas(scene, "Canvas");
  auto& sound = canvas.add_component<SoundToggle>();
  LanguageChoice& language = add_language_choice(canvas);
  engine::Slider* slider = nullptr;
  engine::Text* version = nullptr;
  engine::Object& loading_canvas = build_loading_canvas(canvas, slider, version);
  engine::Object& menu = build_menu(canvas, sound, language);

  // Before the gate, so the bar's created hook (the version label) has run when the gate opens.
  engine::Object& loadingobj = ui_object(canvas, "loadingobj");
  auto& bar = loadingobj.add_component<loadinBarMainMenu>();
  bar.Version_Game = version;
  bar.mainmenuCanvas = &menu;
  bar.world = &backdrop;
  bar.loadingCanvas = &loading_canvas;
  bar.loadingSlider = slider;
  bar.loading_delay = 1;
  bar.set_enabled(false);

  build_privacy_panel(canvas, loadingobj, loading_canvas, language);
}

}  // namespace content
