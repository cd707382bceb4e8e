#include "app/driver.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <thread>

#include "app/driver_report.h"
#include "app/game.h"
#include "app/object_lookup.h"
#include "app/route_solver.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/web_service.h"
#include "engine/world.h"
#include "platform/analytics/analytics.h"
#include "platform/automation.h"
#include "platform/net/link_opener.h"
#include "platform/net/network.h"

namespace app {

namespace {

using Op = Command::Op;

// An error line echoes words of the script, which may be as long as the script: it is cut past
// this, so it stays one line a person can read.
constexpr std::size_t kMaxWhy = 1000;

// One command runs at most a day of game time, so a slip of a few zeros fails at once instead of
// running for hours: a day at the headless 60 frames a second, or 24 h of frame time.
constexpr long kMaxFrames = 24L * 60 * 60 * 60;
// The messages below write this limit out as 86400, so the number and the texts have to change
// together.
constexpr double kMaxSeconds = 24.0 * 60 * 60;

// Every byte must belong to the number: a NUL or anything after the digits makes it invalid.
bool parse_long(const std::string& s, long min, long max, long& out) {
  // std::from_chars takes a leading minus but no plus sign or blanks, so "+5" and " 5" are
  // refused, as is an empty word. `out` is written only on success.
  long v = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || ptr != end || v < min || v > max) return false;
  out = v;
  return true;
}

// Plain decimals only ("1", "0.5", "-2.25", ".5"): no exponents, hex, inf or nan.
bool parse_decimal(const std::string& s, double min, double max, double& out) {
  if (s.empty()) return false;
  // std::strtod alone would also take "1e3", "0x10", "inf" and leading blanks, so the characters
  // are checked first.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // Catches what the character test lets through: "1.2.3" and "1-2" stop early, "-" converts
  // nothing, and a huge run of digits becomes infinite.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < min || v > max) return false;
  out = v;
  return true;
}

// What the driver says of log lines and events gone from memory: the files have them, the
// driver only the recent ones.
std::string not_kept(const char* what) {
  return std::string(what) + " are no longer kept in memory";
}

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

std::string value_text(const platform::AnalyticsValue& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  // std::get throws if the value is neither an int nor a string, so a new kind of value needs its
  // own case here.
  return std::get<std::string>(v);
}

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// Counts through the enum's values, so the keys must be numbered from 0 up to Count without gaps.
std::string key_list() {
  std::string out;
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k)
    out += std::string(k ? ", " : "") + engine::key_name(static_cast<engine::Key>(k));
  return out;
}

// What a command's parser has to hand: the words after the command word, the command it fills
// in, and the usage to quote when the words do not fit.
struct Words {
  // These refer to objects of the compile call under way, so a parser must not keep them after it
  // returns.
  const std::vector<std::string>& args;
  Command& out;
  std::string& why;
  const char* usage;

  // Returns false so that a parser can report and fail in one return statement.
  bool bad(const std::string& what) const {
    why = what + " (usage: " + usage + ")";
    return false;
  }
};

using Parser = bool (*)(const Words& w);

// A command whose one word is a NAME (or KEY, FILE).
bool name_only(const Words& w) {
  // Indexing needs no check in the parsers: compile has already held the number of words against
  // the table's limits.
  w.out.name = w.args[0];
  return true;
}

bool parse_frames(const Words& w) {
  // The range is left open here so that 5184001, one frame over the limit, is told it is too long
  // and not that it is no number.
  if (!parse_long(w.args[0], 0, LONG_MAX, w.out.count))
    return w.bad("frames needs a whole number of frames, not '" + w.args[0] + "'");
  if (w.out.count > kMaxFrames)
    return w.bad("frames " + w.args[0] + " is more than 24 h of game time (at most " +
                 std::to_string(kMaxFrames) + " frames)");
  return true;
}

