// "InAppPurchase", the character shop between the main menu and the level selection. Its roots:
//   stage       the showroom: floor, back wall, a pedestal per character, lamps
//   bikes       the characters as the house builds them (FirstChoice, SecondChoice,
//               ThirdChoice: progress/characters.h), each standing idle on its pedestal
//   pos1..pos4  the camera poses of the characters (a fourth that three never reach)
//   cam, light  the shop camera, which glides to the pose of the character shown, and the sun
//   gameplay    the shop's behaviour, with its audio source; the phone's back (BackKey) closes
//               the screen in front, else calls Back
//   Canvas      the screens, and in front of them the coin chip (coins/score):
//     maincanvas    title, FreeCoins, MainMenu, help (opens popup), back, next, LockedBike,
//                   UnlockPanel (Unlocktext), and on the bottom card (bar): prices (carprice),
//                   rating (HealthBar), buy, play
//     buycar        the purchase confirmation: BUYCAR, DNTBUYCAR
//     notEnoughscr  not enough coins: OK, FreeCoins
//     popup         how coins are earned: popupok
//     CoinPopup     the free coins paid: close

#include <array>
#include <string>
#include <vector>

#include "content/back_key.h"
#include "content/frontend/front_end_scenes.h"
#include "content/house/characters/character_controller.h"
#include "content/house/characters/characters.h"
#include "content/house/house_kit.h"
#include "content/house/palette.h"
#include "content/pictures.h"
#include "content/ui_kit.h"
#include "engine/animation.h"
#include "engine/audio_source.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "frontend/gameplay.h"
#include "frontend/gameplay_readout.h"
#include "frontend/sound_toggle.h"

