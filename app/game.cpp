#include "app/game.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>

#include "app/game_files.h"
#include "app/window_notice.h"
#include "content/content_options.h"
#include "content/registry.h"
#include "engine/append_file.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "frontend/gameplay_readout.h"
#include "frontend/language_choice.h"
#include "platform/ads/local_ad_network.h"
#include "platform/analytics/file_analytics.h"
#include "platform/android/desktop_bridge.h"
#include "platform/android/emulated_android.h"
#include "platform/automation.h"
#include "platform/net/link_opener.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "story/level_state_readout.h"

namespace app {

namespace {

engine::Reachability to_engine(platform::Reachability r) {
  switch (r) {
    case platform::Reachability::ViaCarrier:
      return engine::Reachability::ViaCarrier;
    case platform::Reachability::ViaLocalNetwork:
      return engine::Reachability::ViaLocalNetwork;
    case platform::Reachability::NotReachable:
      break;
  }
  return engine::Reachability::NotReachable;
}

std::string scene_list() {
  std::string out;
  for (const auto& n : content::scene_names()) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Appends every log line to <data-dir>/brindlewick.log, one line each (control bytes escaped, so
// a line with a line break in it stays one line). The sink shares the file with the caller (who
// may empty it to make room for the settings), so it stays open as long as the log that writes
// to it. A write that fails is said once on stderr, since a sink may not write to its own log,
// and the file is given up. Null when the file cannot be opened (said in the log).
std::shared_ptr<engine::AppendFile> add_log_file(engine::World& world,
                                                 const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / "brindlewick.log";
  auto file = std::make_shared<engine::AppendFile>();
  std::string why;
  const bool opened = file->open(path, why);
  if (opened) {
    world.log().add_sink([file, path](const std::string& line) {
      std::string why;
      if (!file->is_open() || file->append_line(engine::printable(line), why)) return;
      file->close();
      const std::string problem = "Cannot write the log file " + path.string() + ": " + why +
                                  "; the log goes on without it";
      std::fprintf(stderr, "%s\n", engine::printable(problem).c_str());
    });
  }
  // Said after the sink is in, so the new file starts with it.
  const std::filesystem::path moved = file->moved_link();
  if (!moved.empty()) {
    world.log().write_problem("The log file " + path.string() +
                              " was a symbolic link; moved it to " + moved.string() +
                              (opened ? " and started a new file" : ""));
  }
  if (!opened) {
    world.log().write_problem("Cannot open the log file " + path.string() + ": " + why);
    return nullptr;
  }
  return file;
}

}  // namespace

std::filesystem::path resolve_data_dir(const Options& options,
                                       const std::function<const char*(const char*)>& getenv) {
  if (options.data_dir) return *options.data_dir;
  auto env = [&](const char* name) -> std::string {
    const char* v = getenv ? getenv(name) : std::getenv(name);
    return v ? v : "";
  };
  // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
  const std::string xdg = env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return std::filesystem::path(xdg) / "brindlewick";
  const std::string home = env("HOME");
  if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / "brindlewick";
  return {};
}

bool usable_data_dir(const std::filesystem::path& dir, std::string& why) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;  // said when made
  if (st.st_uid != ::geteuid()) {
    why = "the data dir " + dir.string() + " belongs to another user (uid " +
          std::to_string(st.st_uid) + "); give the game a folder of your own";
    return false;
  }
  struct stat up {};
  const std::filesystem::path parent = dir / "..";
  if (::stat(parent.c_str(), &up) == 0 && (up.st_dev != st.st_dev || up.st_ino == st.st_ino)) {
    why = "the data dir " + dir.string() +
          " is the root of a file system; give the game a folder of its own in it";
    return false;
  }
  return true;
}

const engine::Language& desktop_language(const std::function<const char*(const char*)>& getenv) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getenv ? getenv(name) : std::getenv(name);
    if (!v || !*v) continue;
    const engine::Language* l = engine::match_language(v);
    return l ? *l : engine::kEnglish;
  }
  return engine::kEnglish;
}

