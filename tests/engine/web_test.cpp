#include "engine/web.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/loopback.h"
#include "support/other_pictures.h"

namespace {

using engine::WebClient;
using engine::WebLimits;
using engine::WebRequest;
using Clock = std::chrono::steady_clock;

using testing_support::png_bytes;

// 3x2, every pixel different, alpha varying: a flipped or channel-swapped decode shows.
const std::vector<uint8_t> kRgba = {
    255, 0,  0,  255, 0,  255, 0,  200, 0,  0,   255, 100,  // top row
    10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 0,    // bottom row
};
const std::vector<uint8_t> kRgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Waits for a request the way a routine does, one deliver() a frame; bounded so a fault fails
// instead of hanging.
bool await(WebClient& client, const std::shared_ptr<WebRequest>& r) {
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!r->done && Clock::now() < deadline) {
    client.deliver();
    if (!r->done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return r->done;
}

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.set_keep_alive_timeout(1);
    server_.Get("/feed", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"Items":[]})", "application/json");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such feed", "text/plain");
    });
    server_.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    // No Content-Length: only counting what arrives can enforce a limit.
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      size_t total = std::stoul(req.matches[1]);
      auto sent = std::make_shared<size_t>(0);
      res.set_chunked_content_provider("text/plain", [total, sent](size_t, httplib::DataSink& s) {
        if (*sent >= total) {
          s.done();
          return true;
        }
        std::string piece(std::min<size_t>(100, total - *sent), 'x');
        *sent += piece.size();
        return s.write(piece.data(), piece.size());
      });
    });
    server_.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      int left = std::stoi(req.matches[1]);
      if (left > 0) {
        res.set_redirect("/hop/" + std::to_string(left - 1));
      } else {
        res.set_content("arrived", "text/plain");
      }
    });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server_.Get("/picture/rgba", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(png_bytes(3, 2, 4, kRgba), "image/png");
    });
    server_.Get("/picture/rgb", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(png_bytes(2, 2, 3, kRgb), "image/png");
    });
    server_.Get("/picture/wide", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(png_bytes(9, 1, 3, std::vector<uint8_t>(27, 7)), "image/png");
    });
    // Header intact, pixel data cut off: passes the size check, fails the decode.
    server_.Get("/picture/truncated", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(png_bytes(3, 2, 4, kRgba).substr(0, 40), "image/png");
    });
    server_.Get(R"(/other/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(testing_support::other_pictures().at(std::stoul(req.matches[1])).bytes,
                      "image/png");
    });
    server_.Get("/junk", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>not a picture</html>", "text/html");
    });
    // Holds the answer until the test opens the gate; held longer than any wait of a test, so
    // a request that ends before the gate opens was ended by the client.
    server_.Get("/gate", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++arrivals_;
      cv_.notify_all();
      cv_.wait_for(lock, std::chrono::seconds(30), [&] { return gate_open_; });
      res.set_content("released", "text/plain");
    });
    // Answers "together" only when two requests are inside at once.
    server_.Get("/together", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++arrivals_;
      cv_.notify_all();
      bool met = cv_.wait_for(lock, std::chrono::seconds(10), [&] { return arrivals_ >= 2; });
      res.set_content(met ? "together" : "alone", "text/plain");
    });
    // Sends the headers and one byte, then nothing until the gate opens.
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      auto calls = std::make_shared<int>(0);
      res.set_chunked_content_provider("text/plain", [this, calls](size_t, httplib::DataSink& s) {
        if ((*calls)++ == 0) return s.write("x", 1);
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(30), [&] { return gate_open_; });
        s.done();
        return true;
      });
    });

    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so TearDown must not come before that.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!server_.is_running() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(server_.is_running());
  }

  void TearDown() override {
    open_gate();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  bool wait_arrivals(int n) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return arrivals_ >= n; });
  }

  void open_gate() {
    std::lock_guard lock(mutex_);
    gate_open_ = true;
    cv_.notify_all();
  }

  // Small limits so the edges are cheap to reach; the text and picture limits differ so a mix-up
  // shows.
  static WebLimits small_limits() {
    WebLimits l;
    l.max_text_bytes = 1000;
    l.max_picture_bytes = 2000;
    l.max_picture_side = 8;
    return l;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  int arrivals_ = 0;
  bool gate_open_ = false;
};

