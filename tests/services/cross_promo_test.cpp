// The remote promotion feed against a loopback web server that each test starts: the one
// surviving CrossPromo downloads the list on a scene load with a connection, and promotion icons
// (CrossPromotionAd) show a random other game's picture and open its link. Hostile feeds and
// pictures leave no icon and one log line, and never hang: the web limits here are small.

#include "services/cross_promo.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ref.h"
#include "engine/ui.h"
#include "engine/ui_system.h"
#include "engine/web_service.h"
#include "platform/net/link_opener.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "services/cross_promotion_ad.h"
#include "services/services_process_state.h"
#include "support/loopback.h"
#include "support/other_pictures.h"
#include "support/world_fixture.h"

namespace {

using AdType = CrossPromotionAd::AdType;
using Clock = std::chrono::steady_clock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

std::string png(int w, int h) {
  return testing_support::png_bytes(w, h, 3,
                                    std::vector<uint8_t>(static_cast<size_t>(w) * h * 3, 90));
}

const std::string kOwnLink = "https://play.google.com/store/apps/details?id=com.brindlewick.game";

std::string record(const std::string& id, const std::string& link,
                   const std::string& pictures = "@BASE@/art") {
  return R"({"GameId": ")" + id + R"(", "GameLink": ")" + link + R"(", "Interstitial": ")" +
         pictures + R"(/interstitial.png", "Banner": ")" + pictures +
         R"(/banner.png", "Native": ")" + pictures + R"(/native.png"})";
}
std::string feed(const std::vector<std::string>& records) {
  std::string items;
  for (const auto& r : records) items += (items.empty() ? "" : ",") + r;
  return R"({"Items": [)" + items + "]}";
}
const std::string kOther = "https://play.google.com/store/apps/details?id=com.brindlewick.other";

// The pictures' sizes tell which one an icon fetched.
constexpr int kBannerW = 300, kBannerH = 60, kInterW = 200, kInterH = 120, kNativeW = 64,
              kNativeH = 64;

class FeedTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    server_.set_keep_alive_timeout(1);
    server_.Get("/feed", [this](const httplib::Request&, httplib::Response& res) {
      ++feed_requests_;
      std::string body;
      int status;
      {
        std::lock_guard lock(mutex_);
        body = feed_body_;
        status = feed_status_;
      }
      for (size_t at = body.find("@BASE@"); at != std::string::npos; at = body.find("@BASE@", at))
        body.replace(at, 6, base());
      res.status = status;
      res.set_content(body, "application/json");
    });
    // Holds the feed back until the test opens the gate.
    server_.Get("/gated-feed", [this](const httplib::Request&, httplib::Response& res) {
      ++feed_requests_;
      std::unique_lock lock(mutex_);
      cv_.wait_for(lock, std::chrono::seconds(20), [&] { return gate_open_ || stopping_; });
      std::string body = feed_body_;
      for (size_t at = body.find("@BASE@"); at != std::string::npos; at = body.find("@BASE@", at))
        body.replace(at, 6, base());
      res.set_content(body, "application/json");
    });
    server_.Get("/ten-megabytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(10 << 20, '['), "application/json");
    });
    // No length, and no end: only the size limit stops it.
    server_.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& s) {
        const std::string piece(4096, '[');
        return !stopping_ && s.write(piece.data(), piece.size());
      });
    });
    // No length, one byte, then silence: only a time limit stops it.
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      auto sent = std::make_shared<bool>(false);
      res.set_chunked_content_provider(
          "application/json", [this, sent](size_t, httplib::DataSink& s) {
            if (!*sent) {
              *sent = true;
              return s.write("{", 1);
            }
            std::unique_lock lock(mutex_);
            cv_.wait_for(lock, std::chrono::seconds(20), [&] { return stopping_.load(); });
            return false;
          });
    });
    server_.Get("/art/banner.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(png(kBannerW, kBannerH), "image/png");
    });
    server_.Get("/art/interstitial.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(png(kInterW, kInterH), "image/png");
    });
    server_.Get("/art/native.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(png(kNativeW, kNativeH), "image/png");
    });
    // /other/<n>/<shape>.png: picture n of testing_support::other_pictures(), whatever the shape.
    server_.Get(R"(/other/(\d+)/.*)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(testing_support::other_pictures().at(std::stoul(req.matches[1])).bytes,
                      "image/png");
    });
    server_.Get(R"(/junk/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>no picture here</html>", "image/png");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!server_.is_running() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server_.is_running());

    set_online(true);
    auto& services = world.service<platform::PlatformServices>();
    services.network = &network_;
    services.links = &links_;
    world.app().open_link_handler = [this](const std::string& url) { links_.open(url); };
    // Small limits, so the never-ending bodies end quickly.
    engine::WebLimits limits;
    limits.connect_timeout_ms = 2000;
    limits.total_timeout_ms = 4000;
    limits.low_speed_bytes_per_s = 10;
    limits.low_speed_time_s = 1;
    world.service<engine::Web>().set_limits(limits);
  }

  void TearDown() override {
    // The client goes first: its kept-alive connections would hold the server's stop up.
    world.service<engine::Web>().set_limits({});
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      cv_.notify_all();
    }
    server_.stop();
    if (thread_.joinable()) thread_.join();
    auto& services = world.service<platform::PlatformServices>();
    services.network = nullptr;
    services.links = nullptr;
    world.app().open_link_handler = nullptr;
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return base() + path; }
  void serve(const std::string& body, int status = 200) {
    std::lock_guard lock(mutex_);
    feed_body_ = body;
    feed_status_ = status;
  }
  void open_gate() {
    std::lock_guard lock(mutex_);
    gate_open_ = true;
    cv_.notify_all();
  }
  void set_online(bool online) {
    network_.set_override(online ? platform::Reachability::ViaLocalNetwork
                                 : platform::Reachability::NotReachable);
  }

  // A scene like the main menu: a CrossPromo for `feed_path` (none when empty) and a canvas of
  // icons, one per type, which starts switched off (as the menu does behind its start-up bar)
  // unless `icons_on`.
  void load(const std::string& name, const std::string& feed_path, std::vector<AdType> types,
            bool icons_on = false) {
    world.load_scene_now(name, [&](engine::Scene&) {
      if (!feed_path.empty())
        world.create_object("CrossPromo").add_component<CrossPromo>().url = url(feed_path);
      engine::Object& canvas = world.create_object("canvas");
      canvas_ = &canvas;
      for (std::size_t i = 0; i < types.size(); ++i) {
        engine::Object& o = canvas.create_child("icon" + std::to_string(i));
        o.add_component<engine::Button>();
        // The scene's placeholder, which makes way for the downloaded picture.
        o.add_component<engine::Image>().rect = {0.1f, 0.2f + 0.01f * i, 0.3f, 0.1f};
        o.add_component<CrossPromotionAd>().adType = types[i];
      }
      canvas.set_active(icons_on);
    });
  }
  void show_icons() { canvas_->set_active(true); }

  // Runs frames until no download is running or waiting to be handed over and no routine is
  // left; bounded, so a hang fails the test instead.
  bool settle() {
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    auto& web = world.service<engine::Web>();
    while (Clock::now() < deadline) {
      frames(1);
      if (web.idle() && world.scheduler().running_routines() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  CrossPromo* promo() { return ServicesProcessState::of(world).CrossPromo.ins.get(); }
  CrossPromotionAd& icon(std::size_t i) {
    return *canvas_->find("icon" + std::to_string(i))->get_component<CrossPromotionAd>();
  }
  engine::RawPicture& picture(std::size_t i) { return *icon(i).Icon; }
  bool shows(std::size_t i) {
    const engine::RawPicture& p = picture(i);
    return p.color.a == 1 && p.touch_target && p.texture;
  }
  // A finger on icon i: reaches it only while it shows.
  bool tap(std::size_t i) { return world.service<engine::UiSystem>().press(*icon(i).button); }
  std::vector<std::string> opened() const {
    std::vector<std::string> out;
    for (const auto& l : links_.opened()) out.push_back(l.url);
    return out;
  }

  platform::Network network_;
  engine::Log links_log_;
  platform::LinkOpener links_{links_log_};
  std::atomic<int> feed_requests_{0};
  // The canvas of the scene loaded last.
  engine::Ref<engine::Object> canvas_;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::string feed_body_;
  int feed_status_ = 200;
  bool gate_open_ = false;
  std::atomic<bool> stopping_{false};
};

TEST_F(FeedTest, IconsShowOtherGamesAtRandomNeverThisOneAndOpenTheirLinks) {
  const std::string third = kOther + "3";
  serve(feed({record("other", kOther), record("us", kOwnLink), record("third", third)}));
  load("Menu", "/feed", std::vector<AdType>(24, AdType::Banner));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(promo()->isloaded);
  ASSERT_EQ(promo()->loadedGames.size(), 3u);
  EXPECT_EQ(promo()->loadedGames[1].GameId, "us");  // the feed's order

  show_icons();
  ASSERT_TRUE(settle());
  std::multiset<std::string> ids;
  for (std::size_t i = 0; i < 24; ++i) {
    ASSERT_TRUE(shows(i)) << i;
    ids.insert(icon(i).currentGame->GameId);
    // At its picture's own size, where the placeholder was.
    const engine::UiRect& r = picture(i).rect;
    EXPECT_FLOAT_EQ(r.x, 0.1f);
    EXPECT_FLOAT_EQ(r.w, kBannerW / 1280.0f);
    EXPECT_FLOAT_EQ(r.h, kBannerH / 720.0f);
    EXPECT_EQ(icon(i).object().get_components<engine::Image>().size(), 0u);
  }
  EXPECT_EQ(ids.count("us"), 0u);
  EXPECT_GT(ids.count("other"), 0u);
  EXPECT_GT(ids.count("third"), 0u);

  // Each press opens the shown game's link once, also after the icon went off and on again.
  for (int k = 0; k < 3; ++k) {
    icon(0).object().set_active(false);
    icon(0).object().set_active(true);
  }
  ASSERT_TRUE(tap(0));
  ASSERT_TRUE(tap(1));
  EXPECT_THAT(opened(), ElementsAre(icon(0).currentGame->GameLink, icon(1).currentGame->GameLink));
  // Nothing went wrong, so nothing was logged.
  EXPECT_THAT(world.log().lines(), IsEmpty());
}

TEST_F(FeedTest, EachTypeShowsItsOwnPictureAndAValueOutsideTheTypesTheNativeOne) {
  serve(feed({record("other", kOther)}));
  load("Menu", "/feed",
       {AdType::Banner, AdType::Intersitital, AdType::Native, static_cast<AdType>(7)});
  ASSERT_TRUE(settle());
  show_icons();
  ASSERT_TRUE(settle());
  const std::vector<std::pair<int, int>> sizes = {
      {kBannerW, kBannerH}, {kInterW, kInterH}, {kNativeW, kNativeH}, {kNativeW, kNativeH}};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(shows(i));
    EXPECT_EQ(picture(i).texture->width, sizes[i].first);
    EXPECT_EQ(picture(i).texture->height, sizes[i].second);
  }
  EXPECT_EQ(icon(1).CurrentGameAdType(), base() + "/art/interstitial.png");
  EXPECT_EQ(icon(3).CurrentGameAdType(), base() + "/art/native.png");
}

TEST_F(FeedTest, OfflineFirstTheListComesOnTheNextLoadAndOnlyLaterIconsShowIt) {
  serve(feed({record("other", kOther)}));
  set_online(false);
  load("Menu", "/gated-feed", {});
  ASSERT_TRUE(settle());
  EXPECT_THAT(world.log().lines(), ElementsAre("No Internet Connection"));
  EXPECT_FALSE(promo()->isloaded);

  // Online now: this load fetches the list, which is held back until these icons have started.
  set_online(true);
  load("Levels", "", {AdType::Native, AdType::Banner}, true);
  frames(3);
  EXPECT_FALSE(world.service<engine::Web>().idle());
  open_gate();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(promo()->isloaded);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(shows(i)) << i;
    EXPECT_FALSE(icon(i).currentGame) << i;
    EXPECT_FALSE(tap(i)) << i;
  }

  // The next scene's icons find the list there, and the list is not fetched again.
  const int fetched = feed_requests_;
  load("Menu again", "", {AdType::Banner}, true);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(shows(0));
  EXPECT_EQ(feed_requests_, fetched);
  EXPECT_THAT(world.log().lines(), ElementsAre("No Internet Connection"));
}

