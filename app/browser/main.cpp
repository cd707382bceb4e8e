// brindlewick in the browser: the page's address is the command line (?autoplay, ?offline,
// ?seed=N, ?feed-url=URL, ?scene=NAME, ?language=CODE), the language is the browser's (its
// navigator.languages), the data dir is an IndexedDB database mounted as a folder
// (app/browser/stored_files.h), and the page calls one frame at a time: a frame is one pass of the
// desktop shell, drawn into the page's canvas with WebGL 2.
//
// Lines on the console: the game's log (as a window shows it on stderr), the autoplay lines,
// "first frame after N ms" (time since the page began to load) and problems.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "app/autoplay.h"
#include "app/autoplayer.h"
#include "app/browser/page.h"
#include "app/browser/stored_files.h"
#include "app/driver_report.h"
#include "app/game.h"
#include "app/object_lookup.h"
#include "app/options.h"
#include "app/shell.h"
#include "content/content_options.h"
#include "engine/audio_source.h"
#include "engine/catalogue.h"
#include "engine/locale.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/world.h"
#include "platform/ads/local_ad_network.h"
#include "platform/browser/browser_platform.h"
#include "platform/browser/store_analytics.h"

namespace {

constexpr const char* kDataDir = "/brindlewick";

// Everything the page keeps alive between its calls.
struct Page {
  app::Options options;
  std::unique_ptr<app::Game> game;
  std::unique_ptr<app::Shell> shell;
  // ?autoplay: the whole game by the autoplayer, a step before each of the page's frames.
  std::unique_ptr<app::Autoplayer> player;
  std::unique_ptr<app::AutoplayRun> autoplay;
  bool autoplaying = false;
  std::uint64_t writes_stored = 0;
  std::uint64_t frames = 0;
  std::uint64_t language_serial = 0;
  bool stopped = false;
};

Page* g_page = nullptr;

// The stored settings were written again: the browser's copy follows.
void store_if_written(Page& page) {
  const std::uint64_t writes = page.game->world().settings().writes();
  if (writes == page.writes_stored) return;
  page.writes_stored = writes;
  app::store_data_dir();
}

// `english` in the language the game speaks: its own, once it runs; before that the one the page's
// address names, else the browser's, read from that language's catalogue.
std::string page_words(const char* english) {
  Page& page = *g_page;
  if (page.game) return std::string(page.game->world().service<engine::Locale>().text(english));
  const engine::Language* l =
      page.options.language ? engine::match_language(*page.options.language) : nullptr;
  if (!l) l = &app::first_known_language(app::browser_languages());
  engine::Catalogue c;
  std::string why;
  if (l == &engine::kEnglish ||
      !engine::Catalogue::read(std::string("/locale/") + l->code + ".po", c, why))
    return english;
  const std::string* s = c.find(english);
  return s ? *s : english;
}

void stop(Page& page, const std::string& why) {
  if (page.stopped) return;
  page.stopped = true;
  emscripten_cancel_main_loop();
  if (page.shell) page.shell->close();  // stores the settings
  if (page.game) store_if_written(page);
  app::show_page_message(why);
}

void frame(void*) {
  Page& page = *g_page;
  if (page.stopped) return;
  // Once the run is over (its summary line written) the page goes on as a game to play.
  if (page.autoplaying) page.autoplaying = page.autoplay->step();
  const bool go_on = page.shell->step();
  ++page.frames;
  if (page.frames == 1) app::first_frame_shown();
  // The page's own words follow the game's language.
  const std::uint64_t language = page.game->world().service<engine::Locale>().serial();
  if (page.frames == 1 || language != page.language_serial) {
    page.language_serial = language;
    app::set_turn_text(page_words(engine::msg("Turn your phone sideways to play")));
  }
  store_if_written(page);
  if (!go_on)
    stop(page, page_words(engine::msg("The game has ended. Reload the page to play again.")));
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  Page* page = g_page;
  if (!page || page->stopped || !page->shell) return EM_FALSE;
  // Pausing stores the settings: a phone may drop a hidden page without a word.
  page->shell->set_hidden(e->hidden != 0);
  store_if_written(*page);
  return EM_FALSE;
}

// The data dir has come from IndexedDB (or could not, and lives in memory): the game starts.
// Another tab holding it keeps this one from starting at all.
void start(app::DataDir data, const std::string& why) {
  Page& page = *g_page;
  if (data == app::DataDir::InUse) {
    std::cerr << "brindlewick: the game is already open in another tab of this browser"
              << std::endl;
    app::show_page_message(page_words(
        engine::msg("Brindlewick is already open in another tab. Play it there, or close that tab "
                    "and reload this page.")));
    return;
  }
  app::Host host;
  host.launcher = platform::open_in_new_tab;
  host.link_handler = "a new tab";
  host.analytics = platform::StoreAnalytics::make;
  host.log_file = false;        // the console has it
  host.check_data_dir = false;  // the page's own store
  host.catalogue_dir = "/locale";
  host.device_languages = app::browser_languages();
  page.options.data_dir = kDataDir;
  std::string error;
  page.game = app::Game::create(page.options, true, error, nullptr, host);
  if (!page.game) {
    std::cerr << app::error_line(error) << std::endl;
    app::show_page_message("The game cannot start: " + error);
    return;
  }
  engine::World& world = page.game->world();
  // The scenes' default feed address is a placeholder no browser reaches: without an address of
  // its own the page shows no promoted game, as with no network, and asks nothing of the net.
  if (!page.options.feed_url) {
    world.service<content::ContentOptions>().promotion_feed = false;
    world.log().write("Promotion feed: none, since the page's address names none (?feed-url=URL)");
  }
  if (data == app::DataDir::InMemory) {
    world.log().write_problem("Stored settings: the browser's storage cannot be used (" + why +
                              "): settings stay in memory this run");
  }
  page.writes_stored = world.settings().writes();
  app::WindowOptions window;
  window.mixer = &world.service<engine::Audio>().mixer();
  window.font_path = "/fonts/DejaVuSans-Bold.ttf";
  page.shell = std::make_unique<app::Shell>(world, window);
  if (!page.shell->open()) {
    app::show_page_message(
        page_words(engine::msg("This browser cannot show the game: it has no WebGL 2.")));
    return;
  }
  page.game->start();
  if (page.options.autoplay) {
    page.player = std::make_unique<app::Autoplayer>(world);
    page.autoplay = std::make_unique<app::AutoplayRun>(*page.game, *page.player, std::cout);
    page.autoplaying = true;
  }
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on_visibility);
  app::on_page_hide([] {
    Page* p = g_page;
    if (!p || p->stopped || !p->game) return;
    p->game->world().settings().save();
    store_if_written(*p);
  });
  app::on_back([] {
    Page* p = g_page;
    if (p && !p->stopped && p->shell) p->shell->back();
  });
  // Held upright the page covers the game: it stands still as if hidden.
  app::on_turned([](bool turned) {
    Page* p = g_page;
    if (!p || p->stopped || !p->shell) return;
    p->shell->set_turned(turned);
    store_if_written(*p);
  });
  // The browser calls frame() before each repaint, and not at all while the page is hidden.
  emscripten_set_main_loop_arg(frame, nullptr, 0, false);
}

}  // namespace