TEST_F(WebTest, TextOutcomes) {
  struct Case {
    std::string address;
    bool network_error;
    bool protocol_error;
    long status;
    std::string body;
    std::string error;  // expected to be contained; empty means no error at all
  };
  const std::string host = "127.0.0.1:" + std::to_string(port_);
  const std::vector<Case> cases = {
      {url("/feed"), false, false, 200, R"({"Items":[]})", ""},
      {"HTTP://" + host + "/feed", false, false, 200, R"({"Items":[]})", ""},
      {url("/missing"), false, true, 404, "no such feed", "404 Not Found"},
      {url("/sized/1000"), false, false, 200, std::string(1000, 'x'), ""},
      {url("/sized/1001"), true, false, -1, "", "limit of 1000 bytes"},
      {url("/chunked/1000"), false, false, 200, std::string(1000, 'x'), ""},
      {url("/chunked/1001"), true, false, -1, "", "limit of 1000 bytes"},
      // The picture limit is larger, but this is a text request.
      {url("/sized/1500"), true, false, -1, "", "limit of 1000 bytes"},
      {url("/hop/5"), false, false, 200, "arrived", ""},
      {url("/hop/6"), true, false, -1, "", "redirect"},
      {url("/to-file"), true, false, -1, "", "file"},
  };
  WebClient client(small_limits());
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const Case& c : cases) requests.push_back(client.get_text(c.address));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const WebRequest& r = *requests[i];
    SCOPED_TRACE(c.address);
    ASSERT_TRUE(await(client, requests[i]));
    EXPECT_EQ(r.network_error, c.network_error) << r.error;
    EXPECT_EQ(r.protocol_error, c.protocol_error);
    if (c.status >= 0) {
      EXPECT_EQ(r.status, c.status);
    }
    EXPECT_EQ(r.body, c.body);
    if (c.error.empty()) {
      EXPECT_EQ(r.error, "");
    } else {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
  }
  EXPECT_TRUE(client.idle());
}

TEST_F(WebTest, RefusesOtherSchemesWithoutTheNetwork) {
  const std::string host = "127.0.0.1:" + std::to_string(port_);
  const std::vector<std::string> addresses = {
      "file:///etc/hostname",       "ftp://" + host + "/feed", host + "/feed", "", "http://",
      "http://" + host + "/fe\ned",
  };
  WebClient client;
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const auto& a : addresses) requests.push_back(client.get_text(a));
  client.deliver();
  for (size_t i = 0; i < addresses.size(); ++i) {
    SCOPED_TRACE(addresses[i]);
    const WebRequest& r = *requests[i];
    // Ready on the very first delivery: nothing went out to wait for.
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(r.network_error);
    EXPECT_FALSE(r.protocol_error);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.body, "");
  }
  EXPECT_TRUE(client.idle());
}

TEST_F(WebTest, RefusedConnectionIsANetworkError) {
  // Bound but not listening: connecting is refused, and nobody else can take the port meanwhile.
  int port = 0;
  const int fd = testing_support::loopback_socket(false, port);
  ASSERT_GE(fd, 0);

  WebClient client;
  auto text = client.get_text("http://127.0.0.1:" + std::to_string(port) + "/feed");
  auto picture = client.get_picture("http://127.0.0.1:" + std::to_string(port) + "/icon.png");
  for (const auto& r : {text, picture}) {
    ASSERT_TRUE(await(client, r));
    EXPECT_TRUE(r->network_error);
    EXPECT_FALSE(r->protocol_error);
    EXPECT_EQ(r->status, 0);
    EXPECT_FALSE(r->error.empty());
  }
  ::close(fd);
}

// The network library is opened when the first request goes out; one that is missing or is
// not libcurl ends that request, and every later one, with the loader's reason.
TEST_F(WebTest, ANetworkLibraryThatCannotBeOpenedEndsEveryRequest) {
  struct Case {
    std::string library;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"libbrindlewick-no-such-library.so.0", "libbrindlewick-no-such-library.so.0"},
      {"libm.so.6", "libm.so.6 has no curl_global_init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    WebClient client(small_limits(), c.library);
    auto first = client.get_text(url("/feed"));
    auto second = client.get_picture(url("/icon.png"));
    ASSERT_TRUE(await(client, first));
    ASSERT_TRUE(await(client, second));
    auto later = client.get_text(url("/feed"));
    ASSERT_TRUE(await(client, later));
    for (const auto& r : {first, second, later}) {
      EXPECT_TRUE(r->network_error);
      EXPECT_FALSE(r->protocol_error);
      EXPECT_EQ(r->status, 0);
      EXPECT_NE(r->error.find("web requests are unavailable"), std::string::npos) << r->error;
      EXPECT_NE(r->error.find(c.error), std::string::npos) << r->error;
    }
    EXPECT_TRUE(client.idle());
  }
}

