#pragma once
// Values of this run that the scenes take as field values: the bootstrap sets them from the
// command line before any scene is built. Reach it as `world.service<content::ContentOptions>()`.

#include <optional>
#include <string>

#include "engine/service.h"

namespace content {

class ContentOptions : public engine::Service {
 public:
  explicit ContentOptions(engine::World& world) : engine::Service(world) {}

  // The promotion feed's address; nothing means the address the scenes carry by default.
  std::optional<std::string> feed_url;
  // False: the scenes carry no feed (CrossPromo), so no promoted game shows, as with no network.
  // A browser page that was given no feed address has none to fetch: the default address is a
  // placeholder that no browser can reach, and a failed request is an error on its console.
  bool promotion_feed = true;
};

}  // namespace content
