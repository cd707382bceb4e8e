#pragma once
// The automation driver: runs a script of commands against the game, one per line, and stops at
// the first one that fails.
//
// Commands (NAME as in app/object_lookup.h; S seconds; quotes around words with blanks):
//   frames N                       run N frames
//   wait S                         run frames for S seconds of unscaled frame time
//   until NAME active|inactive S   run frames until it holds; fail after S seconds
//   tap NAME                       press that button (see Autoplayer::tap), then run one frame
//   stick X Y                      hold the joystick at (X, Y), each -1..1, until changed
//   screen W H                     lay the widgets out from now on as a screen of W x H points
//                                  shows them (the window, if any, keeps its size)
//   key K                          key K goes down: runs one frame (K as engine::key_name)
//   background | foreground        app pause | app resume
//   online | offline               reachability from now on
//   setting KEY V                  store V (a signed 32-bit integer) under KEY
//   ads fill on|off                ad loads from now on succeed | fail
//   ad watch | ad close | ad click the showing advertisement: run to its end and close | close
//                                  now | click it; then one frame runs
//   walkto NAME | solve            the autoplayer walks the character there | completes the level
//   walkinto NAME                  walks it into a volume; done once arrived or the volume goes
//   query NAME | state             one JSON line about the object | about the game
//   controls                       one JSON line: every control a finger can press now, with
//                                  where it is drawn and pressed (app/driver_report.h)
//   log | events                   the log lines ("log: " + line) | analytics events (one JSON
//                                  line each) written since the last such command
//   expect active|inactive NAME    expect text NAME "T"     expect setting KEY V
//   expect scene NAME              expect log "L"           expect event NAME [PARAM V]
//   screenshot FILE                a PNG of the current frame (needs a window)
//   downloads S                    wait, in real time, until every web request started so far
//                                  has finished (fail after S seconds), then run one frame that
//                                  hands the results over
//   expect link "URL"              that link was opened (accepted by the open-link call)
//
// Decisions the command table leaves open:
// - The whole script is checked (words, numbers, command forms) before anything runs, so a typo
//   near the end fails at once with its line. A number is the whole word: a NUL or any other
//   byte after the digits makes it invalid. frames, wait and until run at most 24 h of game time
//   each (5184000 frames, 86400 s), so a slip of a few zeros fails instead of running for hours.
// - "line N: why" is one printable line: control bytes of the script echoed in it are escaped.
// - The start scene is built lazily, just before the first command that looks at or runs the
//   game; setting, ads fill, online, offline, stick, log, events, state and
//   expect setting|log|event do not. So a leading `setting` is stored before any behaviour
//   of the start scene is created.
// - Inputs (tap, key, ad ...) are delivered in the input step of the next frame, and that one
//   frame runs, so the next command sees their effect. A player sees a scene only once its first
//   frame has run, so an input before any frame first runs one.
// - `log`, `events`, `expect log` and `expect event` count from the start of the run, which is
//   the start of the script: lines written while the game was set up (a settings file moved
//   aside) are included.
// - A NAME that has matched an object before and matches none now counts as inactive (its scene
//   was unloaded or it was destroyed); one that never matched is an error ("no object named").
// - Once the game has asked to quit, commands that run frames fail; the others still run.
// - While the app is in the background a frame runs no game frame (see headless_frame), but
//   frame time still passes for wait and until.

#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplayer.h"
#include "app/script.h"

namespace app {

class Game;

struct Command {
  enum class Op {
    Frames,
    Wait,
    Until,
    Tap,
    Stick,
    Screen,
    Key,
    Background,
    Foreground,
    Online,
    Offline,
    Setting,
    AdsFill,
    AdWatch,
    AdClose,
    AdClick,
    WalkTo,
    WalkInto,
    Solve,
    Query,
    State,
    Controls,
    Log,
    Events,
    ExpectActive,
    ExpectInactive,
    ExpectText,
    ExpectSetting,
    ExpectScene,
    ExpectLog,
    ExpectEvent,
    ExpectLink,
    ExpectNoLog,
    ExpectNoEvent,
    Screenshot,
    Downloads
  };
  int line = 0;
  Op op = Op::State;
  std::string name;                  // NAME, KEY, FILE; the event name
  std::string text;                  // expect text T, log L, link URL; the event parameter
  std::optional<std::string> value;  // expect event ... PARAM V
  long count = 0;                    // frames N; setting / expect setting V
  double seconds = 0;                // wait S, until ... S, downloads S
  bool flag = false;                 // until: active; ads fill: on
  float x = 0, y = 0;                // stick; screen W H
  engine::Key key = engine::Key::Count;
};

// Checks one script line; false with `why` when it is no valid command.
bool compile_command(const ScriptLine& line, Command& out, std::string& why);

class Driver {
 public:
  // Runs one frame and returns how much frame time it took (1/60 s headless), or nothing when
  // the game cannot run frames any more (its window was closed).
  using FrameStep = std::function<std::optional<double>()>;
  // Writes a PNG of the current frame to the file; false with `why` when it cannot.
  using ScreenshotHook = std::function<bool(const std::string& file, std::string& why)>;