// Held, a client sends nothing; released, it sends what waited. One let go while held ends its
// requests like any other.
TEST_F(WebTest, AHeldClientSendsOnlyOnceReleased) {
  WebClient client;
  client.hold_start(true);
  auto r = client.get_text(url("/feed"));
  const auto until = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < until) {
    client.deliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(r->done);
  EXPECT_FALSE(client.idle());
  client.hold_start(false);
  ASSERT_TRUE(await(client, r));
  EXPECT_FALSE(r->network_error) << r->error;
  EXPECT_EQ(r->body, R"({"Items":[]})");

  auto held = std::make_unique<WebClient>();
  held->hold_start(true);
  auto waiting = held->get_text(url("/feed"));
  held.reset();
  ASSERT_TRUE(waiting->done);
  EXPECT_TRUE(waiting->network_error);
  EXPECT_EQ(waiting->error, "cancelled");
}

TEST_F(WebTest, PictureOutcomes) {
  std::vector<uint8_t> rgb_as_rgba;
  for (size_t i = 0; i < kRgb.size(); i += 3) {
    rgb_as_rgba.insert(rgb_as_rgba.end(), {kRgb[i], kRgb[i + 1], kRgb[i + 2], 255});
  }
  struct Case {
    std::string path;
    bool network_error;
    bool protocol_error;
    int width, height;
    std::vector<uint8_t> rgba;
    std::string error;  // contained; empty means a usable picture
    bool body_kept;
  };
  const std::vector<Case> cases = {
      {"/picture/rgba", false, false, 3, 2, kRgba, "", false},
      {"/picture/rgb", false, false, 2, 2, rgb_as_rgba, "", false},
      {"/picture/wide", false, false, 0, 0, {}, "too large", true},
      {"/picture/truncated", false, false, 0, 0, {}, "could not be decoded", true},
      {"/junk", false, false, 0, 0, {}, "not a picture", true},
      {"/missing", false, true, 0, 0, {}, "404", true},
      // Within the picture limit though over the text one: refused only as a picture.
      {"/sized/1500", false, false, 0, 0, {}, "not a picture", true},
      {"/chunked/2001", true, false, 0, 0, {}, "limit of 2000 bytes", false},
  };
  WebClient client(small_limits());
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const Case& c : cases) requests.push_back(client.get_picture(url(c.path)));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const WebRequest& r = *requests[i];
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(await(client, requests[i]));
    EXPECT_EQ(r.network_error, c.network_error) << r.error;
    EXPECT_EQ(r.protocol_error, c.protocol_error);
    EXPECT_EQ(r.picture.width, c.width);
    EXPECT_EQ(r.picture.height, c.height);
    EXPECT_EQ(r.picture.rgba, c.rgba);
    if (c.error.empty()) {
      EXPECT_EQ(r.error, "");
    } else {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    EXPECT_EQ(!r.body.empty(), c.body_kept);
  }
  EXPECT_EQ(requests[5]->body, "no such feed");
  EXPECT_EQ(requests[5]->status, 404);
}

// Icons come as PNG or JPEG; any other format is refused before a decoder sees it, whatever the
// server calls it, and the worker goes on to the next request. The side limit is the shipped
// one, so the HDR file's 4096 x 4096 header does not stop it early.
TEST_F(WebTest, PicturesInOtherFormatsAreRefusedAndTheNextRequestCompletes) {
  const auto others = testing_support::other_pictures();
  WebClient client;
  for (size_t i = 0; i < others.size(); ++i) {
    SCOPED_TRACE(others[i].format);
    auto picture = client.get_picture(url("/other/" + std::to_string(i)));
    auto next = client.get_text(url("/feed"));
    ASSERT_TRUE(await(client, picture));
    EXPECT_FALSE(picture->network_error);
    EXPECT_FALSE(picture->protocol_error);
    EXPECT_EQ(picture->error, "not a picture: not PNG or JPEG");
    EXPECT_EQ(picture->picture.width, 0);
    EXPECT_TRUE(picture->picture.rgba.empty());
    EXPECT_EQ(picture->body, others[i].bytes);
    ASSERT_TRUE(await(client, next));
    EXPECT_EQ(next->body, R"({"Items":[]})");
  }
}