const engine::Language& first_known_language(const std::vector<std::string>& tags) {
  for (const std::string& t : tags)
    if (const engine::Language* l = engine::match_language(t)) return *l;
  return engine::kEnglish;
}

std::unique_ptr<Game> Game::create(const Options& options, bool window, std::string& error,
                                   Failure* failure, const Host& host) {
  if (failure) *failure = Failure::BadOptions;
  std::unique_ptr<Game> game(new Game());
  game->options_ = options;
  game->window_ = window;
  game->data_dir_ = resolve_data_dir(options);
  if (game->data_dir_.empty()) {
    error = "no data dir: pass --data-dir DIR, or set XDG_DATA_HOME or HOME";
    return nullptr;
  }
  if (host.check_data_dir && !usable_data_dir(game->data_dir_, error)) return nullptr;

  game->world_ = std::make_unique<engine::World>();
  engine::World& world = *game->world_;
  content::register_scenes(world);
  game->start_scene_ = options.scene ? *options.scene : world.build_list().front();
  if (!world.has_scene(game->start_scene_)) {
    error = "no scene named '" + game->start_scene_ + "' (scenes: " + scene_list() + ")";
    return nullptr;
  }

  // One run per data dir: a second one would remove the first one's settings temp file in
  // flight and interleave its log. It is refused before it touches anything there.
  std::error_code dir_error;
  std::filesystem::create_directories(game->data_dir_, dir_error);
  std::string lock_why;
  engine::DirLock::Result lock = engine::DirLock::Result::ReadOnly;
  if (!dir_error) {
    lock = game->lock_.acquire(game->data_dir_ / "brindlewick.lock", lock_why);
    if (lock == engine::DirLock::Result::Busy) {
      if (failure) *failure = Failure::DataDirInUse;
      error = "the game is already running with the data dir " + game->data_dir_.string() +
              " (one run at a time may use a data dir)";
      return nullptr;
    }
  }

  // Every line goes to the log's file; stderr gets only the problems, window or not, so a start
  // says nothing there unless the player has something to act on. Without a file (the browser)
  // every line goes to stderr, which is the page's console.
  world.log().set_echo_stderr(!host.log_file);
  world.log().set_echo_problems(true);
  // Without the lock another run may be writing the dir: this one reads what is stored and
  // writes nothing there, not even its log, so neither run loses what the other saves.
  const bool unlocked = !dir_error && lock == engine::DirLock::Result::Failed;
  if (dir_error) {
    world.log().write_problem("Data dir " + game->data_dir_.string() + " could not be created (" +
                              dir_error.message() +
                              "): settings, analytics and the log stay in memory this run");
    world.set_settings(std::make_unique<engine::Settings>());
  } else if (unlocked) {
    world.log().write_problem("Data dir " + game->data_dir_.string() + " could not be locked (" +
                              lock_why +
                              "): this run keeps its progress in memory and writes nothing there");
    world.set_settings(
        std::make_unique<engine::Settings>(game->data_dir_ / "settings.txt", &world.log(),
                                           engine::Settings::ReadOnly::kKeepChangesInMemory));
    if (window) world.service<WindowNotice>().show(kUnsavedNotice);
  } else {
    if (host.log_file) game->log_file_ = add_log_file(world, game->data_dir_);
    if (!game->lock_.moved_aside().empty()) {
      world.log().write_problem("The lock file " + (game->data_dir_ / "brindlewick.lock").string() +
                                " was " + game->lock_.moved_reason() + "; moved it to " +
                                game->lock_.moved_aside().string() + " and took a fresh lock");
    }
    world.set_settings(
        std::make_unique<engine::Settings>(game->data_dir_ / "settings.txt", &world.log()));
  }
  world.random().seed(options.seed ? *options.seed : std::random_device{}());
  if (options.feed_url) world.service<content::ContentOptions>().feed_url = options.feed_url;

  game->network_ = std::make_unique<platform::Network>();
  if (options.offline) game->network_->set_override(platform::Reachability::NotReachable);
  game->links_ =
      std::make_unique<platform::LinkOpener>(world.log(), host.launcher, host.link_handler);
  game->links_->set_launch_enabled(window);
  if (options.android_level) {
    game->android_ = std::make_unique<platform::EmulatedAndroid>(*options.android_level,
                                                                 world.log(), *game->links_);
  } else {
    game->android_ = std::make_unique<platform::DesktopBridge>(world.log(), *game->links_);
  }
  const std::filesystem::path analytics_dir =
      dir_error || unlocked ? std::filesystem::path() : game->data_dir_;
  game->analytics_ = host.analytics ? host.analytics(analytics_dir, world.main_queue(), world.log())
                                    : std::make_unique<platform::FileAnalytics>(
                                          analytics_dir, world.main_queue(), world.log());

  // The player's progress is the last thing to lose disk space: a save that finds the disk full
  // may take the room of the game's own log and analytics.
  world.settings().set_make_room([g = game.get()] { return g->make_room(); });

  platform::Network* network = game->network_.get();
  platform::LinkOpener* links = game->links_.get();
  world.app().reachability_handler = [network] { return to_engine(network->reachability()); };
  world.app().open_link_handler = [links](const std::string& url) { links->open(url); };

  // The language: the command line's, else the player's stored choice, else the device's.
  auto& locale = world.service<engine::Locale>();
  locale.set_catalogue_dir(host.catalogue_dir.empty() ? game_files_dir(own_executable()) / "locale"
                                                      : host.catalogue_dir);
  locale.set_device_language(host.device_languages.empty()
                                 ? desktop_language()
                                 : first_known_language(host.device_languages));
  if (options.language) locale.set_forced_language(engine::match_language(*options.language));
  LanguageChoice::apply(world);

  publish_level_state(world);
  publish_gameplay_count(world);

  auto& ads = world.service<platform::LocalAdNetwork>();
  ads.set_network(network);
  ads.register_automation(world.service<platform::Automation>());

  auto& services = world.service<platform::PlatformServices>();
  services.ads = &ads;
  services.analytics = game->analytics_.get();
  services.android = game->android_.get();
  services.network = network;
  services.links = links;

  return game;
}