TEST_F(FeedTest, ASecondCrossPromoGoesAtOnceAndTheFirstKeepsItsList) {
  serve(feed({record("other", kOther)}));
  load("Menu", "/feed", {});
  ASSERT_TRUE(settle());
  const engine::Ref<CrossPromo> first(promo());
  ASSERT_TRUE(first);
  ASSERT_EQ(first->loadedGames.size(), 1u);

  load("Menu again", "/feed", {AdType::Banner}, true);
  // The copy takes no part: its object is on its way out before any frame ran.
  ASSERT_TRUE(first);
  EXPECT_EQ(promo(), first.get());
  EXPECT_EQ(world.find_objects_of_type<CrossPromo>().size(), 1u);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(first);
  EXPECT_EQ(promo(), first.get());
  EXPECT_EQ(first->url, url("/feed"));
  EXPECT_EQ(first->loadedGames.size(), 1u);
  EXPECT_EQ(world.find_objects_of_type<CrossPromo>(true).size(), 1u);
  EXPECT_TRUE(shows(0));
}

TEST_F(FeedTest, AFailedDownloadIsTriedAgainOnTheNextLoadAndAnErrorStatusBodyIsReadAsAFeed) {
  serve("", 503);
  load("Menu", "/feed", {});
  ASSERT_TRUE(settle());
  EXPECT_THAT(world.log().lines(), ElementsAre(": Error: HTTP/1.1 503 Service Unavailable",
                                               "Promotion feed: request for " + url("/feed")));
  EXPECT_FALSE(promo()->isloaded);

  // A status of 400 or more with a body is handed to the parser like any other body.
  serve(feed({record("other", kOther)}), 404);
  load("Levels", "", {});
  ASSERT_TRUE(settle());
  EXPECT_TRUE(promo()->isloaded);
  EXPECT_EQ(feed_requests_, 2);
  load("Menu again", "", {AdType::Banner}, true);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(shows(0));
  EXPECT_EQ(feed_requests_, 2);
}

