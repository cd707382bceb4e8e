// A promotion feed server on the loopback interface for driver scenarios, on a port the system
// picks, so scenarios can run side by side.
//
//   bw_feed_server DIR
//
// Prints its address ("http://127.0.0.1:PORT") on one line, then serves:
//   /NAME.json         DIR/NAME.json with every "@BASE@" replaced by that address
//   /art/banner.png    a 384x96 picture, /art/native.png 128x128, /art/interstitial.png 320x180
//   /art/junk.png      text that is not a picture
// and answers 404 to anything else. It stops when its standard input ends (the scenario runner
// holds the other end, so the server goes with it however the runner ends) or after 10 minutes.

#include <httplib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback.h"

namespace {

struct Rgb {
  float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A little landscape: a sky fading to the horizon, a sun, two rolling hills, a red-roofed
// cottage and a play badge, in each shape's own colours.
std::string picture(int w, int h, Rgb sky, Rgb hill) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  const float sun_x = w * 0.78f, sun_y = h * 0.3f, sun_r = h * 0.16f;
  const float house_x = w * 0.28f, house_w = h * 0.34f, ground = h * 0.72f;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      Rgb c = mix(sky, {1, 0.97f, 0.9f}, fy / h);
      if (std::hypot(fx - sun_x, fy - sun_y) < sun_r) c = {1, 0.86f, 0.35f};
      const float far = h * (0.62f + 0.08f * std::sin(fx / w * 5.0f));
      if (fy > far) c = mix(hill, {0.2f, 0.35f, 0.2f}, 0.35f);
      const float near = h * (0.74f + 0.07f * std::sin(fx / w * 3.0f + 2.0f));
      if (fy > near) c = hill;
      const bool walls = fx > house_x && fx < house_x + house_w && fy > ground - house_w * 0.7f &&
                         fy < ground + house_w * 0.05f;
      const float roof_base = ground - house_w * 0.7f;
      const float half = house_w * 0.62f - (roof_base - fy) * 0.9f;
      const bool roof = fy <= roof_base && fy > roof_base - house_w * 0.55f &&
                        std::fabs(fx - (house_x + house_w * 0.5f)) < half;
      if (walls) c = {0.98f, 0.93f, 0.8f};
      if (roof) c = {0.82f, 0.3f, 0.24f};
      // A round play badge: this is a game to try.
      const float bx = w - h * 0.42f, by = h * 0.62f, br = h * 0.26f;
      const float dx = fx - bx, dy = fy - by;
      if (std::hypot(dx, dy) < br) {
        c = {0.98f, 0.55f, 0.2f};
        if (dx > -br * 0.35f && dx < br * 0.5f && std::fabs(dy) < (br * 0.5f - dx) * 0.6f)
          c = {1, 1, 1};
      }
      const size_t i = (static_cast<size_t>(y) * w + x) * 3;
      px[i] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      px[i + 1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      px[i + 2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    }
  }
  return testing_support::png_bytes(w, h, 3, px);
}

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bw_feed_server DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  httplib::Server server;
  std::string base;

  const std::string banner = picture(384, 96, {0.45f, 0.7f, 0.95f}, {0.45f, 0.75f, 0.35f});
  const std::string native = picture(128, 128, {0.95f, 0.62f, 0.45f}, {0.5f, 0.7f, 0.3f});
  const std::string interstitial = picture(320, 180, {0.55f, 0.5f, 0.9f}, {0.35f, 0.65f, 0.45f});
  server.Get("/art/banner.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(banner, "image/png");
  });
  server.Get("/art/native.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(native, "image/png");
  });
  server.Get("/art/interstitial.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(interstitial, "image/png");
  });
  server.Get("/art/junk.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>no picture here</html>", "image/png");
  });
  server.Get(
      R"(/([A-Za-z0-9_-]+\.json))", [&](const httplib::Request& req, httplib::Response& res) {
        std::string text;
        if (!read_file(dir + "/" + req.matches[1].str(), text)) {
          res.status = 404;
          return;
        }
        for (size_t at = text.find("@BASE@"); at != std::string::npos; at = text.find("@BASE@", at))
          text.replace(at, 6, base);
        res.set_content(text, "application/json");
      });

  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::fprintf(stderr, "bw_feed_server: cannot bind a loopback port\n");
    return 1;
  }
  base = "http://127.0.0.1:" + std::to_string(port);
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::printf("%s\n", base.c_str());
  std::fflush(stdout);

  // Until standard input ends, or the lifetime runs out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd in{0, POLLIN, 0};
    const int ready = ::poll(&in, 1, 200);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buf[64];
    if (::read(0, buf, sizeof buf) <= 0) break;
  }
  server.stop();
  serving.join();
  return 0;
}
