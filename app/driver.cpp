#include "app/driver.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>

#include "app/driver_report.h"
#include "app/game.h"
#include "app/object_lookup.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/analytics/analytics.h"
#include "platform/automation.h"
#include "platform/net/network.h"

namespace app {

namespace {

using Op = Command::Op;

bool parse_long(const std::string& s, long min, long max, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || s.front() == ' ' || s.front() == '+') return false;
  if (v < min || v > max) return false;
  out = static_cast<long>(v);
  return true;
}

// Plain decimals only ("1", "0.5", "-2.25", ".5"): no exponents, hex, inf or nan.
bool parse_decimal(const std::string& s, double min, double max, double& out) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v) || v < min || v > max) return false;
  out = v;
  return true;
}

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

std::string value_text(const platform::AnalyticsValue& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  return std::get<std::string>(v);
}

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// Each form: the words after the command word, and the usage shown when they do not fit.
struct Form {
  Op op;
  std::size_t min_args, max_args;
  const char* usage;
};

const std::map<std::string, Form>& forms() {
  static const std::map<std::string, Form> table = {
      {"frames", {Op::Frames, 1, 1, "frames N"}},
      {"wait", {Op::Wait, 1, 1, "wait S"}},
      {"until", {Op::Until, 3, 3, "until NAME active|inactive S"}},
      {"tap", {Op::Tap, 1, 1, "tap NAME"}},
      {"stick", {Op::Stick, 2, 2, "stick X Y"}},
      {"key", {Op::Key, 1, 1, "key K"}},
      {"background", {Op::Background, 0, 0, "background"}},
      {"foreground", {Op::Foreground, 0, 0, "foreground"}},
      {"online", {Op::Online, 0, 0, "online"}},
      {"offline", {Op::Offline, 0, 0, "offline"}},
      {"setting", {Op::Setting, 2, 2, "setting KEY V"}},
      {"ads", {Op::AdsFill, 2, 2, "ads fill on|off"}},
      {"ad", {Op::AdWatch, 1, 1, "ad watch|close|click"}},
      {"walkto", {Op::WalkTo, 1, 1, "walkto NAME"}},
      {"solve", {Op::Solve, 0, 0, "solve"}},
      {"query", {Op::Query, 1, 1, "query NAME"}},
      {"state", {Op::State, 0, 0, "state"}},
      {"log", {Op::Log, 0, 0, "log"}},
      {"events", {Op::Events, 0, 0, "events"}},
      {"screenshot", {Op::Screenshot, 1, 1, "screenshot FILE"}},
  };
  return table;
}

const std::map<std::string, Form>& expect_forms() {
  static const std::map<std::string, Form> table = {
      {"active", {Op::ExpectActive, 1, 1, "expect active NAME"}},
      {"inactive", {Op::ExpectInactive, 1, 1, "expect inactive NAME"}},
      {"text", {Op::ExpectText, 2, 2, "expect text NAME \"T\""}},
      {"setting", {Op::ExpectSetting, 2, 2, "expect setting KEY V"}},
      {"scene", {Op::ExpectScene, 1, 1, "expect scene NAME"}},
      {"log", {Op::ExpectLog, 1, 1, "expect log \"L\""}},
      {"event", {Op::ExpectEvent, 1, 3, "expect event NAME [PARAM V]"}},
  };
  return table;
}

std::string key_list() {
  std::string out;
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k)
    out += std::string(k ? ", " : "") + engine::key_name(static_cast<engine::Key>(k));
  return out;
}

}  // namespace