bool parse_wait(const Words& w) {
  // HUGE_VAL leaves the top open, so a number over the limit gets the message about 24 h; negative
  // numbers fail here.
  if (!parse_decimal(w.args[0], 0, HUGE_VAL, w.out.seconds))
    return w.bad("wait needs seconds, not '" + w.args[0] + "'");
  if (w.out.seconds > kMaxSeconds)
    return w.bad("wait " + w.args[0] + " s is more than 24 h of game time (at most 86400 s)");
  return true;
}

bool parse_downloads(const Words& w) {
  if (!parse_decimal(w.args[0], 0, HUGE_VAL, w.out.seconds))
    return w.bad("downloads needs a time-out in seconds, not '" + w.args[0] + "'");
  if (w.out.seconds > kMaxSeconds)
    return w.bad("downloads " + w.args[0] + " s is more than 24 h (at most 86400 s)");
  return true;
}

bool parse_until(const Words& w) {
  w.out.name = w.args[0];
  if (w.args[1] != "active" && w.args[1] != "inactive")
    return w.bad("until needs active or inactive, not '" + w.args[1] + "'");
  // True waits for the object to become active, false for it to become inactive.
  w.out.flag = w.args[1] == "active";
  if (!parse_decimal(w.args[2], 0, HUGE_VAL, w.out.seconds))
    return w.bad("until needs a time-out in seconds, not '" + w.args[2] + "'");
  if (w.out.seconds > kMaxSeconds)
    return w.bad("until " + w.args[2] + " s is more than 24 h of game time (at most 86400 s)");
  return true;
}

bool parse_stick(const Words& w) {
  double x = 0, y = 0;
  // Read into locals first, so a bad Y does not leave the command with half a position.
  if (!parse_decimal(w.args[0], -1, 1, x) || !parse_decimal(w.args[1], -1, 1, y))
    return w.bad("stick needs X and Y from -1 to 1, not '" + w.args[0] + " " + w.args[1] + "'");
  w.out.x = static_cast<float>(x);
  w.out.y = static_cast<float>(y);
  return true;
}

// A screen from a phone's 240 points up to a large monitor's.
bool parse_screen(const Words& w) {
  double x = 0, y = 0;
  if (!parse_decimal(w.args[0], 200, 10000, x) || !parse_decimal(w.args[1], 200, 10000, y))
    return w.bad("screen needs a width and a height from 200 to 10000 points, not '" + w.args[0] +
                 " " + w.args[1] + "'");
  w.out.x = static_cast<float>(x);
  w.out.y = static_cast<float>(y);
  return true;
}

bool parse_key(const Words& w) {
  auto key = engine::key_from_name(w.args[0]);
  if (!key) return w.bad("unknown key '" + w.args[0] + "' (keys: " + key_list() + ")");
  w.out.key = *key;
  // Taken back from the key, so the command carries the engine's own name for it.
  w.out.name = engine::key_name(*key);
  return true;
}

// setting KEY V and expect setting KEY V.
bool parse_setting(const Words& w) {
  w.out.name = w.args[0];
  // This range is what lets do_setting cast the count to int32_t without losing anything.
  if (!parse_long(w.args[1], INT32_MIN, INT32_MAX, w.out.count))
    return w.bad("a setting is a signed 32-bit whole number, not '" + w.args[1] + "'");
  return true;
}

bool parse_ads(const Words& w) {
  if (w.args[0] != "fill" || (w.args[1] != "on" && w.args[1] != "off"))
    return w.bad("unknown ads command '" + w.args[0] + " " + w.args[1] + "'");
  w.out.flag = w.args[1] == "on";
  return true;
}

bool parse_ad(const Words& w) {
  // Nothing to set: compile has already put in the row's first op, AdWatch.
  if (w.args[0] == "watch") return true;
  if (w.args[0] == "close") {
    w.out.op = Op::AdClose;
    return true;
  }
  if (w.args[0] == "click") {
    w.out.op = Op::AdClick;
    return true;
  }
  return w.bad("unknown ad command '" + w.args[0] + "'");
}

bool parse_expect_text(const Words& w) {
  w.out.name = w.args[0];
  w.out.text = w.args[1];
  return true;
}

bool parse_expect_log(const Words& w) {
  // Serves "expect link" as well, where the text is the URL.
  w.out.text = w.args[0];
  return true;
}

