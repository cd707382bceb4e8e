// The web client in the browser: each request is one fetch() of the page, so the browser's own
// networking does the work (TLS and its certificate checks, redirects, connection reuse, the
// page's origin rules), with no worker thread. The limits are the desktop client's: a total time,
// no progress for the low-speed time (waiting for the answer included), and the body size, counted
// as the bytes arrive whatever the server announced. What the browser keeps to itself stays
// there: a redirect chain is followed up to the browser's own cap, and a connection that fails
// says only "network error".
//
// Results arrive in the page's event loop, between frames; they wait in `finished` until the
// frame's deliver(), exactly as the desktop worker's do.

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/picture_reader.h"
#include "engine/web.h"
#include "engine/web_shared.h"

// The JavaScript half. `limit` is the body size limit in bytes; the times are in milliseconds.
// The answer comes back through bw_fetch_done (below) unless bw_fetch_abort came first.
// clang-format off
EM_JS(void, bw_fetch_start, (int client, int id, const char* url, int limit, int total_ms,
                             int stall_ms), {
  const address = UTF8ToString(url);
  const fetches = Module.bwFetches || (Module.bwFetches = new Map());
  const controller = new AbortController();
  const entry = { controller: controller, why: "" };
  fetches.set(id, entry);
  const stop = function(why) {
    if (entry.why) return;
    entry.why = why;
    controller.abort();
  };
  let stall = 0;
  const progress = function() {
    clearTimeout(stall);
    stall = setTimeout(function() { stop("no data for " + stall_ms / 1000 + " s"); }, stall_ms);
  };
  const total = setTimeout(function() {
    stop("timed out after " + total_ms / 1000 + " s");
  }, total_ms);
  const finish = function(network, status, text, bytes) {
    clearTimeout(stall);
    clearTimeout(total);
    if (fetches.get(id) !== entry) return;  // the game let go of it
    fetches.delete(id);
    const n = bytes ? bytes.length : 0;
    const body = n > 0 ? _malloc(n) : 0;
    if (n > 0 && !body) {
      network = 1;
      text = "out of memory for the response body";
    } else if (n > 0) {
      HEAPU8.set(bytes, body);
    }
    const length = lengthBytesUTF8(text) + 1;
    const message = _malloc(length);
    if (message) stringToUTF8(text, message, length);
    _bw_fetch_done(client, id, network, status, message, body, body ? n : 0);
    if (message) _free(message);
    if (body) _free(body);
  };
  progress();
  fetch(address, { signal: controller.signal, redirect: "follow", credentials: "omit" })
    .then(async function(response) {
      progress();
      const line = "HTTP " + response.status + (response.statusText ? " " + response.statusText : "");
      const chunks = [];
      let size = 0;
      const reader = response.body ? response.body.getReader() : null;
      while (reader) {
        const part = await reader.read();
        if (part.done) break;
        size += part.value.length;
        if (size > limit) {
          stop("response body over the limit of " + limit + " bytes");
          finish(1, response.status, entry.why, null);
          return;
        }
        chunks.push(part.value);
        progress();
      }
      const bytes = new Uint8Array(size);
      let at = 0;
      for (const c of chunks) {
        bytes.set(c, at);
        at += c.length;
      }
      finish(0, response.status, line, bytes);
    })
    .catch(function(error) {
      const what = error && error.message ? error.message : String(error);
      finish(1, 0, entry.why || "network error (" + what + ")", null);
    });
});

EM_JS(void, bw_fetch_abort, (int id), {
  const fetches = Module.bwFetches;
  const entry = fetches ? fetches.get(id) : undefined;
  if (!entry) return;
  fetches.delete(id);
  entry.why = "cancelled";
  entry.controller.abort();
});
// clang-format on

namespace engine {

namespace {

using Outcome = WebOutcome;

// The page calls back with a client's number, never a pointer: a client gone in between is
// simply not found.
using Arrival =
    std::function<void(int request, bool network, long status, std::string text, std::string body)>;
std::map<int, Arrival>& clients() {
  static std::map<int, Arrival> registry;
  return registry;
}

}  // namespace

struct WebClient::Impl {
  struct Pending {
    std::weak_ptr<WebRequest> target;
    WebKind kind = WebKind::Text;
  };

  explicit Impl(WebLimits l) : limits(l) {}

