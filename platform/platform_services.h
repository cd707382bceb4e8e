#pragma once
// Where game code finds the platform services of this run: the bootstrap (or a test) makes the
// services and points these at them. Game code reaches them only through the world, as
// `world.service<platform::PlatformServices>()`, never through the shell.
//
// Every pointer may be null (a test that needs no analytics, a build without some service);
// the game then skips what needed it. The holder owns nothing: whoever sets a pointer keeps the
// service alive for as long as the world runs, and clears the pointer before destroying it.

#include "engine/service.h"

namespace platform {

class AdMediation;
class Analytics;
class AndroidBridge;
class LinkOpener;
class Network;

class PlatformServices : public engine::Service {
 public:
  explicit PlatformServices(engine::World& world) : engine::Service(world) {}

  Analytics* analytics = nullptr;
  AndroidBridge* android = nullptr;
  Network* network = nullptr;
  LinkOpener* links = nullptr;
  AdMediation* ads = nullptr;
};

}  // namespace platform
