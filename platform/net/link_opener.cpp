#include "platform/net/link_opener.h"

#include <cctype>
#include <utility>

#include "engine/web.h"
#include "platform/net/process_launch.h"

namespace platform {

namespace {

// `prefix` must be lower case, since only `s` is lowered. The cast is needed because tolower is
// undefined for negative char values.
bool starts_with_nocase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// Spaces and control bytes have no place in a link, and refusing them keeps log lines and the
// opener's argument one clean token.
bool has_bad_bytes(const std::string& s) {
  for (unsigned char c : s) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

// The next code point of UTF-8 text at `i` (moved past it), or -1 for bytes that are not
// UTF-8: a stray or missing continuation, an overlong form, a surrogate, or past U+10FFFF.
long next_code_point(const std::string& s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  int extra = 0;
  long cp = 0, least = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  if (s.size() - i <= static_cast<std::size_t>(extra)) return -1;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = byte(i + static_cast<std::size_t>(k));
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Characters that show nothing, or change how the rest shows, so that a link can read as one
// address and open another: C1 controls, format characters (bidirectional controls, zero-width
// joiners and spaces, soft hyphen, tags, the byte order mark) and every space and separator.
constexpr struct {
  long first, last;
} kHidden[] = {
    {0x0080, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x206F},   {0x3000, 0x3000},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// Not UTF-8, or holding a character that hides what the link opens.
bool has_hidden_characters(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const long cp = next_code_point(s, i);
    if (cp < 0) return true;
    for (const auto& r : kHidden)
      if (cp >= r.first && cp <= r.last) return true;
  }
  return false;
}

// "user@" or "user:password@" before the host: the part before the @ is not where the link
// goes, but it is what a reader takes for the host ("https://store.example@evil.example/").
bool has_user_information(const std::string& url) {
  const std::size_t start = url.find("//");
  if (start == std::string::npos) return false;
  const std::size_t end = url.find_first_of("/?#", start + 2);
  return url.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2)
             .find('@') != std::string::npos;
}

// What an application identifier of the store is made of: letters, digits, '_' and '.'.
bool is_app_id(const std::string& id) {
  if (id.empty()) return false;
  for (unsigned char c : id) {
    if (!std::isalnum(c) && c != '_' && c != '.') return false;
  }
  return true;
}

// Whether the query string "a=1&key=v" has `key` with a value, and every value of `key`
// passes `valid` (the store reads any of them).
template <class Valid>
bool query_values_pass(const std::string& query, const std::string& key, Valid valid) {
  bool found = false;
  std::size_t pos = 0;
  while (pos <= query.size()) {
    std::size_t end = query.find('&', pos);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(pos, end - pos);
    if (part.compare(0, key.size() + 1, key + "=") == 0) {
      if (!valid(part.substr(key.size() + 1))) return false;
      found = true;
    }
    pos = end + 1;
  }
  return found;
}

// The value of `key` in a query string "a=1&key=v", if present and not empty.
bool has_query_value(const std::string& query, const std::string& key) {
  std::size_t pos = 0;
  // The last part sets pos to size + 1, which ends the loop; an empty query still gets one pass.
  while (pos <= query.size()) {
    std::size_t end = query.find('&', pos);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(pos, end - pos);
    // For key "id", "id=" is too short to count, "id=a" passes and "grid=5" fails the prefix test.
    if (part.size() > key.size() + 1 && part.compare(0, key.size() + 1, key + "=") == 0) {
      return true;
    }
    pos = end + 1;
  }
  return false;
}

}  // namespace

LinkOpener::LinkOpener(engine::Log& log, Launcher launcher, std::string handler)
    : log_(log),
      launcher_(launcher ? std::move(launcher) : Launcher(launch_detached)),
      handler_(std::move(handler)) {}

std::optional<std::string> LinkOpener::desktop_target(const std::string& url) {
  if (url.empty() || has_bad_bytes(url) || has_hidden_characters(url)) return std::nullopt;
  if (engine::is_web_address(url)) {
    if (has_user_information(url)) return std::nullopt;
    // The store's own details page names an app as its store link does.
    const std::string details = std::string(kStoreWebPage) + "/apps/details?";
    if (starts_with_nocase(url, details) &&
        !query_values_pass(url.substr(details.size()), "id", is_app_id))
      return std::nullopt;
    return url;
  }
  if (starts_with_nocase(url, "market://")) {
    const std::string rest = url.substr(9);
    // An id is refused rather than mended: what reaches the store is what the feed said.
    if (rest.compare(0, 8, "details?") == 0 && query_values_pass(rest.substr(8), "id", is_app_id)) {
      return std::string(LinkOpener::kStoreWebPage) + "/apps/" + rest;
    }
    if (rest.compare(0, 7, "search?") == 0 && has_query_value(rest.substr(7), "q")) {
      return std::string(LinkOpener::kStoreWebPage) + "/" + rest;
    }
  }
  return std::nullopt;
}

bool LinkOpener::open(const std::string& url) {
  auto target = desktop_target(url);
  if (!target) {
    log_.write("open link refused: \"" + engine::printable_address(url) + "\"");
    return false;
  }
  opened_.push_back(OpenedLink{url, *target});
  if (launch_enabled_) {
    std::string error;
    if (!launcher_({handler_, *target}, error)) {
      log_.write("open link: cannot start " + handler_ + ": " + error);
    }
  }
  return true;
}

}  // namespace platform