namespace content {

namespace {

using namespace ui_color;
using engine::Shape;
using house::look;
using house::make_material;

// Where each character stands, first to last from left to right as the camera sees them (it
// looks down -z, so screen right is world -x): pedestals far enough apart that the camera at one
// pose sees only its own.
constexpr float kSpacing = 5.0f;
constexpr float kPedestalTop = 0.3f;
float stand_x(int index) {
  return (1.0f - static_cast<float>(index)) * kSpacing;
}
// The camera poses: in front of a character and a little above, looking low enough that the
// character and its pedestal clear the bottom bar.
glm::vec3 pose_at(int index) {
  return {stand_x(index), 1.55f, 5.0f};
}
glm::vec3 pose_looks_at(int index) {
  return {stand_x(index), 0.7f, 0.0f};
}
// The wide view the camera starts from and glides in out of.
constexpr glm::vec3 kOpening{0.0f, 3.4f, 11.5f};

void build_stage(engine::Scene& scene) {
  engine::Object& stage = scene.create_object("stage");
  look(stage, Shape::Plane, {60, 1, 30}, make_material("shop_floor", {0.86f, 0.70f, 0.52f, 1}),
       {0, 0, 4});
  look(stage, Shape::Box, {60, 7, 0.3f}, make_material("shop_wall", {0.97f, 0.88f, 0.78f, 1}),
       {0, 3.5f, -3.6f});
  look(stage, Shape::Box, {60, 0.25f, 0.4f}, make_material("shop_trim", {0.62f, 0.40f, 0.26f, 1}),
       {0, 0.12f, -3.4f});
  const auto wood = make_material("pedestal", {0.55f, 0.36f, 0.24f, 1});
  const auto rim = make_material("pedestal_rim", {1.0f, 0.86f, 0.45f, 1}, 0.6f);
  const auto lamp = make_material("lamp", {1.0f, 0.95f, 0.78f, 1}, 1.0f);
  for (int i = 0; i < kCharacterCount; ++i) {
    const float x = stand_x(i);
    engine::Object& spot = house::place(stage, "pedestal" + std::to_string(i + 1), {x, 0, 0});
    look(spot, Shape::Cylinder, {1.8f, kPedestalTop - 0.04f, 0}, wood,
         {0, (kPedestalTop - 0.04f) * 0.5f, 0});
    look(spot, Shape::Cylinder, {1.9f, 0.04f, 0}, rim, {0, kPedestalTop - 0.02f, 0});
    // A backdrop in the character's own colour, with a lamp above it.
    const engine::Color shirt = house::character_look(i).shirt->color;
    const engine::Color tint{0.55f + shirt.r * 0.4f, 0.55f + shirt.g * 0.4f, 0.55f + shirt.b * 0.4f,
                             1};
    look(spot, Shape::Box, {3.0f, 4.2f, 0.12f}, make_material("backdrop", tint), {0, 2.3f, -3.4f});
    look(spot, Shape::Sphere, glm::vec3(0.28f), lamp, {0, 4.7f, -3.3f});
  }
}

// The characters, built as the house builds them, standing idle on their pedestals.
std::array<engine::Object*, kCharacterCount> build_characters(engine::Scene& scene) {
  engine::Object& bikes = scene.create_object("bikes");
  std::array<engine::Object*, kCharacterCount> out{};
  for (int i = 0; i < kCharacterCount; ++i) {
    engine::Object& c = bikes.create_child(kCharacters[static_cast<std::size_t>(i)].name);
    c.set_position({stand_x(i), kPedestalTop, 0});
    c.set_euler_angles({0, -15, 0});
    c.add_component<engine::Animator>(house::character_controller());
    house::build_character_model(c, i);
    out[static_cast<std::size_t>(i)] = &c;
  }
  return out;
}

engine::Object& pose(engine::Scene& scene, const char* name, glm::vec3 at, glm::vec3 target) {
  engine::Object& o = scene.create_object(name);
  o.set_position(at);
  o.look_at(target);
  return o;
}

engine::Text& label_of(engine::Button& b) {
  return *b.object().find("label")->get_component<engine::Text>();
}

// A small coin picture `h` screen heights tall at (x, y).
void coin_icon(engine::Object& parent, float x, float y, float h) {
  add_image(ui_object(parent, "coin"), {x, y, h * kHeightInWidths, h}, kGold, 0, "coin");
}

// The shop screen as built, for its layout: the card of the bottom bar, and how far the arrows'
// middle is from the top.
constexpr engine::UiRect kBarCard{0.22f, 0.72f, 0.56f, 0.2f};
constexpr float kBarEdge = 0.006f;
constexpr float kArrowsMiddle = 0.36f + 0.15f * 0.5f;
constexpr engine::UiRect kUnlock{0.3f, 0.625f, 0.4f, 0.07f};
constexpr engine::UiRect kLocked{0.6f, 0.15f, 0.12f * kHeightInWidths, 0.12f};

struct ShopParts {
  std::vector<engine::Ref<engine::Object>> top_left, top_right, bar;
  engine::Ref<engine::Object> coins, back, next, locked, unlock;
};

// On a small screen the buttons grow in their corners and the arrows at the sides; the bottom bar
// grows less from the bottom edge (its buy and play buttons, big as built, are a finger's size
// by then), and the unlock note keeps above it.
void arrange_shop(const ShopParts& p, const engine::UiScale& u) {
  const float s = u.scale, t = u.partly(0.6f);
  if (p.coins) pin(*p.coins, t, {0, 0});
  for (const auto& o : p.top_left)
    if (o) pin(*o, s, {0, 0});
  for (const auto& o : p.top_right)
    if (o) pin(*o, s, {1, 0});
  if (p.back) pin(*p.back, s, {0, kArrowsMiddle});
  if (p.next) pin(*p.next, s, {1, kArrowsMiddle});
  const float bar_bottom = kBarCard.y + kBarCard.h;
  const float shown_bottom = 1 - (1 - bar_bottom) * t;
  for (const auto& o : p.bar)
    if (o) place(*o, t, {0.5f, bar_bottom}, {0.5f, shown_bottom});
  const float bar_top = shown_bottom - (bar_bottom - kBarCard.y + kBarEdge) * t;
  const float gap = kBarCard.y - kBarEdge - (kUnlock.y + kUnlock.h);
  if (p.unlock) place(*p.unlock, t, {0.5f, kUnlock.y + kUnlock.h}, {0.5f, bar_top - gap * t});
  const glm::vec2 badge{kLocked.x + kLocked.w * 0.5f, kLocked.y + kLocked.h * 0.5f};
  if (p.locked) place(*p.locked, t, badge, badge);
}

void build_main_canvas(engine::Object& canvas, gameplay& shop) {
  engine::Object& main = ui_object(canvas, "maincanvas");
  shop.maincanvas = &main;

  // Below the banner advertisement, which takes the top of the screen's middle.
  add_label(main, "title", {0.3f, 0.085f, 0.4f, 0.06f}, "Choose your character", 0.045f);

  engine::Button& free =
      add_button(main, "FreeCoins", {0.02f, 0.13f, 0.18f, 0.08f}, "+100", kWarm, kVideoIcon);
  free.add_listener(call(shop, &gameplay::FreeCoins));
  add_button(main, "MainMenu", {0.86f, 0.03f, 0.12f, 0.085f}, "Menu", kCool, kHomeIcon)
      .add_listener(call(shop, &gameplay::MainMenu));

  const float arrow_h = 0.15f, arrow_w = arrow_h * kHeightInWidths;
  engine::Button& back =
      add_button(main, "back", {0.03f, 0.36f, arrow_w, arrow_h}, "", kWarm, "arrow_left");
  back.add_listener(call(shop, &gameplay::backteam));
  // Hidden already as built, as the shop's start leaves it, so the first frame shows no flash.
  back.object().set_active(false);
  shop.back = &back;
  engine::Button& next = add_button(main, "next", {0.97f - arrow_w, 0.36f, arrow_w, arrow_h}, "",
                                    kWarm, "arrow_right");
  next.add_listener(call(shop, &gameplay::nextteam));
  shop.next = &next;

  // The locked marker, beside the character's head.
  engine::Object& locked = ui_object(main, "LockedBike");
  const engine::UiRect b = kLocked;
  add_image(locked, b, kHud, b.h * 0.5f);
  add_image(ui_object(locked, "lock"),
            {b.x + b.w * 0.2f, b.y + b.h * 0.18f, b.w * 0.6f, b.h * 0.6f}, kWhite, 0, kLockPicture);
  add_label(locked, "label", {b.x - 0.03f, b.y + b.h + 0.005f, b.w + 0.06f, 0.045f}, "Locked",
            0.036f, kStop);
  locked.set_active(false);
  shop.LockedBike = &locked;

  engine::Object& unlock = ui_object(main, "UnlockPanel");
  const engine::UiRect u = kUnlock;
  add_image(unlock, u, kHud, u.h * 0.5f);
  shop.Unlocktext = &add_label(unlock, "Unlocktext", u, "", 0.036f, kWhite);
  unlock.set_active(false);
  shop.UnlockPanel = &unlock;

  // The bottom bar: the price, the rating, and buy or play on a card.
  engine::Object& bar = ui_object(main, "bar");
  const engine::UiRect card = kBarCard;
  const float edge = kBarEdge;
  add_image(bar,
            {card.x - edge * kHeightInWidths, card.y - edge, card.w + 2 * edge * kHeightInWidths,
             card.h + 2 * edge},
            kCardEdge, 0.05f);
  add_image(ui_object(bar, "face"), card, kCard, 0.045f).touch_target = true;

  engine::Object& prices = ui_object(main, "prices");
  coin_icon(prices, card.x + 0.025f, card.y + 0.035f, 0.065f);
  shop.carprice =
      &add_label(prices, "carprice", {card.x + 0.065f, card.y + 0.02f, 0.2f, 0.09f}, "FREE", 0.06f);
  shop.carprice->align = engine::TextAlign::Left;
  shop.prices = &prices;

  engine::Object& rating = ui_object(main, "rating");
  add_label(rating, "caption", {card.x + 0.025f, card.y + 0.125f, 0.07f, 0.05f}, "Rating", 0.034f)
      .align = engine::TextAlign::Left;
  const engine::UiRect track{card.x + 0.1f, card.y + 0.137f, 0.17f, 0.028f};
  add_image(rating, track, {0.80f, 0.72f, 0.62f, 1}, track.h * 0.5f);
  engine::Image& fill = add_image(ui_object(rating, "HealthBar"), track, kGold, track.h * 0.5f);
  fill.fill = 0.5f;
  shop.HealthBar = &fill;

  const engine::UiRect action{card.x + card.w - 0.25f, card.y + 0.04f, 0.22f, 0.12f};
  engine::Button& buy = add_button(main, "buy", action, "Buy", kWarm, "coin");
  buy.object().find("icon")->get_component<engine::Image>()->color = kGold;
  buy.add_listener(call(shop, &gameplay::bikeselect));
  buy.object().set_active(false);
  shop.buy = &buy;
  engine::Button& play = add_button(main, "play", action, "Play", kGo, "play");
  play.add_listener(call(shop, &gameplay::playlevel));
  shop.play = &play;
}

void build_screens(engine::Object& canvas, gameplay& shop, engine::Object& main) {
  Panel confirm = add_panel(canvas, "buycar", 0.46f, 0.42f);
  const engine::UiRect& c = confirm.card;
  add_label(*confirm.root, "title", inset(c, 0.05f, 0.1f), "Buy this character?", 0.068f);
  add_label(*confirm.root, "hint", inset(c, 0.16f, 0.08f), "Its price comes off your coins.",
            0.042f);
  const float cy = c.y + c.h - 0.16f;
  add_button(*confirm.root, "BUYCAR", row_slot(c, 0, 2, cy, 0.11f), "Buy", kGo, "check")
      .add_listener(call(shop, &gameplay::BUYCAR));
  add_button(*confirm.root, "DNTBUYCAR", row_slot(c, 1, 2, cy, 0.11f), "Not now", kStop, "cross")
      .add_listener(call(shop, &gameplay::DNTBUYCAR));
  shop.buycar = confirm.root;

  Panel poor = add_panel(canvas, "notEnoughscr", 0.5f, 0.48f);
  const engine::UiRect& n = poor.card;
  const float coin = 0.09f;
  coin_icon(*poor.root, n.x + (n.w - coin * kHeightInWidths) * 0.5f, n.y + 0.04f, coin);
  add_label(*poor.root, "title", inset(n, 0.14f, 0.09f), "Not enough coins", 0.066f);
  add_label(*poor.root, "hint", inset(n, 0.23f, 0.08f, 0.04f),
            "Win a level for 500 coins, or watch a video for 100.", 0.04f);
  const float ny = n.y + n.h - 0.15f;
  add_button(*poor.root, "OK", row_slot(n, 0, 2, ny, 0.11f), "OK", kCool, "check")
      .add_listener(call(shop, &gameplay::OK));
  add_button(*poor.root, "FreeCoins", row_slot(n, 1, 2, ny, 0.11f), "+100", kWarm, kVideoIcon)
      .add_listener(call(shop, &gameplay::FreeCoins));
  shop.notEnoughscr = poor.root;

  Panel help = add_panel(canvas, "popup", 0.52f, 0.54f);
  const engine::UiRect& h = help.card;
  add_label(*help.root, "title", inset(h, 0.05f, 0.09f), "Earning coins", 0.066f);
  add_label(*help.root, "text", inset(h, 0.16f, 0.18f, 0.05f),
            "Every level you win pays 500 coins, and a video pays 100. Some characters also "
            "unlock as the story goes on.",
            0.038f);
  add_button(*help.root, "popupok", {h.x + h.w * 0.3f, h.y + h.h - 0.15f, h.w * 0.4f, 0.11f},
             "Got it", kGo, "check")
      .add_listener(call(shop, &gameplay::popupok));
  shop.popup = help.root;
  // The help button: the popup replaces the shop screen until popupok.
  engine::Button& open =
      add_button(main, "help", {0.86f - 0.07f, 0.03f, 0.055f, 0.085f}, "?", kCool);
  open.add_listener(set_active_on_press(*help.root, true));
  open.add_listener(set_active_on_press(main, false));
  label_of(open).size = 0.05f;

  // Last, so it shows in front of the not-enough screen it may be earned from.
  Panel paid = add_panel(canvas, "CoinPopup", 0.42f, 0.4f);
  const engine::UiRect& w = paid.card;
  coin_icon(*paid.root, w.x + (w.w - 0.1f * kHeightInWidths) * 0.5f, w.y + 0.05f, 0.1f);
  add_label(*paid.root, "note", inset(w, 0.16f, 0.09f), "100 coins are yours!", 0.055f);
  add_button(*paid.root, "close", {w.x + w.w * 0.3f, w.y + w.h - 0.14f, w.w * 0.4f, 0.1f}, "Great!",
             kGo, "check")
      .add_listener(set_active_on_press(*paid.root, false));
  shop.CoinPopup = paid.root;
}

}  // namespace

void build_in_app_purchase_scene(engine::Scene& scene) {
  engine::World& world = scene.world();
  build_stage(scene);
  const std::array<engine::Object*, kCharacterCount> characters = build_characters(scene);

  // A pose in front of each pedestal, and of a fourth place where there are three.
  engine::Object* poses[4];
  for (int i = 0; i < 4; ++i) {
    const std::string name = "pos" + std::to_string(i + 1);
    poses[i] = &pose(scene, name.c_str(), pose_at(i), pose_looks_at(i));
  }

  engine::Object& cam = pose(scene, "cam", kOpening, {0, 1.0f, 0});
  auto& lens = cam.add_component<engine::Camera>();
  lens.fov_degrees = 50;
  lens.clear = {0.97f, 0.88f, 0.78f, 1};
  engine::Object& sun = pose(scene, "light", {0, 6, 8}, {0, 0, 0});
  auto& light = sun.add_component<engine::Light>();
  light.color = {1.0f, 0.95f, 0.86f, 1};
  light.ambient = 0.5f;

  engine::Object& shop_object = scene.create_object("gameplay");
  auto& music = shop_object.add_component<engine::AudioSource>();
  music.clip = world.service<engine::Audio>().clip("bgm_menu");
  music.loop = true;
  music.play_on_enable = true;
  auto& shop = shop_object.add_component<gameplay>();
  shop.sound_touch = world.service<engine::Audio>().clip("sound_touch");
  for (engine::Object* c : characters) shop.bikes.emplace_back(c);
  shop.cam = &cam;
  shop.light = &sun;
  shop.pos1 = poses[0];
  shop.pos2 = poses[1];
  shop.pos3 = poses[2];
  shop.pos4 = poses[3];

  engine::Object& canvas = ui_canvas(scene, "Canvas");
  // Applies the stored sound switch, also when the game starts here (--scene).
  canvas.add_component<SoundToggle>();
  build_main_canvas(canvas, shop);
  engine::Object& main = *shop.maincanvas.get();
  build_screens(canvas, shop, main);
  // The phone's back closes the screen in front, else goes back to the menu.
  auto& back = shop_object.add_component<BackKey>();
  for (const char* b : {"CoinPopup/close", "popup/popupok", "notEnoughscr/OK", "buycar/DNTBUYCAR"})
    back.add(canvas, b);
  back.otherwise = call(shop, &gameplay::Back);

  // The coin chip, in front of every screen, so a reward shows in the balance behind the popup.
  engine::Object& coins = ui_object(canvas, "coins");
  const engine::UiRect chip{0.02f, 0.03f, 0.18f, 0.085f};
  add_image(coins, chip, kHud, chip.h * 0.5f);
  coin_icon(coins, chip.x + 0.012f, chip.y + (chip.h - 0.065f) * 0.5f, 0.065f);
  shop.score = &add_label(coins, "score", {chip.x + 0.05f, chip.y, chip.w - 0.06f, chip.h}, "0",
                          0.055f, kWhite);

  ShopParts parts;
  parts.coins = &coins;
  parts.top_left = {main.find("FreeCoins")};
  parts.top_right = {main.find("MainMenu"), main.find("help")};
  parts.back = main.find("back");
  parts.next = main.find("next");
  parts.locked = main.find("LockedBike");
  parts.unlock = main.find("UnlockPanel");
  for (const char* name : {"bar", "prices", "rating", "buy", "play"})
    parts.bar.emplace_back(main.find(name));
  add_layout(canvas, [parts](const engine::UiScale& u) { arrange_shop(parts, u); });

  // The driver's `state` shows the index the shop sets.
  publish_gameplay_count(world);
}

}  // namespace content