// What the page may read about the running game (the browser test does): the automation driver's
// `query NAME` and `state` lines, "null" when there is no such object or no game yet, and the
// frames shown so far. Reading only; nothing here moves the game. An answer stays valid until the
// next call.
namespace {

// The object the driver would find by that name, or null.
engine::Object* named(const char* name) {
  return g_page && g_page->game && name ? app::find_named(g_page->game->world(), name) : nullptr;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* bw_query(const char* name) {
  static std::string last;
  engine::Object* o = named(name);
  last = o ? app::query_json(*o) : "null";
  return last.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bw_state() {
  static std::string last;
  last = g_page && g_page->game ? app::state_json(*g_page->game) : "null";
  return last.c_str();
}

// Where the object's largest widget is drawn on the 16:9 game screen, "[x, y, w, h]" (fractions,
// y down), or "null": where a player's finger goes to tap it (a button may take its taps through a
// picture on the same object). When that widget is a control (a button, a button's picture, the
// stick's area), four more numbers follow: where a finger presses it, "[x, y, w, h, px, py, pw,
// ph]", at least 44 x 44 CSS px on a phone even where it is drawn smaller.
EMSCRIPTEN_KEEPALIVE const char* bw_rect(const char* name) {
  static std::string last;
  engine::Object* o = named(name);
  const engine::Widget* best = nullptr;
  if (o) {
    for (const engine::Widget* w : o->get_components<engine::Widget>())
      if (!best || w->rect.w * w->rect.h > best->rect.w * best->rect.h) best = w;
  }
  if (!best) {
    last = "null";
    return last.c_str();
  }
  auto& ui = g_page->game->world().service<engine::UiSystem>();
  // A button touched through its picture is pressed there.
  const engine::Widget* touched = best;
  if (auto* b = o->get_component<engine::Button>()) touched = &b->touched();
  const engine::UiRect r = ui.placed(*best);
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, "[%.4f, %.4f, %.4f, %.4f", r.x, r.y, r.w, r.h);
  if (engine::UiSystem::is_control(*touched)) {
    const engine::UiRect p = ui.pressable(*touched);
    n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n),
                       ", %.4f, %.4f, %.4f, %.4f", p.x, p.y, p.w, p.h);
  }
  std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "]");
  last = buf;
  return last.c_str();
}

