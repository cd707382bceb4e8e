#pragma once
// The game bootstrap: one World set up from the command line, with the content's scenes, the
// stored settings and log file in the data dir, and the platform services this run uses.
//
// Game code finds the platform services through the world, never through this class:
// `world.service<platform::PlatformServices>()` holds the analytics, the Android bridge, the
// network, the link opener and the ad network (each pointer null in tests that set none);
// `world.service<platform::Automation>()` is the driver's hand on the ad network and on state
// read-outs; `world.service<content::ContentOptions>()` the run's values for scene fields.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/dir_lock.h"
#include "engine/locale.h"
#include "engine/recent_window.h"
#include "engine/world.h"
#include "platform/analytics/analytics.h"
#include "platform/net/link_opener.h"
#include "platform/net/network.h"

namespace engine {
class AppendFile;
}  // namespace engine

namespace platform {
class AndroidBridge;
class FileAnalytics;
}  // namespace platform

namespace app {

// Where stored settings, analytics and the log file live: --data-dir, else
// $XDG_DATA_HOME/brindlewick (when set to an absolute path), else $HOME/.local/share/brindlewick.
// Empty when none of them applies. `getenv` reads the environment (std::getenv by default).
std::filesystem::path resolve_data_dir(const Options& options,
                                       const std::function<const char*(const char*)>& getenv = {});

// Whether the game may keep its files in `dir`: not at the root of a file system, where its lock,
// log and analytics would sit among the system's own folders (`--data-dir /`), and not in
// another user's folder. A dir that does not exist yet is fine: the game makes it, as its own.
// False with `why`, a line for the player.
bool usable_data_dir(const std::filesystem::path& dir, std::string& why);
// The language the desktop's locale names: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty, as POSIX orders them; English when that is none of the game's languages ("C",
// "POSIX" included) or none is set.
const engine::Language& desktop_language(
    const std::function<const char*(const char*)>& getenv = {});
// The first of `tags` (a browser's languages, most wanted first) that is one of the game's
// languages; English if none is.
const engine::Language& first_known_language(const std::vector<std::string>& tags);

// What the machine the game runs on supplies. Every field left empty is the desktop's; the
// browser build (app/browser/) brings its own.
struct Host {
  // Where accepted links go and how they get there (empty: xdg-open, started directly). Called
  // only when a window shows the game.
  platform::LinkOpener::Launcher launcher;
  std::string link_handler = "xdg-open";
  // Makes the analytics service for the data dir (empty when the dir could not be made);
  // empty: one JSON line per event in <data-dir>/analytics.jsonl.
  std::function<std::unique_ptr<platform::FileAnalytics>(
      const std::filesystem::path& data_dir, engine::MainQueue& queue, engine::Log& log)>
      analytics;
  // The log goes to <data-dir>/brindlewick.log; false: every line goes to stderr instead.
  bool log_file = true;
  // The data dir must be the user's own folder (usable_data_dir); the browser's is the page's
  // own store.
  bool check_data_dir = true;
  // Where the catalogues (<code>.po) are; empty: locale/ in the game's files (app/game_files.h).
  std::filesystem::path catalogue_dir;
  // The device's languages, most wanted first (a browser's); empty: the desktop's locale.
  std::vector<std::string> device_languages;
};

class Game {
 public:
  enum class Failure {
    // No data dir, or a --scene the content does not have: `error` is fit for error_line.
    BadOptions,
    // Another run holds the data dir's lock (brindlewick.lock): nothing was written there.
    DataDirInUse,
  };

  // Sets everything up; builds no scene and runs nothing. Null with `error` set and `failure`
  // (if given) saying which kind, when the run cannot start. `window` says whether a desktop
  // window will show the game: links are then handed to the desktop. Only problem lines
  // (storage that fails, no window or sound device) go to stderr, window or not.
  // A data dir that cannot be created is no reason to stop: one problem line says why, and the
  // settings, analytics and log stay in memory.
  static std::unique_ptr<Game> create(const Options& options, bool window, std::string& error,
                                      Failure* failure = nullptr, const Host& host = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  engine::World& world() { return *world_; }
  const Options& options() const { return options_; }
  bool window() const { return window_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  // Build index 0, or --scene.
  const std::string& start_scene() const { return start_scene_; }

  platform::Network& network() { return *network_; }
  platform::LinkOpener& links() { return *links_; }
  platform::AndroidBridge& android() { return *android_; }
  // The analytics events of this run kept in memory (the last ones), oldest first.
  const engine::RecentWindow<platform::AnalyticsEvent>& analytics_events() const;

  // Builds the start scene, once; later calls do nothing. Its created and enabled hooks run now,
  // its started hooks in the first frame.
  void start();
  bool started() const { return started_; }

  // Empties the game's own log and analytics files (and their older copies) to give their disk
  // space to the stored settings; says what it dropped, or "" when that freed nothing.
  std::string make_room();

  // Waits until the emulated Android UI thread has run what was handed to it, so a notice asked
  // for in the last frame is in the journal. Returns at once with the desktop bridge.
  void settle();

 private:
  Game() = default;

  Options options_;
  bool window_ = false;
  std::filesystem::path data_dir_;
  std::string start_scene_;
  bool started_ = false;

  // Held for the whole run; released last, after everything written to the data dir is closed.
  engine::DirLock lock_;
  // The world goes last (see ~Game): these point into its log and main queue.
  std::unique_ptr<engine::World> world_;
  // The log file, shared with the log's sink; null without one.
  std::shared_ptr<engine::AppendFile> log_file_;
  std::unique_ptr<platform::Network> network_;
  std::unique_ptr<platform::LinkOpener> links_;
  std::unique_ptr<platform::AndroidBridge> android_;
  std::unique_ptr<platform::FileAnalytics> analytics_;
};

}  // namespace app