bool parse_expect_event(const Words& w) {
  // The table can only say one to three words, so the pair without a value is refused here. With
  // the name alone, `value` stays unset, and do_expect_event then accepts any event of that name.
  if (w.args.size() == 2) {
    w.why = std::string("usage: ") + w.usage;
    return false;
  }
  w.out.name = w.args[0];
  if (w.args.size() == 3) {
    w.out.text = w.args[1];
    w.out.value = w.args[2];
  }
  return true;
}

// "no log "L"" or "no event NAME [PARAM V]": the same words as the expectation it turns round.
bool parse_expect_no(const Words& w) {
  const std::vector<std::string> rest(w.args.begin() + 1, w.args.end());
  if (w.args[0] == "log" && rest.size() == 1) {
    w.out.op = Command::Op::ExpectNoLog;
    return parse_expect_log(Words{rest, w.out, w.why, w.usage});
  }
  if (w.args[0] == "event" && (rest.size() == 1 || rest.size() == 3)) {
    w.out.op = Command::Op::ExpectNoEvent;
    return parse_expect_event(Words{rest, w.out, w.why, w.usage});
  }
  w.why = std::string("usage: ") + w.usage;
  return false;
}

}  // namespace

// One kind of command: its words, how they are read, and what runs it. `ops` lists the commands
// it makes (the first unless its parser picks another).
struct Driver::Kind {
  const char* word;  // after "expect" for the expectations
  std::vector<Op> ops;
  // Counted without the command word, and for an expectation without the word after "expect" too.
  std::size_t min_args, max_args;
  const char* usage;
  Parser parse;  // null: no words to read
  bool (Driver::*run)(const Command&, std::string&);
  // Builds the start scene first (everything that looks at or runs the game).
  bool needs_game = true;
  // An input for the next frame; a frame runs first if none has yet.
  bool input = false;
};

const std::vector<Driver::Kind>& Driver::commands() {
  static const std::vector<Kind> table = {
      {"frames", {Op::Frames}, 1, 1, "frames N", parse_frames, &Driver::do_frames},
      {"wait", {Op::Wait}, 1, 1, "wait S", parse_wait, &Driver::do_wait},
      {"until", {Op::Until}, 3, 3, "until NAME active|inactive S", parse_until, &Driver::do_until},
      {"tap", {Op::Tap}, 1, 1, "tap NAME", name_only, &Driver::do_tap, true, true},
      {"stick", {Op::Stick}, 2, 2, "stick X Y", parse_stick, &Driver::do_stick, false},
      {"screen", {Op::Screen}, 2, 2, "screen W H", parse_screen, &Driver::do_screen, false},
      {"key", {Op::Key}, 1, 1, "key K", parse_key, &Driver::do_key, true, true},
      {"background", {Op::Background}, 0, 0, "background", nullptr, &Driver::do_background},
      {"foreground", {Op::Foreground}, 0, 0, "foreground", nullptr, &Driver::do_foreground},
      {"online", {Op::Online}, 0, 0, "online", nullptr, &Driver::do_online, false},
      {"offline", {Op::Offline}, 0, 0, "offline", nullptr, &Driver::do_offline, false},
      {"setting", {Op::Setting}, 2, 2, "setting KEY V", parse_setting, &Driver::do_setting, false},
      {"ads", {Op::AdsFill}, 2, 2, "ads fill on|off", parse_ads, &Driver::do_ads_fill, false},
      {"ad",
       {Op::AdWatch, Op::AdClose, Op::AdClick},
       1,
       1,
       "ad watch|close|click",
       parse_ad,
       &Driver::do_ad,
       true,
       true},
      {"walkto", {Op::WalkTo}, 1, 1, "walkto NAME", name_only, &Driver::do_walkto},
      {"walkinto", {Op::WalkInto}, 1, 1, "walkinto NAME", name_only, &Driver::do_walkinto},
      {"solve", {Op::Solve}, 0, 0, "solve", nullptr, &Driver::do_solve},
      {"query", {Op::Query}, 1, 1, "query NAME", name_only, &Driver::do_query},
      {"state", {Op::State}, 0, 0, "state", nullptr, &Driver::do_state, false},
      {"controls", {Op::Controls}, 0, 0, "controls", nullptr, &Driver::do_controls},
      {"log", {Op::Log}, 0, 0, "log", nullptr, &Driver::do_log, false},
      {"events", {Op::Events}, 0, 0, "events", nullptr, &Driver::do_events, false},
      {"screenshot", {Op::Screenshot}, 1, 1, "screenshot FILE", name_only, &Driver::do_screenshot},
      {"downloads", {Op::Downloads}, 1, 1, "downloads S", parse_downloads, &Driver::do_downloads},
  };
  return table;
}

