#include "engine/web_shared.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "engine/web.h"

namespace engine {

namespace {

// `scheme` is lower case.
bool starts_with_nocase(std::string_view url, std::string_view scheme) {
  if (url.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

}  // namespace

std::string web_request_refusal(std::string_view url) {
  // Read as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be negative and count as
  // control characters.
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) return "malformed address";
  }
  // Something must follow the scheme.
  auto has_scheme = [&](std::string_view scheme) {
    return url.size() > scheme.size() && starts_with_nocase(url, scheme);
  };
  if (has_scheme("http://") || has_scheme("https://")) return {};
  return "unsupported address (only http and https)";
}

// Stricter than web_request_refusal: spaces are refused too, and a host must follow the scheme.
bool is_web_address(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  auto has_scheme = [&](std::string_view scheme) { return starts_with_nocase(url, scheme); };
  size_t start = 0;
  if (has_scheme("https://"))
    start = 8;
  else if (has_scheme("http://"))
    start = 7;
  else
    return false;
  std::string_view host = url.substr(start);
  // Cut at the path, query or fragment first, so that an '@' further on is not taken for the end
  // of the user part. From "me@host:80/x" this leaves "me@host:80", and the next line leaves
  // "host:80".
  host = host.substr(0, host.find_first_of("/?#"));
  if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (!host.empty() && host.front() == '[') {  // an IPv6 address
    const size_t close = host.find(']');
    // "[]" closes at 1 and is refused; there must be something between the brackets.
    return close != std::string_view::npos && close > 1;
  }
  return !host.empty() && host.front() != ':';
}

std::string printable_address(std::string_view url) {
  constexpr std::size_t kShown = 300;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t used = 0;
  for (; used < url.size(); ++used) {
    const auto c = static_cast<unsigned char>(url[used]);
    const std::size_t width = c > 0x20 && c < 0x7f ? 1 : 3;
    if (out.size() + width > kShown) break;
    if (width == 1) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  if (used < url.size()) out += "... (" + std::to_string(url.size()) + " bytes in all)";
  return out;
}

WebOutcome web_failure(std::weak_ptr<WebRequest> target, std::string error) {
  WebOutcome o;
  o.target = std::move(target);
  o.network_error = true;
  o.error = std::move(error);
  return o;
}

void read_body(const TextReader& reader, std::string_view body, WebOutcome& outcome) {
  if (!reader.read) return;
  try {
    outcome.parsed = reader.read(body);
  } catch (...) {
    outcome.parsed.reset();
  }
}

void deliver_outcomes(std::vector<WebOutcome>& batch,
                      std::vector<std::weak_ptr<WebRequest>>& issued) {
  for (auto& o : batch) {
    std::shared_ptr<WebRequest> r = o.target.lock();
    if (!r || r->done) continue;
    r->network_error = o.network_error;
    r->protocol_error = o.protocol_error;
    r->status = o.status;
    r->error = std::move(o.error);
    r->body = std::move(o.body);
    r->picture = std::move(o.picture);
    r->parsed = std::move(o.parsed);
    r->done = true;
  }
  issued.erase(std::remove_if(issued.begin(), issued.end(),
                              [](const std::weak_ptr<WebRequest>& w) {
                                auto r = w.lock();
                                return !r || r->done;
                              }),
               issued.end());
}

void cancel_unfinished(const std::vector<std::weak_ptr<WebRequest>>& issued) {
  for (const auto& weak : issued) {
    std::shared_ptr<WebRequest> r = weak.lock();
    if (!r || r->done) continue;
    r->network_error = true;
    r->error = "cancelled";
    // Set even though no answer came, or whoever waits for `done` would wait for good.
    r->done = true;
  }
}

}  // namespace engine
