// Every text of every screen, in every language, measured as the window lays it out (ImGui's text
// measurement with the game's font, headless) at the desktop size and at both phone sizes: it
// fits its own box at no less than the floor size, lies on the card of the panel it belongs to,
// and keeps clear of what is drawn beside it (its button's icon, the bar it names, a badge on its
// button's corner). The scenes are built as a player meets them, and the texts behaviours write
// later (each level's start text and task line, the shop's unlock lines and prices, the sound
// switch's other word, the passenger's note) are written into their widgets as the game writes
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <imgui.h>

#include "app/object_lookup.h"
#include "app/text_fit.h"
#include "app/ui_painter.h"
#include "app/viewport.h"
#include "content/registry.h"
#include "engine/locale.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "frontend/language_choice.h"
#include "progress/progress_store.h"
#include "story/level_manager.h"

namespace {

const std::filesystem::path kDir = std::filesystem::path(BW_SOURCE_DIR) / "content" / "locale";

struct Box {
  float x0, y0, x1, y1;
  bool inside(const Box& o, float slack) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  // By more than `slack` pixels each way.
  bool overlaps(const Box& o, float slack = 0) const {
    return x0 + slack < o.x1 && o.x0 + slack < x1 && y0 + slack < o.y1 && o.y0 + slack < y1;
  }
};

std::string describe(const Box& b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.0f %.0f %.0f %.0f]", b.x0, b.y0, b.x1, b.y1);
  return buf;
}

// The game's font as the window builds it for `vp`, with the language's letters.
struct Font {
  ImFontAtlas atlas;
  ImFont* font = nullptr;
  std::vector<unsigned short> ranges;
  Font(const app::Viewport& vp, const std::u32string& glyphs) {
    ranges = app::glyph_ranges(glyphs);
    ImFontConfig cfg;
    cfg.OversampleH = cfg.OversampleV = 1;
    font = atlas.AddFontFromFileTTF(app::UiPainter::kDefaultFont, app::font_pixels_for(vp), &cfg,
                                    ranges.data());
    if (font) atlas.Build();
  }
};

// A screen the game is played on: its name, its size in points (which sets the UI scale) and
// its drawable's in pixels.
struct Screen {
  const char* name;
  glm::vec2 points;
  int width, height;
};

// The desktop window, and the two phones held sideways at two device pixels to a CSS pixel.
void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.name;
}

constexpr Screen kScreens[] = {
    {"Desktop1280x720", {1280, 720}, 1280, 720},
    {"Phone568x320", {568, 320}, 1136, 640},
    {"Phone844x390", {844, 390}, 1688, 780},
};

