#pragma once
// The forms of the store links the game opens. A promoted game's page is the store's public web
// details page, which every device can open; the game's own rating page (mainmenu::Rateus) uses
// the store's own scheme, "market://details?id=" + Adsids::PACKAGE_NAME.

#include <string>

namespace store_links {

// "https://<store web host>/store/apps/details?id=" + `app_id`.
std::string details_page(const std::string& app_id);

}  // namespace store_links
