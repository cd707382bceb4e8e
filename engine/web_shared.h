#pragma once
// What both web clients do alike (libcurl's on the desktop, the browser's fetch): which addresses
// may go out, and how a picture's bytes become pixels. Internal to the engine's web clients.

#include <string>
#include <string_view>

#include "engine/web.h"

namespace engine {

// Empty when a request for `url` may go to the network, else why not: "malformed address" or
// "unsupported address (only http and https)". Checked before anything else sees the address, so
// a file:// or any other scheme never reaches a protocol handler.
std::string web_request_refusal(std::string_view url);

// Decodes a downloaded picture into `out` (RGBA, top row first), or says why not in `error`:
// not a picture, or more than `max_side` pixels a side. The header is read first, so a picture
// over the limit is refused before any pixel memory is taken. Never throws.
bool decode_picture(const std::string& bytes, int max_side, Picture& out, std::string& error);

}  // namespace engine