const std::vector<Driver::Kind>& Driver::expectations() {
  static const std::vector<Kind> table = {
      {"active",
       {Op::ExpectActive},
       1,
       1,
       "expect active NAME",
       name_only,
       &Driver::do_expect_active},
      {"inactive",
       {Op::ExpectInactive},
       1,
       1,
       "expect inactive NAME",
       name_only,
       &Driver::do_expect_inactive},
      {"text",
       {Op::ExpectText},
       2,
       2,
       "expect text NAME \"T\"",
       parse_expect_text,
       &Driver::do_expect_text},
      {"setting",
       {Op::ExpectSetting},
       2,
       2,
       "expect setting KEY V",
       parse_setting,
       &Driver::do_expect_setting,
       false},
      {"scene", {Op::ExpectScene}, 1, 1, "expect scene NAME", name_only, &Driver::do_expect_scene},
      {"log",
       {Op::ExpectLog},
       1,
       1,
       "expect log \"L\"",
       parse_expect_log,
       &Driver::do_expect_log,
       false},
      {"event",
       {Op::ExpectEvent},
       1,
       3,
       "expect event NAME [PARAM V]",
       parse_expect_event,
       &Driver::do_expect_event,
       false},
      {"no",
       {Op::ExpectNoLog, Op::ExpectNoEvent},
       2,
       4,
       "expect no log \"L\" | expect no event NAME [PARAM V]",
       parse_expect_no,
       &Driver::do_expect_no,
       false},
      {"link",
       {Op::ExpectLink},
       1,
       1,
       "expect link \"URL\"",
       parse_expect_log,
       &Driver::do_expect_link,
       false},
  };
  return table;
}

// Finds the row from the op, the reverse of compiling. AdWatch, AdClose and AdClick all lead to
// the "ad" row. An op that no row lists makes at() throw, so a new one must be added to a row's
// `ops`.
const Driver::Kind& Driver::kind_of(Op op) {
  static const std::map<Op, const Kind*> by_op = [] {
    std::map<Op, const Kind*> m;
    for (const auto* table : {&commands(), &expectations()})
      for (const Kind& k : *table)
        for (Op o : k.ops) m[o] = &k;
    return m;
  }();
  return *by_op.at(op);
}

bool compile_command(const ScriptLine& line, Command& out, std::string& why) {
  return Driver::compile(line, out, why);
}

bool Driver::compile(const ScriptLine& line, Command& out, std::string& why) {
  out = Command{};
  out.line = line.number;
  if (line.words.empty()) {
    why = "empty command";
    return false;
  }
  const std::string& verb = line.words[0];
  std::vector<std::string> args(line.words.begin() + 1, line.words.end());
  const std::vector<Kind>* table = &commands();
  if (verb == "expect") {
    if (args.empty()) {
      why = "expect what? (active, inactive, text, setting, scene, log, event, link, no)";
      return false;
    }
    table = &expectations();
  }
  const std::string& word = table == &commands() ? verb : args[0];
  const Kind* kind = nullptr;
  for (const Kind& k : *table)
    if (word == k.word) kind = &k;
  if (!kind) {
    why = table == &commands()
              ? "unknown command '" + verb + "'"
              : "unknown expectation '" + args[0] +
                    "' (active, inactive, text, setting, scene, log, event, link, no)";
    return false;
  }
  if (table == &expectations()) args.erase(args.begin());
  if (args.size() < kind->min_args || args.size() > kind->max_args) {
    why = std::string("usage: ") + kind->usage;
    return false;
  }
  out.op = kind->ops.front();
  return !kind->parse || kind->parse(Words{args, out, why, kind->usage});
}