  WebLimits limits;
  int id = 0;  // this client in the registry below
  int next_request = 1;
  std::map<int, Pending> pending;  // fetches the page is running
  std::vector<Outcome> finished;   // answers waiting for deliver()
  // Every request not yet known to be done, so the destructor can cancel the open ones.
  std::vector<std::weak_ptr<WebRequest>> issued;

  void arrived(int request, bool network, long status, std::string text, std::string body);
};

void WebClient::Impl::arrived(int request, bool network, long status, std::string text,
                              std::string body) {
  auto it = pending.find(request);
  if (it == pending.end()) return;
  Pending p = std::move(it->second);
  pending.erase(it);
  if (network) {
    Outcome o = web_failure(p.target, std::move(text));
    o.status = status;
    finished.push_back(std::move(o));
    return;
  }
  Outcome o;
  o.target = p.target;
  o.status = status;
  if (status >= 400) {
    o.protocol_error = true;
    o.error = text.empty() ? "HTTP status " + std::to_string(status) : std::move(text);
    o.body = std::move(body);
  } else if (p.kind == WebKind::Text) {
    o.body = std::move(body);
  } else if (!decode_picture(body, limits.max_picture_side, o.picture, o.error)) {
    o.body = std::move(body);
  }
  finished.push_back(std::move(o));
}

WebClient::WebClient(WebLimits limits, std::string) : impl_(std::make_unique<Impl>(limits)) {
  static int next_client = 1;
  impl_->id = next_client++;
  Impl* impl = impl_.get();
  clients()[impl->id] = [impl](int request, bool network, long status, std::string text,
                               std::string body) {
    impl->arrived(request, network, status, std::move(text), std::move(body));
  };
}

WebClient::~WebClient() {
  clients().erase(impl_->id);
  for (const auto& [request, p] : impl_->pending) bw_fetch_abort(request);
  impl_->pending.clear();
  deliver();
  cancel_unfinished(impl_->issued);
}

std::shared_ptr<WebRequest> WebClient::get_text(const std::string& url) {
  return start(url, WebKind::Text);
}

std::shared_ptr<WebRequest> WebClient::get_picture(const std::string& url) {
  return start(url, WebKind::Picture);
}

std::shared_ptr<WebRequest> WebClient::start(const std::string& url, WebKind kind) {
  auto request = std::make_shared<WebRequest>();
  request->url = url;
  request->kind = kind;
  impl_->issued.push_back(request);
  const std::string why = web_request_refusal(url);
  if (!why.empty()) {
    impl_->finished.push_back(web_failure(request, why));
    return request;
  }
  const int id = impl_->next_request++;
  impl_->pending[id] = Impl::Pending{request, kind};
  const WebLimits& l = impl_->limits;
  const size_t limit = kind == WebKind::Picture ? l.max_picture_bytes : l.max_text_bytes;
  bw_fetch_start(impl_->id, id, url.c_str(), static_cast<int>(limit),
                 static_cast<int>(l.total_timeout_ms), static_cast<int>(l.low_speed_time_s * 1000));
  return request;
}

void WebClient::deliver() {
  // Nobody holds these any more: the page stops fetching them.
  for (auto it = impl_->pending.begin(); it != impl_->pending.end();) {
    if (it->second.target.expired()) {
      bw_fetch_abort(it->first);
      it = impl_->pending.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<Outcome> batch;
  batch.swap(impl_->finished);
  deliver_outcomes(batch, impl_->issued);
}

// The browser has no library to load.
void WebClient::hold_start(bool) {}

bool WebClient::idle() const {
  return impl_->pending.empty() && impl_->finished.empty();
}

std::size_t WebClient::in_flight() const {
  return impl_->pending.size();
}

}  // namespace engine

// The page's answer to bw_fetch_start. `text` is the status line, or why the request failed;
// `body` (size bytes) is the page's memory, freed by the page after this returns.
extern "C" EMSCRIPTEN_KEEPALIVE void bw_fetch_done(int client, int request, int network, int status,
                                                   const char* text, const std::uint8_t* body,
                                                   int size) {
  auto& registry = engine::clients();
  auto it = registry.find(client);
  if (it == registry.end()) return;
  std::string bytes;
  if (body && size > 0)
    bytes.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(size));
  it->second(request, network != 0, status, text ? text : "", std::move(bytes));
}
