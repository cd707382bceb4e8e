#include "app/browser/page.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

// clang-format off
// A JSON array of arguments, in a buffer the caller frees.
EM_JS(char*, bw_page_arguments, (), {
  const flags = { autoplay: true, offline: true };
  const values = { seed: true, "feed-url": true, scene: true, language: true };
  const args = [];
  new URLSearchParams(location.search).forEach(function(value, key) {
    if (flags[key] && value === "") args.push("--" + key);
    else if (values[key]) args.push("--" + key, value);
    else args.push("?" + key + (value === "" ? "" : "=" + value));
  });
  const text = JSON.stringify(args);
  const length = lengthBytesUTF8(text) + 1;
  const p = _malloc(length);
  if (p) stringToUTF8(text, p, length);
  return p;
});

// The browser's languages, most wanted first, as a JSON array in a buffer the caller frees.
EM_JS(char*, bw_page_languages, (), {
  const list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                  : [navigator.language || ""];
  const text = JSON.stringify(Array.from(list));
  const length = lengthBytesUTF8(text) + 1;
  const p = _malloc(length);
  if (p) stringToUTF8(text, p, length);
  return p;
});

EM_JS(void, bw_page_message, (const char* text), {
  const status = document.getElementById("status");
  if (!status) return;
  status.textContent = UTF8ToString(text);
  status.hidden = false;
});

EM_JS(void, bw_page_turn_text, (const char* text), {
  const note = document.querySelector("#turn .note");
  if (note) note.textContent = UTF8ToString(text);
});

EM_JS(void, bw_page_first_frame, (), {
  const status = document.getElementById("status");
  if (status) status.hidden = true;
  console.log("first frame after " + Math.round(performance.now()) + " ms");
});

EM_JS(void, bw_page_watch_hide, (), {
  window.addEventListener("pagehide", function() { _bw_page_hidden(); });
});

// The page's back button or gesture: one history entry of our own lies on top of the page's, so
// going back takes that entry away instead of the page. It is put back at once and the game hears
// back. (A browser that finds no tap on the page since the entry was made may skip it.)
EM_JS(void, bw_page_watch_back, (), {
  const ours = { brindlewick: "back" };
  const is_ours = function(state) { return !!state && state.brindlewick === "back"; };
  // A reload keeps the entry, and the page's own one below it.
  if (!is_ours(history.state)) history.pushState(ours, "");
  window.addEventListener("popstate", function(e) {
    if (is_ours(e.state)) return;  // forward again, onto our entry
    history.pushState(ours, "");
    _bw_page_back();
  });
});

// The cover the page's style shows over a phone held upright (#turn in index.html): whether it
// shows is read from the page itself, whenever the screen may have turned.
EM_JS(void, bw_page_watch_turn, (), {
  const cover = document.getElementById("turn");
  if (!cover) return;
  let shown = false;
  const check = function() {
    const now = getComputedStyle(cover).display !== "none";
    if (now === shown) return;
    shown = now;
    _bw_page_turned(now ? 1 : 0);
  };
  window.addEventListener("resize", check);
  if (window.matchMedia)
    window.matchMedia("(orientation: portrait)").addEventListener("change", check);
  if (screen.orientation) screen.orientation.addEventListener("change", check);
  check();
});
// clang-format on

namespace {

std::function<void()>& hide_handler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void()>& back_handler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void(bool)>& turn_handler() {
  static std::function<void(bool)> handler;
  return handler;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bw_page_hidden() {
  if (hide_handler()) hide_handler()();
}

extern "C" EMSCRIPTEN_KEEPALIVE void bw_page_back() {
  if (back_handler()) back_handler()();
}

extern "C" EMSCRIPTEN_KEEPALIVE void bw_page_turned(int turned) {
  if (turn_handler()) turn_handler()(turned != 0);
}

namespace app {

namespace {

// The strings of a JSON array the page made, and frees it.
std::vector<std::string> strings_of(char* raw) {
  if (!raw) return {};
  std::vector<std::string> args;
  const nlohmann::json parsed = nlohmann::json::parse(raw, nullptr, false);
  std::free(raw);
  if (!parsed.is_array()) return {};
  for (const auto& a : parsed)
    if (a.is_string()) args.push_back(a.get<std::string>());
  return args;
}

}  // namespace

std::vector<std::string> page_arguments() {
  return strings_of(bw_page_arguments());
}

std::vector<std::string> browser_languages() {
  return strings_of(bw_page_languages());
}

void show_page_message(const std::string& text) {
  bw_page_message(text.c_str());
}

void set_turn_text(const std::string& text) {
  bw_page_turn_text(text.c_str());
}

void first_frame_shown() {
  bw_page_first_frame();
}

void on_page_hide(std::function<void()> handler) {
  // Read before the assignment fills the slot. Replacing a handler adds no second listener, which
  // would run it twice per pagehide.
  const bool first = !hide_handler();
  hide_handler() = std::move(handler);
  if (first) bw_page_watch_hide();
}

void on_back(std::function<void()> handler) {
  const bool first = !back_handler();
  back_handler() = std::move(handler);
  if (first) bw_page_watch_back();
}

void on_turned(std::function<void(bool)> handler) {
  const bool first = !turn_handler();
  turn_handler() = std::move(handler);
  if (first) bw_page_watch_turn();
}

}  // namespace app