Driver::Driver(Game& game, FrameStep step, std::ostream& out)
    : game_(game), step_(std::move(step)), out_(out), autoplayer_(game.world()) {}

int Driver::run_script(std::string_view text, std::ostream& err) {
  std::vector<ScriptLine> lines;
  int bad_line = 0;
  std::string why;
  if (!split_script(text, lines, bad_line, why)) {
    err << "line " << bad_line << ": " << engine::printable(engine::clipped(why, kMaxWhy)) << "\n";
    return 1;
  }
  std::vector<Command> commands(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!compile_command(lines[i], commands[i], why)) {
      err << "line " << lines[i].number << ": " << engine::printable(engine::clipped(why, kMaxWhy))
          << "\n";
      return 1;
    }
  }
  for (const Command& c : commands) {
    if (!execute(c, why)) {
      out_.flush();
      if (stopped_ && stopped_()) return 0;
      err << "line " << c.line << ": " << engine::printable(engine::clipped(why, kMaxWhy)) << "\n";
      return 1;
    }
  }
  out_.flush();
  return 0;
}

bool Driver::execute(const Command& c, std::string& why) {
  const Kind& kind = kind_of(c.op);
  // Reached for each command that needs the game, not just the first, so start() has to put up
  // with repeated calls.
  if (kind.needs_game) game_.start();
  // Notices asked for in the last frame are shown by now, and their log lines written.
  game_.settle();
  // A tap as the first command therefore takes two frames: this one, and the one its handler runs
  // after the press.
  if (kind.input && game_.world().time().frame == 0 && !frame(why)) return false;
  return (this->*kind.run)(c, why);
}

// ---- Running frames

bool Driver::frame(std::string& why) {
  double dt = 0;
  return step_frame(dt, why);
}

bool Driver::step_frame(double& dt, std::string& why) {
  // Tested before the step, so the frame in which the game quits still succeeds and the next one
  // asked for fails.
  if (game_.world().app().quit_requested) {
    why = "the game has quit";
    return false;
  }
  // An empty result means the frame source has ended; otherwise it holds the frame's length in
  // seconds.
  const auto took = step_();
  if (!took) {
    why = "the game stopped running frames";
    return false;
  }
  dt = *took;
  return true;
}

bool Driver::run_task(PlayTask& task, double timeout, const std::string& what, std::string& why) {
  double t = 0;
  while (true) {
    // The task is stepped before each frame, and its result is looked at before the time-out, so
    // one that finishes on the very last frame still counts as done.
    switch (task.step(why)) {
      case PlayTask::State::Done:
        return true;
      case PlayTask::State::Failed:
        why = what + ": " + why;
        return false;
      case PlayTask::State::Running:
        break;
    }
    if (t + 1e-9 >= timeout) {
      // The task is dropped halfway, so the stick is let go here; otherwise later commands could
      // run with it still pushed.
      autoplayer_.set_stick({0.0f, 0.0f});
      why = what + ": not done after " + seconds_text(timeout) + " s";
      return false;
    }
    double dt = 0;
    if (!step_frame(dt, why)) return false;
    t += dt;
  }
}

// ---- Looking at the game

engine::Object* Driver::lookup(const std::string& name) {
  engine::Object* o = find_named(game_.world(), name);
  // Remembers each name that was ever found, which is how is_active tells a vanished object from a
  // misspelt name.
  if (o) seen_names_.insert(name);
  return o;
}

engine::Object* Driver::lookup(const std::string& name, std::string& why) {
  engine::Object* o = lookup(name);
  if (!o) why = "no object named " + name;
  return o;
}

