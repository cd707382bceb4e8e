#include "services/cross_promo.h"

#include <algorithm>
#include <any>
#include <memory>
#include <utility>

#include "engine/log.h"
#include "engine/web.h"
#include "engine/web_service.h"
#include "engine/world.h"
#include "platform/net/network.h"
#include "platform/platform_services.h"
#include "services/adsids.h"
#include "services/json_helper.h"
#include "services/services_process_state.h"
#include "services/store_links.h"

void CrossPromo::on_created() {
  auto& ins = ServicesProcessState::of(world()).CrossPromo.ins;
  if (ins) {
    world().destroy(object());
    return;
  }
  ins = this;
  world().keep_across_loads(object());
  register_routine("getData", [this] { return getData(); });
}

void CrossPromo::on_enable() {
  subscribed_ = true;
  if (listening_) return;
  listening_ = true;
  // The world has no way to unsubscribe but the owner going; on_disable mutes it instead.
  world().on_scene_loaded(*this, [this](engine::Scene&, engine::LoadMode) {
    if (subscribed_) scene_loaded();
  });
}

void CrossPromo::on_disable() {
  subscribed_ = false;
}

void CrossPromo::on_destroy() {
  auto& ins = ServicesProcessState::of(world()).CrossPromo.ins;
  if (ins == this) ins = nullptr;
}

void CrossPromo::scene_loaded() {
  auto* services = world().find_service<platform::PlatformServices>();
  if (!services || !services->network || !services->network->is_online()) {
    log("No Internet Connection");
    return;
  }
  if (loadedGames.empty()) start_routine("getData");
}

engine::Routine CrossPromo::getData() {
  engine::TextReader reader;
  reader.read = [](std::string_view text) { return std::any(read_feed(text)); };
  // The shape the reader looks at: the wrapper's array of records with their text members.
  reader.json_outline = JsonHelper::ToJson(std::vector<Game>(1));
  std::shared_ptr<engine::WebRequest> request =
      world().service<engine::Web>().get_text(url, std::move(reader));
  co_await engine::wait_for(request);
  if (request->network_error || request->body.empty()) {
    // A 200 with nothing in it has no error text of its own.
    log(": Error: " + (request->error.empty() ? std::string("empty response") : request->error));
    log("Promotion feed: request for " + engine::printable_address(request->url));
  } else if (auto* reading = std::any_cast<Reading>(&request->parsed)) {
    // A status of 400 or more is no error here: its body is read like any other.
    take(std::move(*reading));
  } else {
    take(Reading{{}, "out of memory"});
  }
}

void CrossPromo::ProcessJson(const std::string& json) {
  take(read_feed(json));
}

CrossPromo::Reading CrossPromo::read_feed(std::string_view json) {
  Reading r;
  try {
    r.games = JsonHelper::FromJson<Game>(json, &r.why);
  } catch (...) {
    // The JSON library's only failure here is memory.
    r.games.clear();
    r.why = "out of memory";
  }
  return r;
}

void CrossPromo::take(Reading reading) {
  loadedGames = std::move(reading.games);
  if (!reading.why.empty()) {
    log("Promotion feed: not a promotion feed (" + reading.why + ")");
    return;
  }
  isloaded = true;
  const std::string own = store_links::details_page(Adsids::PACKAGE_NAME);
  if (loadedGames.empty()) {
    log("Promotion feed: no game to promote (the list is empty)");
  } else if (std::all_of(loadedGames.begin(), loadedGames.end(),
                         [&](const Game& g) { return g.GameLink == own; })) {
    log("Promotion feed: no game to promote (every entry is this game's own)");
  }
}

std::optional<Game> CrossPromo::LoadGame() {
  const std::string own = store_links::details_page(Adsids::PACKAGE_NAME);
  // Drawn as the feed's design says, until an entry is not our own; a list with none such would
  // draw forever, so it gives nothing.
  if (std::none_of(loadedGames.begin(), loadedGames.end(),
                   [&](const Game& g) { return g.GameLink != own; }))
    return std::nullopt;
  const int n = static_cast<int>(loadedGames.size());
  for (;;) {
    const Game& g = loadedGames[static_cast<std::size_t>(world().random().range(0, n))];
    if (g.GameLink != own) return g;
  }
}