  // `out` takes the query, state, log and events lines.
  Driver(Game& game, FrameStep step, std::ostream& out);

  // Without a hook, `screenshot` fails with "screenshot needs a window".
  void set_screenshot_hook(ScreenshotHook hook) { screenshot_ = std::move(hook); }
  // Asked after a command fails: true when the run was told to stop from outside (a signal), so
  // the script ends there as a finished one, exit code 0 and no failure line.
  void set_stop_check(std::function<bool()> stopped) { stopped_ = std::move(stopped); }
  // Time limits of walkto and solve, in seconds of frame time.
  double walk_timeout = 60;
  double solve_timeout = 600;

  // Checks and runs a whole script. 0 when every command held (or the run was stopped, see
  // set_stop_check); 1 at the first failure, with "line N: why" written to `err`.
  int run_script(std::string_view text, std::ostream& err);

  // Runs one checked command; false with `why` when it fails.
  bool execute(const Command& command, std::string& why);

  Autoplayer& autoplayer() { return autoplayer_; }

 private:
  struct Kind;
  using Op = Command::Op;
  friend bool compile_command(const ScriptLine& line, Command& out, std::string& why);
  // The command kinds, one handler each; "expect" leads to its own table.
  static const std::vector<Kind>& commands();
  static const std::vector<Kind>& expectations();
  static const Kind& kind_of(Op op);
  static bool compile(const ScriptLine& line, Command& out, std::string& why);

  bool frame(std::string& why);
  bool step_frame(double& dt, std::string& why);
  bool run_task(PlayTask& task, double timeout, const std::string& what, std::string& why);
  engine::Object* lookup(const std::string& name);
  // As above; when nothing matches, `why` says so.
  engine::Object* lookup(const std::string& name, std::string& why);
  // NAME active in the scene: true / false; nothing when it never matched anything.
  std::optional<bool> is_active(const std::string& name);
  bool expect_activity(const Command& c, bool active, std::string& why);

  bool do_frames(const Command& c, std::string& why);
  bool do_wait(const Command& c, std::string& why);
  bool do_until(const Command& c, std::string& why);
  bool do_tap(const Command& c, std::string& why);
  bool do_stick(const Command& c, std::string& why);
  bool do_screen(const Command& c, std::string& why);
  bool do_controls(const Command& c, std::string& why);
  bool do_key(const Command& c, std::string& why);
  bool do_background(const Command& c, std::string& why);
  bool do_foreground(const Command& c, std::string& why);
  bool do_online(const Command& c, std::string& why);
  bool do_offline(const Command& c, std::string& why);
  bool do_setting(const Command& c, std::string& why);
  bool do_ads_fill(const Command& c, std::string& why);
  bool do_ad(const Command& c, std::string& why);
  bool do_walkto(const Command& c, std::string& why);
  bool do_walkinto(const Command& c, std::string& why);
  bool do_solve(const Command& c, std::string& why);
  bool do_query(const Command& c, std::string& why);
  bool do_state(const Command& c, std::string& why);
  bool do_log(const Command& c, std::string& why);
  bool do_events(const Command& c, std::string& why);
  bool do_screenshot(const Command& c, std::string& why);
  bool do_downloads(const Command& c, std::string& why);
  bool do_expect_active(const Command& c, std::string& why);
  bool do_expect_inactive(const Command& c, std::string& why);
  bool do_expect_text(const Command& c, std::string& why);
  bool do_expect_setting(const Command& c, std::string& why);
  bool do_expect_scene(const Command& c, std::string& why);
  bool do_expect_log(const Command& c, std::string& why);
  bool do_expect_event(const Command& c, std::string& why);
  // The log line, or the event, has not come since the script started.
  bool do_expect_no(const Command& c, std::string& why);
  bool do_expect_link(const Command& c, std::string& why);

  Game& game_;
  FrameStep step_;
  std::ostream& out_;
  ScreenshotHook screenshot_;
  Autoplayer autoplayer_;
  std::function<bool()> stopped_;
  std::size_t log_mark_ = 0;
  std::size_t events_mark_ = 0;
  std::set<std::string> seen_names_;
};

}  // namespace app