std::optional<bool> Driver::is_active(const std::string& name) {
  if (engine::Object* o = lookup(name)) return o->active_in_hierarchy();
  // An object found earlier and now gone counts as inactive, so "expect inactive" can pass after
  // it is destroyed. A name that was never found gives no answer, and the callers report it.
  if (seen_names_.count(name)) return false;
  return std::nullopt;
}

bool Driver::expect_activity(const Command& c, bool active, std::string& why) {
  const auto now = is_active(c.name);
  if (!now) {
    why = "no object named " + c.name;
    return false;
  }
  if (*now == active) return true;
  if (active) {
    engine::Object* o = lookup(c.name);
    why = c.name + " is not active in the scene" +
          (o && !o->active_self() ? " (it is switched off)" : " (a parent is switched off)");
  } else {
    why = c.name + " is active in the scene";
  }
  return false;
}

// ---- The commands, one handler each

bool Driver::do_frames(const Command& c, std::string& why) {
  // "frames 0" passes without a frame, though execute has by then started and settled the game.
  for (long i = 0; i < c.count; ++i)
    if (!frame(why)) return false;
  return true;
}

bool Driver::do_wait(const Command& c, std::string& why) {
  // A hair of slack, so 1 s at 1/60 s a frame is 60 frames and not 61.
  double t = 0;
  // Adds up the real length of the frames, so the wait may overshoot: with frames of 0.4 s, "wait
  // 1" takes three and ends at 1.2 s.
  while (t + 1e-9 < c.seconds) {
    double dt = 0;
    if (!step_frame(dt, why)) return false;
    t += dt;
  }
  return true;
}

bool Driver::do_until(const Command& c, std::string& why) {
  double t = 0;
  while (true) {
    // Looked at before any frame runs, so a state that already holds costs no time. An unknown
    // name is no error until the time is up, because the object may yet appear.
    const auto now = is_active(c.name);
    if (now && *now == c.flag) return true;
    if (t + 1e-9 >= c.seconds) {
      if (!now)
        why = "no object named " + c.name + " within " + seconds_text(c.seconds) + " s";
      else
        why = c.name + " still " + (c.flag ? "inactive" : "active") + " after " +
              seconds_text(c.seconds) + " s";
      return false;
    }
    double dt = 0;
    if (!step_frame(dt, why)) return false;
    t += dt;
  }
}

bool Driver::do_tap(const Command& c, std::string& why) {
  engine::Object* o = lookup(c.name, why);
  if (!o) return false;
  auto* button = o->get_component<engine::Button>();
  if (!button) {
    why = c.name + " has no button";
    return false;
  }
  if (!autoplayer_.tap(*button, why)) return false;
  // The frame lets the game act on the press before the next command looks at it.
  return frame(why);
}

bool Driver::do_stick(const Command& c, std::string&) {
  // No frame runs here, so the position matters once a later command runs some.
  autoplayer_.set_stick({c.x, c.y});
  return true;
}

bool Driver::do_key(const Command& c, std::string& why) {
  autoplayer_.tap_key(c.key);
  return frame(why);
}

bool Driver::do_background(const Command&, std::string&) {
  // Sent straight to the world without a frame; whatever the game does about it in its updates
  // needs a later command.
  game_.world().send_app_pause(true);
  return true;
}

bool Driver::do_foreground(const Command&, std::string&) {
  game_.world().send_app_pause(false);
  return true;
}

bool Driver::do_online(const Command&, std::string&) {
  // Neither this nor "offline" builds the start scene, so a script can choose the network state
  // before the game starts.
  game_.network().set_override(platform::Reachability::ViaLocalNetwork);
  return true;
}

bool Driver::do_offline(const Command&, std::string&) {
  game_.network().set_override(platform::Reachability::NotReachable);
  return true;
}

bool Driver::do_setting(const Command& c, std::string& why) {
  if (game_.world().settings().set_int(c.name, static_cast<int32_t>(c.count))) return true;
  // The shift turns bytes into MiB: 4194304 would read as 4.
  why = "setting not stored: the settings file would pass its " +
        std::to_string(engine::Settings::kMaxFileBytes >> 20) + " MiB limit";
  return false;
}