bool compile_command(const ScriptLine& line, Command& out, std::string& why) {
  out = Command{};
  out.line = line.number;
  if (line.words.empty()) {
    why = "empty command";
    return false;
  }
  const std::string& verb = line.words[0];
  std::vector<std::string> args(line.words.begin() + 1, line.words.end());
  const Form* form = nullptr;
  if (verb == "expect") {
    if (args.empty()) {
      why = "expect what? (active, inactive, text, setting, scene, log, event)";
      return false;
    }
    auto it = expect_forms().find(args[0]);
    if (it == expect_forms().end()) {
      why = "unknown expectation '" + args[0] +
            "' (active, inactive, text, setting, scene, log, event)";
      return false;
    }
    form = &it->second;
    args.erase(args.begin());
  } else {
    auto it = forms().find(verb);
    if (it == forms().end()) {
      why = "unknown command '" + verb + "'";
      return false;
    }
    form = &it->second;
  }
  if (args.size() < form->min_args || args.size() > form->max_args ||
      (form->op == Op::ExpectEvent && args.size() == 2)) {
    why = std::string("usage: ") + form->usage;
    return false;
  }
  out.op = form->op;
  auto bad = [&](const std::string& what) {
    why = what + " (usage: " + form->usage + ")";
    return false;
  };

  switch (form->op) {
    case Op::Frames:
      if (!parse_long(args[0], 0, 100'000'000, out.count))
        return bad("frames needs a whole number of frames, not '" + args[0] + "'");
      return true;
    case Op::Wait:
      if (!parse_decimal(args[0], 0, 1e7, out.seconds))
        return bad("wait needs seconds, not '" + args[0] + "'");
      return true;
    case Op::Until:
      out.name = args[0];
      if (args[1] != "active" && args[1] != "inactive")
        return bad("until needs active or inactive, not '" + args[1] + "'");
      out.flag = args[1] == "active";
      if (!parse_decimal(args[2], 0, 1e7, out.seconds))
        return bad("until needs a time-out in seconds, not '" + args[2] + "'");
      return true;
    case Op::Stick: {
      double x = 0, y = 0;
      if (!parse_decimal(args[0], -1, 1, x) || !parse_decimal(args[1], -1, 1, y))
        return bad("stick needs X and Y from -1 to 1, not '" + args[0] + " " + args[1] + "'");
      out.x = static_cast<float>(x);
      out.y = static_cast<float>(y);
      return true;
    }
    case Op::Key: {
      auto key = engine::key_from_name(args[0]);
      if (!key) return bad("unknown key '" + args[0] + "' (keys: " + key_list() + ")");
      out.key = *key;
      out.name = engine::key_name(*key);
      return true;
    }
    case Op::Setting:
    case Op::ExpectSetting:
      out.name = args[0];
      if (!parse_long(args[1], INT32_MIN, INT32_MAX, out.count))
        return bad("a setting is a signed 32-bit whole number, not '" + args[1] + "'");
      return true;
    case Op::AdsFill:
      if (args[0] != "fill" || (args[1] != "on" && args[1] != "off"))
        return bad("unknown ads command '" + args[0] + " " + args[1] + "'");
      out.flag = args[1] == "on";
      return true;
    case Op::AdWatch:
      if (args[0] == "watch") return true;
      if (args[0] == "close") {
        out.op = Op::AdClose;
        return true;
      }
      if (args[0] == "click") {
        out.op = Op::AdClick;
        return true;
      }
      return bad("unknown ad command '" + args[0] + "'");
    case Op::ExpectText:
      out.name = args[0];
      out.text = args[1];
      return true;
    case Op::ExpectLog:
      out.text = args[0];
      return true;
    case Op::ExpectEvent:
      out.name = args[0];
      if (args.size() == 3) {
        out.text = args[1];
        out.value = args[2];
      }
      return true;
    case Op::Tap:
    case Op::WalkTo:
    case Op::Query:
    case Op::ExpectActive:
    case Op::ExpectInactive:
    case Op::ExpectScene:
    case Op::Screenshot:
      out.name = args[0];
      return true;
    default:
      return true;
  }
}

Driver::Driver(Game& game, FrameStep step, std::ostream& out)
    : game_(game), step_(std::move(step)), out_(out), autoplayer_(game.world()) {}

