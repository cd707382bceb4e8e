#include "app/options.h"

#include <climits>
#include <functional>
#include <map>

#include "engine/locale.h"
#include "engine/log.h"
#include "engine/web.h"

namespace app {

namespace {

// Whole decimal digits only: no sign, no spaces, no "0x", no trailing junk.
bool parse_digits(const std::string& text, std::uint64_t& out) {
  // The largest value, 18446744073709551615, has 20 digits. Leading zeros count towards the limit,
  // so a longer text is refused even if its number is small.
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap silently. With v at
    // 1844674407370955161, a next digit of 5 gives a limit equal to v and passes; a 6 lowers the
    // limit by one and is refused.
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

// An argument as an error line shows it: a long one is cut, so the line stays one a person can
// read (a script line's echo is cut the same way).
constexpr std::size_t kMaxEcho = 200;
std::string echo(const std::string& arg) {
  return engine::clipped(arg, kMaxEcho);
}

std::string language_codes() {
  std::string out;
  for (const engine::Language& l : engine::kLanguages)
    out += (out.empty() ? "" : ", ") + std::string(l.code);
  return out;
}

using Setter = std::function<bool(Options&, const std::string& value, std::string& why)>;

// An option that takes a value: the metavar is shown when the value is missing, and the setter
// returns false and fills its reason to refuse one.
struct ValueOption {
  const char* metavar;
  Setter set;
};

const std::map<std::string, ValueOption>& value_options() {
  static const std::map<std::string, ValueOption> table = {
      {"--script",
       {"FILE",
        [](Options& o, const std::string& v, std::string&) {
          o.script = v;
          return true;
        }}},
      {"--data-dir",
       {"DIR",
        [](Options& o, const std::string& v, std::string&) {
          o.data_dir = v;
          return true;
        }}},
      {"--android",
       {"LEVEL",
        [](Options& o, const std::string& v, std::string& why) {
          std::uint64_t n = 0;
          if (!parse_digits(v, n) || n == 0 || n > static_cast<std::uint64_t>(INT_MAX)) {
            why = "--android needs an API level, a whole number above 0, not '" + echo(v) + "'";
            return false;
          }
          o.android_level = static_cast<int>(n);
          return true;
        }}},
      {"--seed",
       {"N",
        [](Options& o, const std::string& v, std::string& why) {
          std::uint64_t n = 0;
          if (!parse_digits(v, n)) {
            why =
                "--seed needs a whole number from 0 to 18446744073709551615, not '" + echo(v) + "'";
            return false;
          }
          o.seed = n;
          return true;
        }}},
      {"--feed-url",
       {"URL",
        [](Options& o, const std::string& v, std::string& why) {
          // The feed is fetched over the web only: a file: or script address, or one with no
          // host, is a mistake on the command line, not a feed that fails later.
          if (!engine::is_web_address(v)) {
            why = "--feed-url needs an http or https address with a host, not '" + echo(v) + "'";
            return false;
          }
          o.feed_url = v;
          return true;
        }}},
      {"--scene",
       {"NAME",
        [](Options& o, const std::string& v, std::string&) {
          o.scene = v;
          return true;
        }}},
      {"--language",
       {"CODE",
        [](Options& o, const std::string& v, std::string& why) {
          const engine::Language* l = engine::match_language(v);
          if (!l) {
            why = "--language needs one of " + language_codes() + ", not '" + echo(v) + "'";
            return false;
          }
          o.language = l->code;
          return true;
        }}},
      {"--frame-times",
       {"FILE",
        [](Options& o, const std::string& v, std::string&) {
          o.frame_times = v;
          return true;
        }}},
      {"--max-fps",
       {"N",
        [](Options& o, const std::string& v, std::string& why) {
          std::uint64_t n = 0;
          if (!parse_digits(v, n) || n > static_cast<std::uint64_t>(kMaxFps)) {
            why = "--max-fps needs frames a second, a whole number from 0 (unpaced) to " +
                  std::to_string(kMaxFps) + ", not '" + v + "'";
            return false;
          }
          o.max_fps = static_cast<int>(n);
          return true;
        }}},
  };
  return table;
}

const std::map<std::string, std::function<void(Options&)>>& flag_options() {
  static const std::map<std::string, std::function<void(Options&)>> table = {
      {"--headless", [](Options& o) { o.headless = true; }},
      {"--autoplay", [](Options& o) { o.autoplay = true; }},
      {"--offline", [](Options& o) { o.offline = true; }},
      {"--fixed-step", [](Options& o) { o.fixed_step = true; }},
  };
  return table;
}

CommandLine error(std::string why) {
  CommandLine out;
  out.action = CommandLine::Action::Error;
  out.error = std::move(why);
  return out;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out.action = CommandLine::Action::Help;
      return out;
    }
    if (arg == "--version") {
      out.action = CommandLine::Action::Version;
      return out;
    }
    if (arg.size() > 1 && arg[0] == '-' && arg.rfind("--", 0) != 0)
      return error("unknown option '" + echo(arg) + "'");
    if (arg.rfind("--", 0) != 0) return error("unexpected argument '" + echo(arg) + "'");

    std::string name = arg;
    std::optional<std::string> inline_value;
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }

    if (auto flag = flag_options().find(name); flag != flag_options().end()) {
      if (inline_value) return error(name + " takes no value");
      flag->second(out.options);
      continue;
    }
    auto opt = value_options().find(name);
    if (opt == value_options().end()) return error("unknown option '" + echo(name) + "'");

    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      value = args[++i];
    } else {
      return error(name + " needs a value (" + opt->second.metavar + ")");
    }
    if (value.empty()) return error(name + " needs a value (" + opt->second.metavar + ")");
    std::string why;
    if (!opt->second.set(out.options, value, why)) return error(why);
  }
  if (out.options.script && out.options.autoplay)
    return error("--script and --autoplay cannot run together");
  if (out.options.frame_times && (out.options.headless || out.options.autoplay))
    return error("--frame-times measures the window; it cannot run with --headless or --autoplay");
  if (out.options.max_fps && (out.options.headless || out.options.autoplay))
    return error("--max-fps paces the window; it cannot run with --headless or --autoplay");
  if (out.options.fixed_step && (out.options.headless || out.options.autoplay))
    return error("--fixed-step steps the window; it cannot run with --headless or --autoplay");
  if (out.options.fixed_step && out.options.max_fps)
    return error("--fixed-step runs the window's frames unpaced; it cannot run with --max-fps");
  return out;
}

std::string usage_text() {
  return "Usage: brindlewick [OPTIONS]\n"
         "\n"
         "Runs the game in a window, or without one for tests and automation.\n"
         "\n"
         "  --headless          no window, no sound device; 1/60 s per frame, as fast as it goes\n"
         "  --script FILE|-     run a driver script (one command per line; - reads stdin)\n"
         "  --autoplay          the built-in player plays every level and reports each one\n"
         "  --data-dir DIR      where stored settings, analytics and the log file live\n"
         "                      (default $XDG_DATA_HOME/brindlewick or "
         "~/.local/share/brindlewick)\n"
         "  --offline           report no internet connection\n"
         "  --android LEVEL     emulate an Android device of that API level\n"
         "  --seed N            seed the random numbers, for a repeatable run\n"
         "  --feed-url URL      address of the promotion feed\n"
         "  --scene NAME        start in that scene instead of the main menu\n"
         "  --language CODE     speak that language: en, es, pt_BR, fr, de, it, ru, tr, id or\n"
         "                      pl (default: the device's, from LC_ALL, LC_MESSAGES or LANG)\n"
         "  --frame-times FILE  write each window frame's duration in ms to FILE, one per line\n"
         "  --max-fps N         show at most N window frames a second (default: the display's\n"
         "                      refresh rate; 0: as many as it can draw)\n"
         "  --fixed-step        every window frame 1/60 s of game time, back to back, as\n"
         "                      --headless (for driver scripts)\n"
         "  --help              show this text\n"
         "  --version           show the version\n"
         "\n"
         "Exit codes: 0 done, 1 a script command or an autoplayed level failed, or the game\n"
         "could not start (no window, or another run is using the data dir), 2 bad options.\n";
}

std::string error_line(const std::string& why) {
  return "brindlewick: " + engine::printable(why) + " (try --help)";
}

}  // namespace app