TEST_F(FeedTest, ADisabledCrossPromoLetsSceneLoadsPass) {
  serve(feed({record("other", kOther)}));
  load("Menu", "/feed", {});
  CrossPromo* feed_owner = promo();
  ASSERT_TRUE(settle());
  feed_owner->loadedGames.clear();  // so that a load it hears would fetch again
  feed_owner->set_enabled(false);
  set_online(false);
  load("Levels", "", {});
  ASSERT_TRUE(settle());
  EXPECT_EQ(feed_requests_, 1);
  EXPECT_THAT(world.log().lines(), IsEmpty());

  set_online(true);
  feed_owner->set_enabled(true);
  load("Menu again", "", {});
  ASSERT_TRUE(settle());
  EXPECT_EQ(feed_requests_, 2);
}

// ---- Hostile feeds and pictures: no icon, exactly one log line, nothing opened, no hang.

struct Hostile {
  std::string name;
  std::string path;  // the feed's address on the server
  std::string body;  // served at /feed
  std::string line;  // every log line starts with this
  // The feed itself is at fault: one line in all. Otherwise the game it gives is, and each of
  // the two icons that drew it says so once.
  bool per_icon = false;
  // Only the size limit may stop it: the time limits are set out of reach, so a starved test
  // server on a busy machine cannot end it first.
  bool size_limited = false;
};

void PrintTo(const Hostile& h, std::ostream* os) {
  *os << h.name;
}

class HostileFeed : public FeedTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileFeed, ShowsNoIconSaysWhyOnceAndOpensNothing) {
  const Hostile& h = GetParam();
  if (h.size_limited) {
    engine::WebLimits limits;
    limits.total_timeout_ms = 60000;
    limits.low_speed_bytes_per_s = 1;
    limits.low_speed_time_s = 30;
    world.service<engine::Web>().set_limits(limits);
  }
  serve(h.body);
  load("Menu", h.path, {AdType::Banner, AdType::Native});
  ASSERT_TRUE(settle());
  show_icons();
  ASSERT_TRUE(settle());
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(shows(i));
    EXPECT_EQ(picture(i).color.a, 0.0f);
    EXPECT_FALSE(tap(i));
  }
  const auto lines = world.log().lines();
  const bool request_failed =
      h.per_icon ? !h.line.starts_with("Promotion icon: ") : h.line.starts_with(": Error: ");
  const std::size_t step = request_failed ? 2 : 1;
  ASSERT_EQ(lines.size(), (h.per_icon ? 2u : 1u) * step) << ::testing::PrintToString(lines);
  for (std::size_t k = 0; k < lines.size(); k += step) {
    EXPECT_THAT(lines[k], StartsWith(h.line));
    if (!request_failed) continue;
    if (h.per_icon) {
      EXPECT_THAT(lines[k + 1], MatchesRegex("Promotion icon: \"x\" (Banner|Native) picture "
                                             "request for [^ ]+/(banner|native)\\.png"));
    } else {
      EXPECT_EQ(lines[k + 1], "Promotion feed: request for " + url(h.path));
    }
  }
  for (const auto& l : links_.opened()) ADD_FAILURE() << "opened " << l.url;
  // Nothing hostile holds the web worker up: the next request goes through.
  auto next = world.service<engine::Web>().get_text(url("/feed"));
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (!next->done && Clock::now() < deadline) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(next->done);
  EXPECT_EQ(next->body.empty(), h.body.empty()) << next->error;
  // A link the game does not open stays shut even when asked for directly.
  if (h.line.find("links to") != std::string::npos) {
    icon(0).GameLink();
    EXPECT_TRUE(links_.opened().empty());
    EXPECT_THAT(links_log_.lines(), ElementsAre(StartsWith("open link refused: ")));
  }
}