Game::~Game() {
  if (!world_) return;
  // The world goes last, so its scenes unload while the log and main queue the services hold
  // still exist. Game code that runs during that unload finds no platform service and does
  // nothing, as it would in a test without one.
  world_->settings().set_make_room(nullptr);
  auto& services = world_->service<platform::PlatformServices>();
  services.ads = nullptr;
  world_->service<platform::Automation>().set_ad_hook(nullptr);
  world_->service<platform::LocalAdNetwork>().set_network(nullptr);
  services.analytics = nullptr;
  services.android = nullptr;
  services.network = nullptr;
  services.links = nullptr;
  world_->app().reachability_handler = nullptr;
  world_->app().open_link_handler = nullptr;
  analytics_.reset();
  android_.reset();  // joins the emulated UI thread while the log it writes to is there
  links_.reset();
  network_.reset();
  world_.reset();
}

const engine::RecentWindow<platform::AnalyticsEvent>& Game::analytics_events() const {
  return analytics_->events();
}

std::string Game::make_room() {
  std::uint64_t freed = log_file_ ? log_file_->drop() : 0;
  if (analytics_) freed += analytics_->drop_file();
  if (freed == 0) return {};
  return "the game's log and analytics files (" + std::to_string((freed + 1023) / 1024) + " KiB)";
}

void Game::start() {
  if (started_) return;
  started_ = true;
  world_->load_scene_now(start_scene_);
}

void Game::settle() {
  if (auto* emulated = dynamic_cast<platform::EmulatedAndroid*>(android_.get()))
    emulated->wait_idle();
}

}  // namespace app