// A text request with a reader has its body read on the worker, answers with an error status
// included, and the result comes with the request; no body, no reading.
TEST_F(WebTest, ATextReaderReadsTheBodyOffTheMainThread) {
  using Reading = std::pair<std::thread::id, std::string>;
  engine::TextReader reader;
  reader.read = [](std::string_view text) {
    return std::any(Reading{std::this_thread::get_id(), std::string(text)});
  };
  int refused_port = 0;
  const int fd = testing_support::loopback_socket(false, refused_port);
  ASSERT_GE(fd, 0);
  struct Case {
    std::string address;
    bool read;
    std::string text;
  };
  const std::vector<Case> cases = {
      {url("/feed"), true, R"({"Items":[]})"},
      {url("/missing"), true, "no such feed"},
      {url("/sized/0"), false, ""},
      {"http://127.0.0.1:" + std::to_string(refused_port) + "/feed", false, ""},
      {"file:///etc/hostname", false, ""},
  };
  WebClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    auto r = client.get_text(c.address, reader);
    ASSERT_TRUE(await(client, r));
    const auto* reading = std::any_cast<Reading>(&r->parsed);
    ASSERT_EQ(reading != nullptr, c.read);
    if (!reading) continue;
    EXPECT_NE(reading->first, std::this_thread::get_id());
    EXPECT_EQ(reading->second, c.text);
    EXPECT_EQ(r->body, c.text);
  }
  // Without a reader nothing is read.
  auto plain = client.get_text(url("/feed"));
  ASSERT_TRUE(await(client, plain));
  EXPECT_FALSE(plain->parsed.has_value());
  ::close(fd);
}

TEST_F(WebTest, ResultsAppearOnlyThroughDeliver) {
  WebClient client;
  auto r = client.get_text(url("/gate"));
  EXPECT_FALSE(client.idle());
  ASSERT_TRUE(wait_arrivals(1));
  open_gate();
  // Give the worker ample time to finish; a result written from the worker would show here.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(r->done);
  EXPECT_EQ(r->status, 0);
  EXPECT_EQ(r->body, "");
  EXPECT_FALSE(client.idle());
  ASSERT_TRUE(await(client, r));
  EXPECT_EQ(r->body, "released");
  EXPECT_EQ(r->status, 200);
  EXPECT_TRUE(client.idle());
}

TEST_F(WebTest, SeveralRequestsRunAtOnce) {
  WebClient client;
  auto a = client.get_text(url("/together"));
  auto b = client.get_text(url("/together"));
  ASSERT_TRUE(await(client, a));
  ASSERT_TRUE(await(client, b));
  EXPECT_EQ(a->body, "together");
  EXPECT_EQ(b->body, "together");
}

TEST_F(WebTest, TimeLimitsEndStuckTransfers) {
  struct Case {
    const char* name;
    std::string path;
    WebLimits limits;
  };
  WebLimits total;
  total.total_timeout_ms = 300;
  WebLimits stalled;
  stalled.low_speed_bytes_per_s = 100;
  stalled.low_speed_time_s = 1;
  const std::vector<Case> cases = {{"total", "/gate", total}, {"stalled", "/stall", stalled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebClient client(c.limits);
    auto r = client.get_text(url(c.path));
    // The gate stays shut for the whole wait: only a limit can end the transfer.
    ASSERT_TRUE(await(client, r));
    EXPECT_TRUE(r->network_error);
    EXPECT_FALSE(r->error.empty());
    EXPECT_EQ(r->body, "");
  }
}

TEST_F(WebTest, ReleasedRequestIsAbandoned) {
  WebClient client;
  auto r = client.get_text(url("/gate"));
  ASSERT_TRUE(wait_arrivals(1));
  r.reset();
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!client.idle() && Clock::now() < deadline) {
    client.deliver();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The gate is still shut, so only dropping the transfer can have made the client idle.
  EXPECT_TRUE(client.idle());
}

TEST_F(WebTest, DestroyingTheClientEndsOpenRequests) {
  auto client = std::make_unique<WebClient>();
  auto open = client->get_text(url("/gate"));
  auto refused = client->get_text("file:///etc/hostname");
  ASSERT_TRUE(wait_arrivals(1));
  client.reset();
  ASSERT_TRUE(open->done);
  EXPECT_TRUE(open->network_error);
  EXPECT_EQ(open->error, "cancelled");
  EXPECT_EQ(open->body, "");
  // A result that had finished is handed over as it was, not cancelled.
  ASSERT_TRUE(refused->done);
  EXPECT_TRUE(refused->network_error);
  EXPECT_NE(refused->error, "cancelled");
}

}  // namespace
