#pragma once
// Web requests as the game sees them: started from behaviours, awaited by routines
// (`co_await wait_for(request)`), finished results handed over at the start of each frame.

#include <memory>
#include <string>
#include <utility>

#include "engine/service.h"
#include "engine/web.h"

namespace engine {

class Web : public Service {
 public:
  explicit Web(World& world) : Service(world) {}

  std::shared_ptr<WebRequest> get_text(const std::string& url) { return client().get_text(url); }
  std::shared_ptr<WebRequest> get_text(const std::string& url, TextReader reader) {
    return client().get_text(url, std::move(reader));
  }
  std::shared_ptr<WebRequest> get_picture(const std::string& url) {
    return client().get_picture(url);
  }
  // Replaces the limits for requests made from now on (tests use small ones).
  void set_limits(const WebLimits& limits) {
    limits_ = limits;
    client_.reset();
  }
  // See WebClient::hold_start; kept for a client made later too.
  void hold_start(bool held) {
    held_ = held;
    if (client_) client_->hold_start(held);
  }
  bool idle() const { return !client_ || client_->idle(); }
  // Requests still queued or running (see WebClient::in_flight).
  std::size_t in_flight() const { return client_ ? client_->in_flight() : 0; }

  void on_frame_begin() override {
    if (client_) client_->deliver();
  }

 private:
  WebClient& client() {
    if (!client_) {
      client_ = std::make_unique<WebClient>(limits_);
      client_->hold_start(held_);
    }
    return *client_;
  }
  WebLimits limits_;
  bool held_ = false;
  std::unique_ptr<WebClient> client_;
};

}  // namespace engine