// Every control a finger can press now, as the driver's `controls` line has it
// (app/driver_report.h): the game area in CSS px as the UI scale takes it, the scale, and each
// control's path, where it is drawn and where it is pressed; "null" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* bw_controls() {
  static std::string last;
  last = g_page && g_page->game ? app::controls_json(g_page->game->world()) : "null";
  return last.c_str();
}

// The full-screen advertisement showing, if any, and where its close button is on the game
// screen: {"showing": "Interstitial", "close": [x, y, w, h]}, "showing" null when none shows.
EMSCRIPTEN_KEEPALIVE const char* bw_ad() {
  static std::string last;
  const auto* ads = g_page && g_page->game
                        ? g_page->game->world().find_service<platform::LocalAdNetwork>()
                        : nullptr;
  const char* kind = nullptr;
  switch (ads ? ads->showing_ad() : platform::LocalAdNetwork::Showing::None) {
    case platform::LocalAdNetwork::Showing::Interstitial:
      kind = "\"Interstitial\"";
      break;
    case platform::LocalAdNetwork::Showing::Rewarded:
      kind = "\"Rewarded\"";
      break;
    case platform::LocalAdNetwork::Showing::AppOpen:
      kind = "\"AppOpen\"";
      break;
    case platform::LocalAdNetwork::Showing::None:
      kind = "null";
      break;
  }
  using Ads = platform::LocalAdNetwork;
  const platform::AdRect& c = app::kAdCloseButton;
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"showing\": %s, \"close\": [%.4f, %.4f, %.4f, %.4f]}", kind,
                c.x / Ads::kScreenWidth, c.y / Ads::kScreenHeight, c.w / Ads::kScreenWidth,
                c.h / Ads::kScreenHeight);
  last = buf;
  return last.c_str();
}

EMSCRIPTEN_KEEPALIVE double bw_frames() {
  return g_page ? static_cast<double>(g_page->frames) : 0;
}

// Pictures drawn into the canvas so far: a frame with nothing new to show draws none and leaves
// the canvas as it is.
EMSCRIPTEN_KEEPALIVE double bw_frames_drawn() {
  return g_page && g_page->shell ? static_cast<double>(g_page->shell->frames_drawn()) : 0;
}

// How the page draws now, as the frame-time readout names it ("High", "Low 70 %": the preset,
// and the share of the canvas's pixels per axis the 3D view is drawn at below full size).
EMSCRIPTEN_KEEPALIVE const char* bw_quality() {
  static std::string last;
  last = g_page && g_page->shell ? g_page->shell->quality_text() : "null";
  return last.c_str();
}

// Tests of the adaptive quality: frames judged as a GPU that pays by the pixel would make them,
// `base_ms` plus `ms_per_megapixel` for each million pixels of the 3D view; a negative base
// judges them by their time again (Shell::judge_frames_by_pixels).
EMSCRIPTEN_KEEPALIVE void bw_judge_frames_by_pixels(double base_ms, double ms_per_megapixel) {
  if (g_page && g_page->shell)
    g_page->shell->judge_frames_by_pixels(base_ms / 1000.0, ms_per_megapixel / 1000.0);
}

}  // extern "C"

int main() {
  g_page = new Page();
  const app::CommandLine cl = app::parse_command_line(app::page_arguments());
  if (cl.action != app::CommandLine::Action::Run) {
    const std::string why =
        cl.action == app::CommandLine::Action::Error ? cl.error : "that is not for the browser";
    std::cerr << app::error_line(why) << std::endl;
    app::show_page_message("The page's address asks for something the game does not know: " + why);
    return 0;
  }
  g_page->options = cl.options;
  app::load_data_dir(kDataDir, [](app::DataDir data, const std::string& why) { start(data, why); });
  return 0;
}
