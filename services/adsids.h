#pragma once
// The game's own store identity: the reference copy of what the app store knows it by. The
// rating link of the main menu is built from PACKAGE_NAME, not from the running app's
// identifier, so a build under another identifier still sends players to this game's page.

class Adsids {
 public:
  Adsids() = delete;

  // The store application identifier, in the store's reverse-domain form.
  static constexpr const char* PACKAGE_NAME = "com.brindlewick.game";
  static constexpr const char* GAME_FULLNAME = "Brindlewick";
  // The store's list of every game of the publisher.
  static constexpr const char* MORE_APPS_URL = "market://search?q=pub:Brindlewick+Studio";
};
