// "CrazyLevelScene", the level selection. Under its canvas CLManager:
//   container/Level1 ... Level17   one button per story level (progress/levels.h), each showing
//                                  its entry's picture or the lock (set by CLManager when the
//                                  screen starts), and its number; a press asks setLevel for that
//                                  level's index
//   Back, MainMenu                 both back to the shop, as the level selection has it; the
//                                  phone's back (BackKey) presses Back
//   FeedNative                     the promotion feed's native-shaped icon, in the free slot
//                                  after the last level (invisible until its picture arrives)

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "content/back_key.h"
#include "content/frontend/front_end_scenes.h"
#include "content/frontend/promotions.h"
#include "content/house/catalogue/level_table.h"
#include "content/pictures.h"
#include "content/ui_kit.h"
#include "engine/scene.h"
#include "frontend/cl_manager.h"

namespace content {

using namespace ui_color;

namespace {

// Six to a row at least, and as many more as keep every level and the free slot in the three
// rows that fit under the title.
constexpr int kColumns = 6, kRows = 3;
constexpr float kTileH = 0.18f, kTileW = kTileH * kHeightInWidths, kGapX = 0.035f, kGapY = 0.045f;
constexpr float kTilesTop = 0.2f;
constexpr engine::UiRect kBack{0.04f, 0.86f, 0.16f, 0.1f}, kShop{0.8f, 0.86f, 0.16f, 0.1f};
// The widest a row may be: the screen less the buttons' margins at its sides.
constexpr float kRowWidth = 1 - 2 * kBack.x;

// The tiles of `slots` tiles: finger-sized, narrower only where a row of them would be wider
// than kRowWidth.
struct Grid {
  int columns;
  float w, h, x0;
};
Grid grid_for(int slots) {
  const int columns = std::max(kColumns, (slots + kRows - 1) / kRows);
  const auto n = static_cast<float>(columns);
  const float w = std::min(kTileW, (kRowWidth - kGapX * (n - 1)) / n);
  return {columns, w, w / kHeightInWidths, (1 - (w * n + kGapX * (n - 1))) * 0.5f};
}

// The tiles are a finger's size on every screen and keep theirs. Back and Shop grow in the
// bottom corners while they fit under the tiles (the rows closing up a little); where they would
// not, they go to the top corners beside the title.
void arrange_levels(const std::vector<engine::Ref<engine::Object>>& slots, const Grid& grid,
                    const engine::Ref<engine::Object>& back,
                    const engine::Ref<engine::Object>& shop, const engine::UiScale& u) {
  const float s = u.scale;
  const int rows = (static_cast<int>(slots.size()) + grid.columns - 1) / grid.columns;
  const float pad = std::max(0.0f, (u.touch.y - kBack.h * s) * 0.5f);
  const float below = 1 - (1 - kBack.y) * s - pad - 0.02f;
  float gap = kGapY;
  const float tiles = grid.h * static_cast<float>(rows);
  if (kTilesTop + tiles + gap * static_cast<float>(rows - 1) > below)
    gap = (below - kTilesTop - tiles) / static_cast<float>(rows - 1);
  const bool at_bottom = gap >= 0.025f;
  if (!at_bottom) gap = kGapY;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) continue;
    const int row = static_cast<int>(i) / grid.columns;
    const float y = kTilesTop + static_cast<float>(row) * (grid.h + gap);
    const float built = kTilesTop + static_cast<float>(row) * (grid.h + kGapY);
    place(*slots[i], 1, {0, built}, {0, y});
  }
  for (const auto& [o, r, corner] :
       {std::tuple{back, kBack, glm::vec2{0, 1}}, std::tuple{shop, kShop, glm::vec2{1, 1}}}) {
    if (!o) continue;
    if (at_bottom) {
      pin(*o, s, corner);
      continue;
    }
    // Its top corner on the screen's side, as far in from the top as from the side.
    const glm::vec2 from{corner.x == 0 ? r.x : r.x + r.w, r.y};
    const float in = (corner.x == 0 ? r.x : 1 - (r.x + r.w)) * s;
    place(*o, s, from, {corner.x == 0 ? in : 1 - in, 0.03f * s});
  }
}

}  // namespace

void build_level_selection_scene(engine::Scene& scene) {
  engine::Object& canvas = ui_canvas(scene, "CLManager");
  add_image(ui_object(canvas, "backdrop"), {0, 0, 1, 1}, kWhite, 0, kLoadingFirstPicture);
  add_image(ui_object(canvas, "shade"), {0, 0, 1, 1}, {0.99f, 0.95f, 0.86f, 0.55f});
  add_label(canvas, "title", {0.25f, 0.085f, 0.5f, 0.1f}, "Choose a level", 0.08f);

  auto& manager = canvas.add_component<CLManager>();
  for (const house::LevelEntry& level : house::level_table())
    manager.levelIcons.emplace_back(level.icon);
  manager.lockImage = kLockPicture;

  engine::Object& container = ui_object(canvas, "container");
  manager.container = &container;
  // A tile per level, and the free slot after them.
  const Grid grid = grid_for(kLevelCount + 1);
  const float h = grid.h, w = grid.w, gap_x = kGapX, gap_y = kGapY, x0 = grid.x0, y0 = kTilesTop;
  const int columns = grid.columns;
  std::vector<engine::Ref<engine::Object>> slots;
  for (int i = 0; i < kLevelCount; ++i) {
    const float x = x0 + static_cast<float>(i % columns) * (w + gap_x);
    const float y = y0 + static_cast<float>(i / columns) * (h + gap_y);
    engine::Object& button = ui_object(container, "Level" + std::to_string(i + 1));
    auto& b = button.add_component<engine::Button>();
    b.rect = {x, y, w, h};
    b.color = kCard;
    b.corner_radius = h * 0.22f;
    // The picture CLManager sets; until then it is the lock.
    add_image(button, b.rect, kWhite, b.corner_radius, kLockPicture);
    const engine::UiRect tag{x + w * 0.62f, y + h * 0.68f, w * 0.42f, h * 0.36f};
    add_image(ui_object(button, "badge"), tag, kWarm, tag.h * 0.5f);
    add_label(button, "number", tag, std::to_string(i + 1), 0.04f, kWhite);
    b.add_listener(call(manager, &CLManager::setLevel, static_cast<int32_t>(i)));
    slots.emplace_back(&button);
  }

  // The free slot after the last level: the feed's icon, drawn at its picture's own size.
  const int free_slot = kLevelCount;
  add_feed_icon(canvas, "FeedNative",
                {x0 + static_cast<float>(free_slot % columns) * (w + gap_x),
                 y0 + static_cast<float>(free_slot / columns) * (h + gap_y)},
                CrossPromotionAd::AdType::Native);

  slots.emplace_back(canvas.find("FeedNative"));

  engine::Button& back = add_button(canvas, "Back", kBack, "Back", kCool, "arrow_left");
  back.add_listener(call(manager, &CLManager::Back));
  canvas.add_component<BackKey>().add(canvas, "Back");
  engine::Button& shop = add_button(canvas, "MainMenu", kShop, "Shop", kWarm, kHomeIcon);
  shop.add_listener(call(manager, &CLManager::MainMenu));
  engine::Ref<engine::Object> back_ref(&back.object()), shop_ref(&shop.object());
  add_layout(canvas, [slots, grid, back_ref, shop_ref](const engine::UiScale& u) {
    arrange_levels(slots, grid, back_ref, shop_ref, u);
  });
}

}  // namespace content
