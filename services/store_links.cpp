/*
 * Builds the web address of an app's store page from its id.
 */
#include "services/store_links.h"

#include "platform/net/link_opener.h"

namespace store_links {

std::string details_page(const std::string& app_id) {
  return std::string(platform::LinkOpener::kStoreWebPage) + "/apps/details?id=" + app_id;
}

}  // namespace store_links