const std::string kDeep = std::string(300000, '[') + std::string(300000, ']');

std::vector<Hostile> hostile_feeds() {
  std::vector<Hostile> cases = {
      Hostile{"not JSON", "/feed", "<html><body>Down for maintenance</body></html>",
              "Promotion feed: not a promotion feed (not JSON text)"},
      Hostile{"not the feed format", "/feed", R"({"games": [{"GameId": "x"}]})",
              "Promotion feed: not a promotion feed (no \"Items\" array)"},
      Hostile{"a feed, a NUL byte and junk", "/feed",
              feed({record("other", kOther)}) + std::string(1, '\0') + "junk",
              "Promotion feed: not a promotion feed (a NUL byte at "},
      Hostile{"a 10 MB body", "/ten-megabytes", "",
              ": Error: response body over the limit of 1048576 bytes", false, true},
      Hostile{"a body without a length that never ends", "/endless", "",
              ": Error: response body over the limit of 1048576 bytes", false, true},
      Hostile{"a body that stalls", "/stall", "", ": Error: "},
      Hostile{"an error status with nothing in it", "/no-such-feed", "",
              ": Error: HTTP/1.1 404 Not Found"},
      Hostile{"an empty body", "/feed", "", ": Error: empty response"},
      Hostile{"an empty list", "/feed", R"({"Items": []})",
              "Promotion feed: no game to promote (the list is empty)"},
      Hostile{"only this game", "/feed", feed({record("us", kOwnLink), record("us2", kOwnLink)}),
              "Promotion feed: no game to promote (every entry is this game's own)"},
      Hostile{"wrong member types", "/feed",
              R"({"Items": [{"GameId": 5, "GameLink": true, "Banner": ["a"], "Native": {}}]})",
              "Promotion icon: \"\" has no GameLink", true},
      Hostile{"deep nesting", "/feed", R"({"Items": [)" + kDeep + "]}",
              "Promotion icon: \"\" has no GameLink", true},
      Hostile{"a missing picture", "/feed",
              R"({"Items": [{"GameId": "x", "GameLink": ")" + kOther + R"("}]})",
              "Promotion icon: \"x\" has no ", true},
      Hostile{"a file link", "/feed", feed({record("x", "file:///etc/passwd")}),
              "Promotion icon: \"x\" links to \"file:///etc/passwd\", which the game does not "
              "open",
              true},
      Hostile{"a script link", "/feed", feed({record("x", "javascript:alert(1)")}),
              "Promotion icon: \"x\" links to \"javascript:alert(1)\"", true},
      Hostile{"a store link of another kind", "/feed", feed({record("x", "market://launch?id=a")}),
              "Promotion icon: \"x\" links to \"market://launch?id=a\"", true},
      Hostile{"a store link whose id is a path", "/feed",
              feed({record("x", "market://details?id=x/../../etc/passwd")}),
              "Promotion icon: \"x\" links to \"market://details?id=x/../../etc/passwd\"", true},
      Hostile{"a link whose host hides behind user information", "/feed",
              feed({record("x", "https://play.google.com@evil.example/")}),
              "Promotion icon: \"x\" links to \"https://play.google.com@evil.example/\"", true},
      // The link is logged with its hidden character spelled out, so the line reads as it is.
      Hostile{"a link with a right-to-left override", "/feed",
              feed({record("x", "https://example.org/\u202Egpj.exe")}),
              "Promotion icon: \"x\" links to \"https://example.org/%E2%80%AEgpj.exe\"", true},
      Hostile{"a picture that is not a picture", "/feed",
              feed({record("x", kOther, "@BASE@/junk")}), "not a picture: ", true},
      Hostile{"a picture that is not there", "/feed", feed({record("x", kOther, "@BASE@/none")}),
              "HTTP/1.1 404 Not Found", true},
      Hostile{"a picture address that is not a web address", "/feed",
              feed({record("x", kOther, "file:///etc")}),
              "unsupported address (only http and https)", true}};
  // Pictures that a general image library would take: the icons come as PNG or JPEG only.
  const auto others = testing_support::other_pictures();
  for (std::size_t i = 0; i < others.size(); ++i) {
    cases.push_back(Hostile{std::string("a ") + others[i].format + " picture", "/feed",
                            feed({record("x", kOther, "@BASE@/other/" + std::to_string(i))}),
                            "not a picture: not PNG or JPEG", true});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Feeds, HostileFeed, ::testing::ValuesIn(hostile_feeds()),
                         [](const ::testing::TestParamInfo<Hostile>& info) {
                           std::string n;
                           for (char c : info.param.name)
                             n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

}  // namespace