int Driver::run_script(std::string_view text, std::ostream& err) {
  std::vector<ScriptLine> lines;
  int bad_line = 0;
  std::string why;
  if (!split_script(text, lines, bad_line, why)) {
    err << "line " << bad_line << ": " << why << "\n";
    return 1;
  }
  std::vector<Command> commands(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!compile_command(lines[i], commands[i], why)) {
      err << "line " << lines[i].number << ": " << why << "\n";
      return 1;
    }
  }
  for (const Command& c : commands) {
    if (!execute(c, why)) {
      out_.flush();
      err << "line " << c.line << ": " << why << "\n";
      return 1;
    }
  }
  out_.flush();
  return 0;
}

bool Driver::needs_game(Op op) const {
  switch (op) {
    case Op::Setting:
    case Op::AdsFill:
    case Op::Online:
    case Op::Offline:
    case Op::Stick:
    case Op::Log:
    case Op::Events:
    case Op::State:
    case Op::ExpectSetting:
    case Op::ExpectLog:
    case Op::ExpectEvent:
      return false;
    default:
      return true;
  }
}

bool Driver::frame(std::string& why) {
  double dt = 0;
  return step_frame(dt, why);
}

bool Driver::step_frame(double& dt, std::string& why) {
  if (game_.world().app().quit_requested) {
    why = "the game has quit";
    return false;
  }
  const auto took = step_();
  if (!took) {
    why = "the game stopped running frames";
    return false;
  }
  dt = *took;
  return true;
}

bool Driver::run_frames(long n, std::string& why) {
  for (long i = 0; i < n; ++i)
    if (!frame(why)) return false;
  return true;
}

bool Driver::run_for(double seconds, std::string& why) {
  // A hair of slack, so 1 s at 1/60 s a frame is 60 frames and not 61.
  double t = 0;
  while (t + 1e-9 < seconds) {
    double dt = 0;
    if (!step_frame(dt, why)) return false;
    t += dt;
  }
  return true;
}

bool Driver::run_task(PlayTask& task, double timeout, const std::string& what, std::string& why) {
  double t = 0;
  while (true) {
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
      autoplayer_.set_stick({0.0f, 0.0f});
      why = what + ": not done after " + seconds_text(timeout) + " s";
      return false;
    }
    double dt = 0;
    if (!step_frame(dt, why)) return false;
    t += dt;
  }
}

engine::Object* Driver::lookup(const std::string& name) {
  engine::Object* o = find_named(game_.world(), name);
  if (o) seen_names_.insert(name);
  return o;
}