bool Driver::do_ads_fill(const Command& c, std::string&) {
  game_.world().service<platform::Automation>().set_ad_fill(c.flag);
  return true;
}

bool Driver::do_ad(const Command& c, std::string& why) {
  platform::AdAutomation* ads = game_.world().service<platform::Automation>().ad_hook();
  // Having no hook and having a hook with nothing on show are the same failure to the script.
  if (!ads || !ads->showing()) {
    why = "no advertisement is showing";
    return false;
  }
  if (c.op == Op::AdWatch)
    ads->watch_to_end();
  else if (c.op == Op::AdClose)
    ads->close();
  else
    ads->click();
  return frame(why);
}

bool Driver::do_walkto(const Command& c, std::string& why) {
  // An unknown name fails at once here, unlike in "until", which waits for it.
  engine::Object* o = lookup(c.name, why);
  if (!o) return false;
  auto task = autoplayer_.walk_to(*o);
  return run_task(*task, walk_timeout, "walkto " + c.name, why);
}

bool Driver::do_walkinto(const Command& c, std::string& why) {
  engine::Object* o = lookup(c.name, why);
  if (!o) return false;
  auto task = walk_into(autoplayer_, *o);
  return run_task(*task, walk_timeout, "walkinto " + c.name, why);
}

bool Driver::do_solve(const Command&, std::string& why) {
  // Gets `why` to fill in, because a null task ends the command right here with whatever reason it
  // holds.
  auto task = autoplayer_.solve(why);
  if (!task) return false;
  return run_task(*task, solve_timeout, "solve", why);
}

bool Driver::do_query(const Command& c, std::string& why) {
  engine::Object* o = lookup(c.name, why);
  if (!o) return false;
  out_ << query_json(*o) << "\n";
  out_.flush();
  return true;
}

bool Driver::do_screen(const Command& c, std::string&) {
  game_.world().service<engine::UiSystem>().emulate_screen({c.x, c.y});
  return true;
}

bool Driver::do_controls(const Command&, std::string&) {
  game_.settle();
  out_ << controls_json(game_.world()) << "\n";
  return true;
}

bool Driver::do_state(const Command&, std::string&) {
  // Flushed at once: a tool reading the answers live (a bench timing a screen) sees each as it
  // comes, not when the script ends.
  out_ << state_json(game_) << "\n";
  out_.flush();
  return true;
}

bool Driver::do_log(const Command&, std::string&) {
  std::size_t missed = 0;
  const auto lines = game_.world().log().since(log_mark_, &missed);
  if (missed > 0) out_ << "# " << missed << not_kept(" log lines") << "\n";
  log_mark_ += missed + lines.size();
  for (const auto& l : lines) out_ << "log: " << l << "\n";
  return true;
}

bool Driver::do_events(const Command&, std::string&) {
  const auto& events = game_.analytics_events();
  if (events.first() > events_mark_)
    out_ << "# " << events.first() - events_mark_ << not_kept(" events") << "\n";
  for (auto it = events.from(events_mark_); it != events.end(); ++it)
    out_ << platform::analytics_event_json(*it) << "\n";
  events_mark_ = events.total();
  return true;
}

bool Driver::do_screenshot(const Command& c, std::string& why) {
  // Empty unless a screenshot function has been supplied.
  if (!screenshot_) {
    why = "screenshot needs a window";
    return false;
  }
  return screenshot_(c.name, why);
}

