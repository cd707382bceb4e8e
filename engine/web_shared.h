#pragma once
// What both web clients do alike (libcurl's on the desktop, the browser's fetch): which addresses
// may go out, and how a finished request's outcome reaches the game. Internal to the engine's
// web clients; pictures become pixels in engine/picture_reader.h.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web.h"

namespace engine {

// Empty when a request for `url` may go to the network, else why not: "malformed address" or
// "unsupported address (only http and https)". Checked before anything else sees the address, so
// a file:// or any other scheme never reaches a protocol handler.
std::string web_request_refusal(std::string_view url);

// What a client found out about one request, until deliver() copies it into the request.
struct WebOutcome {
  std::weak_ptr<WebRequest> target;
  bool network_error = false;
  bool protocol_error = false;
  long status = 0;
  std::string error;
  std::string body;
  Picture picture;
  std::any parsed;
};

// Runs `reader` on `body` and keeps its result in `outcome.parsed`; a reader that throws (out of
// memory) leaves it empty. Any thread.
void read_body(const TextReader& reader, std::string_view body, WebOutcome& outcome);

// A request that ended without a usable answer: network_error with `error`.
WebOutcome web_failure(std::weak_ptr<WebRequest> target, std::string error);

// The main thread's hand-over: each outcome whose request is still held and not yet done fills it
// in and sets `done`; then every request that is done or let go leaves `issued`.
void deliver_outcomes(std::vector<WebOutcome>& batch,
                      std::vector<std::weak_ptr<WebRequest>>& issued);

// A client going away: every request in `issued` that is still held and not done ends done, with
// network_error and the error "cancelled".
void cancel_unfinished(const std::vector<std::weak_ptr<WebRequest>>& issued);

}  // namespace engine