std::optional<bool> Driver::is_active(const std::string& name) {
  if (engine::Object* o = lookup(name)) return o->active_in_hierarchy();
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

bool Driver::ad_command(const Command& c, std::string& why) {
  platform::AdAutomation* ads = game_.world().service<platform::Automation>().ad_hook();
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

void Driver::print_log() {
  const auto lines = game_.world().log().since(log_mark_);
  log_mark_ += lines.size();
  for (const auto& l : lines) out_ << "log: " << l << "\n";
}

void Driver::print_events() {
  const auto& events = game_.analytics_events();
  for (std::size_t i = events_mark_; i < events.size(); ++i)
    out_ << platform::analytics_event_json(events[i]) << "\n";
  events_mark_ = events.size();
}

bool Driver::execute(const Command& c, std::string& why) {
  engine::World& world = game_.world();
  if (needs_game(c.op)) game_.start();
  // Notices asked for in the last frame are shown by now, and their log lines written.
  game_.settle();

  const bool input = c.op == Op::Tap || c.op == Op::Key || c.op == Op::AdWatch ||
                     c.op == Op::AdClose || c.op == Op::AdClick;
  if (input && world.time().frame == 0 && !frame(why)) return false;

  switch (c.op) {
    case Op::Frames:
      return run_frames(c.count, why);
    case Op::Wait:
      return run_for(c.seconds, why);
    case Op::Until: {
      double t = 0;
      while (true) {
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
    case Op::Tap: {
      engine::Object* o = lookup(c.name);
      if (!o) {
        why = "no object named " + c.name;
        return false;
      }
      auto* button = o->get_component<engine::Button>();
      if (!button) {
        why = c.name + " has no button";
        return false;
      }
      if (!autoplayer_.tap(*button, why)) return false;
      return frame(why);
    }
    case Op::Stick:
      autoplayer_.set_stick({c.x, c.y});
      return true;
    case Op::Key:
      autoplayer_.tap_key(c.key);
      return frame(why);
    case Op::Background:
      world.send_app_pause(true);
      return true;
    case Op::Foreground:
      world.send_app_pause(false);
      return true;
    case Op::Online:
      game_.network().set_override(platform::Reachability::ViaLocalNetwork);
      return true;
    case Op::Offline:
      game_.network().set_override(platform::Reachability::NotReachable);
      return true;
    case Op::Setting:
      world.settings().set_int(c.name, static_cast<int32_t>(c.count));
      return true;
    case Op::AdsFill:
      world.service<platform::Automation>().set_ad_fill(c.flag);
      return true;
    case Op::AdWatch:
    case Op::AdClose:
    case Op::AdClick:
      return ad_command(c, why);
    case Op::WalkTo: {
      engine::Object* o = lookup(c.name);
      if (!o) {
        why = "no object named " + c.name;
        return false;
      }
      auto task = autoplayer_.walk_to(*o);
      return run_task(*task, walk_timeout, "walkto " + c.name, why);
    }
    case Op::Solve: {
      auto task = autoplayer_.solve(why);
      if (!task) return false;
      return run_task(*task, solve_timeout, "solve", why);
    }
    case Op::Query: {
      engine::Object* o = lookup(c.name);
      if (!o) {
        why = "no object named " + c.name;
        return false;
      }
      out_ << query_json(*o) << "\n";
      return true;
    }
    case Op::State:
      out_ << state_json(game_) << "\n";
      return true;
    case Op::Log:
      print_log();
      return true;
    case Op::Events:
      print_events();
      return true;
    case Op::ExpectActive:
      return expect_activity(c, true, why);
    case Op::ExpectInactive:
      return expect_activity(c, false, why);
    case Op::ExpectText: {
      engine::Object* o = lookup(c.name);
      if (!o) {
        why = "no object named " + c.name;
        return false;
      }
      const engine::Text* text = o->get_component<engine::Text>();
      if (!text) text = o->get_component_in_children<engine::Text>(true);
      if (!text) {
        why = c.name + " has no text";
        return false;
      }
      if (text->text == c.text) return true;
      why = "text of " + c.name + " is " + quoted(text->text) + ", not " + quoted(c.text);
      return false;
    }
    case Op::ExpectSetting: {
      const engine::Settings& s = world.settings();
      const int32_t v = s.get_int(c.name, 0);
      if (v == c.count) return true;
      why = "setting " + c.name + " is " + std::to_string(v) +
            (s.has_key(c.name) ? "" : " (not stored)") + ", not " + std::to_string(c.count);
      return false;
    }
    case Op::ExpectScene: {
      for (const engine::Scene* s : world.loaded_scenes())
        if (s->name() == c.name) return true;
      std::string loaded;
      for (const engine::Scene* s : world.loaded_scenes())
        loaded += (loaded.empty() ? "" : ", ") + s->name();
      why =
          "scene " + c.name + " is not loaded (loaded: " + (loaded.empty() ? "none" : loaded) + ")";
      return false;
    }
    case Op::ExpectLog:
      if (world.log().contains(c.text)) return true;
      why = "no log line " + quoted(c.text);
      return false;
    case Op::ExpectEvent: {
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
      if (!named)
        why = "no event " + c.name;
      else if (seen_values.empty())
        why = "no event " + c.name + " with parameter " + c.text;
      else
        why = "no event " + c.name + " with " + c.text + " " + *c.value + " (seen: " + seen_values +
              ")";
      return false;
    }
    case Op::Screenshot:
      if (!screenshot_) {
        why = "screenshot needs a window";
        return false;
      }
      return screenshot_(c.name, why);
  }
  return true;
}

}  // namespace app