class TextLayout : public ::testing::TestWithParam<std::tuple<std::string, Screen>> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_regular_file(app::UiPainter::kDefaultFont));
    world_ = std::make_unique<engine::World>();
    content::register_scenes(*world_);
    auto& locale = world_->service<engine::Locale>();
    locale.set_catalogue_dir(kDir);
    locale.set_forced_language(engine::match_language(std::get<0>(GetParam())));
    LanguageChoice::apply(*world_);
    ASSERT_EQ(locale.language().code, std::get<0>(GetParam()));
  }

  engine::World& world() { return *world_; }
  // The Text of the object `path` names as a driver script names it; a test failure if none.
  engine::Text& text(const std::string& path) {
    engine::Object* o = app::find_named(world(), path);
    engine::Text* t = o ? o->get_component<engine::Text>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    static engine::Text none;
    return t ? *t : none;
  }

  // Measures every text of the loaded scenes at the game area `vp`; `what` names the screen.
  void measure(const app::Viewport& vp, const std::string& what) {
    Font f(vp, world().service<engine::Locale>().glyphs());
    ASSERT_NE(f.font, nullptr);
    const auto& ui = world().service<engine::UiSystem>();
    // Where the layouts show a widget for the screen's UI scale, in pixels.
    auto to_box = [&](const engine::Widget& w) {
      const engine::UiRect r = ui.placed(w);
      const glm::vec2 a = vp.to_pixel({r.x, r.y}), b = vp.to_pixel({r.x + r.w, r.y + r.h});
      return Box{a.x, a.y, b.x, b.y};
    };
    world().for_each_object([&](engine::Object& o) {
      for (const engine::Text* t : o.get_components<engine::Text>()) {
        if (t->text.empty()) continue;
        const Box box = to_box(*t);
        const float size = std::max(1.0f, t->size * ui.placement_of(o).scale * vp.scale());
        const app::FittedText fit =
            app::fit_text(*f.font, t->text, size, box.x1 - box.x0, box.y1 - box.y0);
        const std::string where = what + ": " + o.path() + " \"" + t->text + "\"";
        EXPECT_TRUE(fit.fits) << where << " is " << fit.width << " x " << fit.height << " px at "
                              << fit.size << " px in " << describe(box);
        // Where its letters are drawn (centred, left or right in its box, centred up and down).
        const float cy = (box.y0 + box.y1) * 0.5f;
        float x0 = (box.x0 + box.x1 - fit.width) * 0.5f;
        if (t->align == engine::TextAlign::Left) x0 = box.x0;
        if (t->align == engine::TextAlign::Right) x0 = box.x1 - fit.width;
        const Box drawn{x0, cy - fit.height * 0.5f, x0 + fit.width, cy + fit.height * 0.5f};
        // On the card of its panel, if it is on it at all (a panel may carry a button beside
        // its card).
        for (const engine::Object* p = &o; p; p = p->parent()) {
          const engine::Object* face = p->find("card/face");
          const auto* card = face ? face->get_component<engine::Image>() : nullptr;
          if (!card) continue;
          if (box.overlaps(to_box(*card))) {
            EXPECT_TRUE(drawn.inside(to_box(*card), 1)) << where << " leaves its card";
          }
          break;
        }
        // Clear of what is drawn beside it on its parent: its button's icon, the bar it names.
        // A shape it lies on (a backdrop, a tile) and a picture behind it (a shine) are no fault.
        auto keep_clear_of = [&](const engine::Object& other) {
          if (&other == &o || !other.active_self()) return;
          for (const engine::Widget* on : other.get_components<engine::Widget>()) {
            const auto* image = dynamic_cast<const engine::Image*>(on);
            if (!image && !dynamic_cast<const engine::Slider*>(on)) continue;
            if (image && !image->picture.empty() && other.name() != "icon") continue;
            const Box over = to_box(*on);
            if (over.overlaps(box) && !box.inside(over, 0) && !drawn.inside(over, 0)) {
              EXPECT_FALSE(drawn.overlaps(over, 1))
                  << where << " " << describe(drawn) << " runs into " << other.name() << " "
                  << describe(over);
            }
          }
        };
        if (const engine::Object* p = o.parent()) {
          keep_clear_of(*p);
          for (std::size_t i = 0; i < p->child_count(); ++i) keep_clear_of(*p->children()[i]);
        }
        if (const engine::Object* b = o.parent(); b && b->get_component<engine::Button>()) {
          // And of what is laid on the button from beside it (a badge on its corner), a backdrop
          // behind the whole button aside.
          const auto* body = b->get_component<engine::Button>();
          const engine::Object* row = b->parent();
          for (std::size_t i = 0; row && i < row->child_count(); ++i) {
            const engine::Object& other = *row->children()[i];
            if (&other == b || !other.active_self()) continue;
            for (const engine::Image* on : other.get_components<engine::Image>()) {
              const Box over = to_box(*on);
              if (over.overlaps(to_box(*body)) && !to_box(*body).inside(over, 0)) {
                EXPECT_FALSE(drawn.overlaps(over, 1))
                    << where << " " << describe(drawn) << " runs into " << other.name() << " "
                    << describe(over);
              }
            }
          }
        }
      }
    });
  }

  // The screens of the build list, each as a player meets it, measured at `vp`.
  // Loads `scene` laid out for `screen`. A scene built at once lays itself out while its builder
  // still adds to it; the game's loading screen builds it first and lays it out as it shows it,
  // which a change of screen does here.
  void load(const char* scene, const Screen& screen) {
    auto& ui = world().service<engine::UiSystem>();
    ui.emulate_screen({1280, 720});
    ASSERT_NE(world().load_scene_now(scene), nullptr);
    ui.emulate_screen(screen.points);
  }

  void every_screen(const Screen& screen) {
    const app::Viewport vp = app::Viewport::fit(screen.width, screen.height);
    for (const char* scene : {"MainMenu", "InAppPurchase", "CrazyLevelScene", "Loading"}) {
      ASSERT_NO_FATAL_FAILURE(load(scene, screen));
      measure(vp, scene);
      if (std::string(scene) == "MainMenu") {
        // The sound switch's other word.
        text("mainmenuCanvas/ToggleSound/label").translate("Sound off");
        measure(vp, "MainMenu, sound off");
      }
      if (std::string(scene) == "InAppPurchase") {
        // The locked characters' lines and prices, the biggest coin count.
        text("carprice").show_amount(2000);
        text("score").show_count(999999);
        for (const char* unlock :
             {"Auto Unlocked after 4th Level", "Auto Unlocked after 7th Level"}) {
          text("Unlocktext").translate(unlock);
          measure(vp, std::string("InAppPurchase, ") + unlock);
        }
      }
    }
    // The house, at every level: its title, start text and task line, and the passenger's note.
    for (int level = 1; level <= kLevelCount; ++level) {
      world().settings().set_int(kLevelKey.name, level - 1);
      ASSERT_NO_FATAL_FAILURE(load("MainScene", screen));
      text("start/m_StartText").translate(LevelManager::start_text(level));
      text("m_InsPanel/m_InsText").translate(LevelManager::instruction_text(level));
      text("PassengerNote/startText").translate("Come with a bike or Car");
      text("pause/ToggleSound/label").translate("Sound off");
      measure(vp, "MainScene, level " + std::to_string(level));
    }
  }

 private:
  std::unique_ptr<engine::World> world_;
};

TEST_P(TextLayout, EveryTextFitsItsBoxAndItsCard) {
  every_screen(std::get<1>(GetParam()));
}

std::vector<std::string> every_language() {
  std::vector<std::string> out;
  for (const engine::Language& l : engine::kLanguages) out.push_back(l.code);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Languages, TextLayout,
                         ::testing::Combine(::testing::ValuesIn(every_language()),
                                            ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