bool Driver::do_downloads(const Command& c, std::string& why) {
  // No frame runs while we wait, so the game sees the results after exactly one frame however
  // long the network took: a scenario runs the same on a loaded machine.
  const auto& web = game_.world().service<engine::Web>();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(c.seconds);
  while (const std::size_t left = web.in_flight()) {
    if (stopped_ && stopped_()) {
      why = "stopped";
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      why = std::to_string(left) + (left == 1 ? " web request" : " web requests") +
            " still running after " + seconds_text(c.seconds) + " s";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frame(why);
}

bool Driver::do_expect_active(const Command& c, std::string& why) {
  return expect_activity(c, true, why);
}

bool Driver::do_expect_inactive(const Command& c, std::string& why) {
  return expect_activity(c, false, why);
}

bool Driver::do_expect_text(const Command& c, std::string& why) {
  engine::Object* o = lookup(c.name, why);
  if (!o) return false;
  const engine::Text* text = o->get_component<engine::Text>();
  // The object's own text comes first; a child's is used when it has none, so a script can name a
  // button whose caption sits on a child.
  if (!text) text = o->get_component_in_children<engine::Text>(true);
  if (!text) {
    why = c.name + " has no text";
    return false;
  }
  if (text->text == c.text) return true;
  why = "text of " + c.name + " is " + quoted(text->text) + ", not " + quoted(c.text);
  return false;
}

bool Driver::do_expect_setting(const Command& c, std::string& why) {
  const engine::Settings& s = game_.world().settings();
  // A missing key reads as 0, so "expect setting KEY 0" also passes when nothing was stored; on a
  // mismatch the message says so.
  const int32_t v = s.get_int(c.name, 0);
  if (v == c.count) return true;
  why = "setting " + c.name + " is " + std::to_string(v) +
        (s.has_key(c.name) ? "" : " (not stored)") + ", not " + std::to_string(c.count);
  return false;
}

bool Driver::do_expect_scene(const Command& c, std::string& why) {
  const auto scenes = game_.world().loaded_scenes();
  // Several scenes can be loaded at once, and one match among them is enough.
  for (const engine::Scene* s : scenes)
    if (s->name() == c.name) return true;
  std::string loaded;
  for (const engine::Scene* s : scenes) loaded += (loaded.empty() ? "" : ", ") + s->name();
  why = "scene " + c.name + " is not loaded (loaded: " + (loaded.empty() ? "none" : loaded) + ")";
  return false;
}

bool Driver::do_expect_log(const Command& c, std::string& why) {
  const engine::Log& log = game_.world().log();
  if (log.contains(c.text)) return true;
  why = "no log line " + quoted(c.text);
  if (const std::size_t dropped = log.dropped())
    why += " among the last " + std::to_string(log.size() - dropped) + " (" +
           std::to_string(dropped) + not_kept(" earlier lines") + ")";
  return false;
}

bool Driver::do_expect_no(const Command& c, std::string& why) {
  std::string unused;
  if (c.op == Op::ExpectNoLog) {
    if (!do_expect_log(c, unused)) return true;
    why = "log line " + quoted(c.text) + " was written";
    return false;
  }
  if (!do_expect_event(c, unused)) return true;
  why = "event " + c.name + (c.value ? " with " + c.text + " " + *c.value : "") + " was sent";
  return false;
}

bool Driver::do_expect_link(const Command& c, std::string& why) {
  // The whole URL must be equal, and any link in the opened list may match, not just the latest.
  for (const auto& l : game_.links().opened())
    if (l.url == c.text) return true;
  why = "no link " + quoted(c.text) + " was opened";
  return false;
}

bool Driver::do_expect_event(const Command& c, std::string& why) {
  bool named = false;
  std::string seen_values;
  for (const auto& e : game_.analytics_events()) {
    if (e.name != c.name) continue;
    named = true;
    if (!c.value) return true;
    auto p = e.params.find(c.text);
    if (p == e.params.end()) continue;
    if (value_text(p->second) == *c.value) return true;
    seen_values += (seen_values.empty() ? "" : ", ") + value_text(p->second);
  }
  const auto& events = game_.analytics_events();
  const std::string among =
      events.first() == 0 ? ""
                          : " among the last " + std::to_string(events.size()) + " (" +
                                std::to_string(events.first()) + not_kept(" earlier events") + ")";
  if (!named)
    why = "no event " + c.name + among;
  else if (seen_values.empty())
    why = "no event " + c.name + " with parameter " + c.text + among;
  else
    why = "no event " + c.name + " with " + c.text + " " + *c.value + among +
          " (seen: " + seen_values + ")";
  return false;
}

}  // namespace app
