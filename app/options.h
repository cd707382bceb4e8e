#pragma once
// The command line. This is the only code that knows the game's options; everything after it
// reads an Options value.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  // A driver script path, or "-" for standard input.
  std::optional<std::string> script;
  bool autoplay = false;
  std::optional<std::filesystem::path> data_dir;
  bool offline = false;
  // Emulate an Android device of this API level (> 0).
  std::optional<int> android_level;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> feed_url;
  // Start in this scene instead of build index 0. Whether the build knows it is checked when
  // the game starts, since only the content registry knows the scenes.
  std::optional<std::string> scene;
  // The language to speak (the code of one of engine::kLanguages), over the device's and the
  // stored one until the player chooses another.
  std::optional<std::string> language;
  // Window mode: write each frame's duration in milliseconds to this file, one per line.
  std::optional<std::filesystem::path> frame_times;
  // Window mode: frames a second to pace to, instead of the display's refresh rate; 0: unpaced.
  std::optional<int> max_fps;
  // Window mode: every frame 1/60 s of game time, passes back to back, as headless.
  bool fixed_step = false;
};

// The highest --max-fps.
inline constexpr int kMaxFps = 1000;

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  Options options;
  // For Action::Error: what was wrong, without the program name, e.g. "unknown option '--x'".
  std::string error;
};

// Parses the arguments after the program name. Both "--opt VALUE" and "--opt=VALUE" are taken.
// Left to right: --help and --version win over anything after them; the first bad argument
// (unknown, missing value, bad number, a stray word, --script together with --autoplay,
// --frame-times, --max-fps or --fixed-step without a window, --fixed-step with --max-fps) makes
// an Error. A value may not start with "--" (that is the next
// option, so the value is missing);
// "-" alone is a value. Never throws.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The --help text, several lines ending in '\n'.
std::string usage_text();

// The one stderr line for a bad command line: "brindlewick: <why> (try --help)", with control
// bytes of `why` (an argument echoed back) escaped as in engine::printable.
std::string error_line(const std::string& why);

// Exit code of a bad command line (and of a --scene the build does not have).
inline constexpr int kUsageExitCode = 2;

}  // namespace app
