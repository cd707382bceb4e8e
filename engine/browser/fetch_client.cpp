// The web client in the browser: each request is one fetch() of the page, so the browser's own
// networking does the work (TLS and its certificate checks, redirects, connection reuse, the
// page's origin rules), with no thread of the game's own. What the desktop does on its web worker
// besides, the page hands to a worker of the browser's: a text reader's JSON is parsed and cut
// down there, and a picture (checked by its header here first) is decoded by the browser's own
// decoder. The limits are the desktop client's: a total time,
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

// What the page hands to a thread of its own: cutting a JSON body down to a reader's outline (see
// TextReader) and decoding a picture with the browser's own decoder. Both are written once and run
// on a worker made from their own source, or on the page when a worker cannot be had. The cut
// answers null when the body holds a NUL byte, which the game's JSON reader then refuses at once
// with its own words, and "" for any other body that is not JSON.
// clang-format off
EM_JS(void, bw_offpage_init, (), {
  if (Module.bwOffPage) return;
  const cut = function(bytes, outline) {
    const keep = function(v, o) {
      if (Array.isArray(o)) {
        return Array.isArray(v) ? v.map(function(e) { return keep(e, o[0]); }) : null;
      }
      if (o !== null && typeof o === "object") {
        if (v === null || typeof v !== "object" || Array.isArray(v)) return null;
        const out = {};
        for (const k of Object.keys(o)) {
          if (Object.prototype.hasOwnProperty.call(v, k)) out[k] = keep(v[k], o[k]);
        }
        return out;
      }
      return typeof v === typeof o ? v : null;
    };
    if (bytes.indexOf(0) >= 0) return null;
    let value;
    try {
      value = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(bytes));
    } catch (e) {
      return "";
    }
    return JSON.stringify(keep(value, JSON.parse(outline)));
  };
  // RGBA rows top down, or why not. The header said width x height; a decoder that turned the
  // picture (a JPEG's orientation) may give it the other way round.
  const decode = async function(bytes, type, width, height) {
    if (typeof createImageBitmap !== "function") return { unavailable: true };
    let bitmap;
    try {
      bitmap = await createImageBitmap(new Blob([bytes], { type: type }),
                                       { premultiplyAlpha: "none", colorSpaceConversion: "none" });
    } catch (e) {
      return { why: e && e.message ? e.message : String(e) };
    }
    const w = bitmap.width, h = bitmap.height;
    if (!((w === width && h === height) || (w === height && h === width))) {
      bitmap.close();
      return { why: "its size changed while it was read" };
    }
    let canvas;
    if (typeof OffscreenCanvas === "function") {
      canvas = new OffscreenCanvas(w, h);
    } else if (typeof document === "object") {
      canvas = document.createElement("canvas");
      canvas.width = w;
      canvas.height = h;
    } else {
      bitmap.close();
      return { unavailable: true };
    }
    const g = canvas.getContext("2d", { willReadFrequently: true });
    if (!g) {
      bitmap.close();
      return { unavailable: true };
    }
    g.drawImage(bitmap, 0, 0);
    bitmap.close();
    return { width: w, height: h, rgba: g.getImageData(0, 0, w, h).data.buffer };
  };
  const run = async function(job) {
    if (job.outline !== undefined) return { text: cut(job.bytes, job.outline) };
    return decode(job.bytes, job.type, job.width, job.height);
  };
  const O = Module.bwOffPage = { answers: new Map(), next: 1, worker: null };
  // On the page, a little later: as the worker's answers come, never inside the asking call.
  const onPage = function(job, answer) {
    setTimeout(function() { run(job).then(answer, function(e) { answer({ why: String(e) }); }); }, 0);
  };
  O.send = function(job, answer) {
    if (!O.worker) return onPage(job, answer);
    const id = O.next++;
    O.answers.set(id, { job: job, answer: answer });
    O.worker.postMessage({ id: id, job: job });
  };
  try {
    const source = "const cut = " + cut.toString() + ";\nconst decode = " + decode.toString() +
      ";\nconst run = " + run.toString() + ";\nonmessage = function(e) {\n" +
      "  run(e.data.job).then(function(a) { postMessage({ id: e.data.id, answer: a }, " +
      "a.rgba ? [a.rgba] : []); }, function(x) { postMessage({ id: e.data.id, answer: " +
      "{ why: String(x) } }); });\n};\n";
    const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    O.worker = new Worker(url);
    O.worker.onmessage = function(e) {
      const waiting = O.answers.get(e.data.id);
      if (!waiting) return;
      O.answers.delete(e.data.id);
      waiting.answer(e.data.answer);
    };
    // A page that may not start workers: what was sent is done on the page after all (the
    // worker was sent copies, so each job still has its bytes).
    O.worker.onerror = function() {
      O.worker = null;
      const left = Array.from(O.answers.values());
      O.answers.clear();
      for (const w of left) onPage(w.job, w.answer);
    };
  } catch (e) {
    O.worker = null;
  }
});

// The JavaScript half of a request. `limit` is the body size limit in bytes; the times are in
// milliseconds; `outline`, when not empty, is the text reader's (the body is cut down to it before
// it comes back). The answer comes back through bw_fetch_done (below) unless bw_fetch_abort came
// first.
EM_JS(void, bw_fetch_start, (int client, int id, const char* url, int limit, int total_ms,
                             int stall_ms, const char* outline_text), {
  const address = UTF8ToString(url);
  const outline = UTF8ToString(outline_text);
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
  const copy = function(bytes) {
    const n = bytes ? bytes.length : 0;
    if (n === 0) return { at: 0, n: 0 };
    const at = _malloc(n);
    if (at) HEAPU8.set(bytes, at);
    return { at: at, n: at ? n : 0, failed: !at };
  };
  // `cut` is the outline's text, or null for the whole body.
  const hand_over = function(network, status, text, bytes, cut) {
    if (fetches.get(id) !== entry) return;  // the game let go of it
    fetches.delete(id);
    const body = copy(bytes);
    const cut_bytes = cut === null ? null : new TextEncoder().encode(cut);
    const reading = cut_bytes ? copy(cut_bytes) : { at: 0, n: 0 };
    if (body.failed || reading.failed) {
      network = 1;
      text = "out of memory for the response body";
    }
    const length = lengthBytesUTF8(text) + 1;
    const message = _malloc(length);
    if (message) stringToUTF8(text, message, length);
    _bw_fetch_done(client, id, network, status, message, body.at, body.n, reading.at, reading.n,
                   cut_bytes ? 1 : 0);
    for (const at of [message, body.at, reading.at]) if (at) _free(at);
  };
  const finish = function(network, status, text, bytes) {
    clearTimeout(stall);
    clearTimeout(total);
    if (network || !outline || !bytes || bytes.length === 0) {
      hand_over(network, status, text, bytes, null);
      return;
    }
    Module.bwOffPage.send({ bytes: bytes, outline: outline }, function(answer) {
      hand_over(0, status, text, bytes, answer && typeof answer.text === "string" ? answer.text
                                                                                 : null);
    });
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

// Decodes the picture in `size` bytes at `data` (its header already read: `width` x `height`) with
// the browser's decoder, off the page where it can; the answer comes through bw_decode_done.
EM_JS(void, bw_decode_start, (int client, int id, const std::uint8_t* data, int size,
                              const char* type_text, int width, int height), {
  const decodes = Module.bwDecodes || (Module.bwDecodes = new Map());
  const entry = {};
  decodes.set(id, entry);
  const job = { bytes: HEAPU8.slice(data, data + size), type: UTF8ToString(type_text),
                width: width, height: height };
  Module.bwOffPage.send(job, function(answer) {
    if (decodes.get(id) !== entry) return;  // the game let go of it
    decodes.delete(id);
    const a = answer || {};
    const rgba = a.rgba ? new Uint8Array(a.rgba) : null;
    const pixels = rgba ? _malloc(rgba.length) : 0;
    if (pixels) HEAPU8.set(rgba, pixels);
    const why = a.unavailable ? "" : rgba ? (pixels ? "" : "out of memory") : (a.why || "unknown reason");
    const length = lengthBytesUTF8(why) + 1;
    const message = _malloc(length);
    if (message) stringToUTF8(why, message, length);
    _bw_decode_done(client, id, a.unavailable ? 1 : 0, pixels ? a.width : 0, pixels ? a.height : 0,
                    pixels, message);
    if (message) _free(message);
    if (pixels) _free(pixels);
  });
});

EM_JS(void, bw_fetch_abort, (int id), {
  const decodes = Module.bwDecodes;
  if (decodes) decodes.delete(id);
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

}  // namespace

struct WebClient::Impl {
  struct Pending {
    std::weak_ptr<WebRequest> target;
    WebKind kind = WebKind::Text;
    TextReader reader;
    // A picture being decoded: its bytes, kept for the request should decoding fail.
    std::string body;
    long status = 0;
  };

  explicit Impl(WebLimits l) : limits(l) {}

  WebLimits limits;
  int id = 0;  // this client in the registry below
  int next_request = 1;
  std::map<int, Pending> pending;  // fetches (and decodes) the page is running
  std::vector<Outcome> finished;   // answers waiting for deliver()
  // Every request not yet known to be done, so the destructor can cancel the open ones.
  std::vector<std::weak_ptr<WebRequest>> issued;

  void arrived(int request, bool network, long status, std::string text, std::string body,
               const std::string* cut);
  void decoded(int request, bool unavailable, int width, int height, const std::uint8_t* rgba,
               std::string why);
};

namespace {

// The page calls back with a client's number, never a pointer: a client gone in between is
// simply not found.
struct Answers {
  std::function<void(int request, bool network, long status, std::string text, std::string body,
                     const std::string* cut)>
      fetched;
  std::function<void(int request, bool unavailable, int width, int height, const std::uint8_t* rgba,
                     std::string why)>
      decoded;
};
std::map<int, Answers>& clients() {
  static std::map<int, Answers> registry;
  return registry;
}

}  // namespace

void WebClient::Impl::arrived(int request, bool network, long status, std::string text,
                              std::string body, const std::string* cut) {
  auto it = pending.find(request);
  if (it == pending.end()) return;
  if (network) {
    Outcome o = web_failure(it->second.target, std::move(text));
    o.status = status;
    pending.erase(it);
    finished.push_back(std::move(o));
    return;
  }
  Pending& p = it->second;
  Outcome o;
  o.target = p.target;
  o.status = status;
  // Between frames, from the page's event loop: the outline's cut when the page made one (the
  // bulk was parsed on the page's worker), else the body.
  if (p.kind == WebKind::Text && !body.empty()) read_body(p.reader, cut ? *cut : body, o);
  if (status >= 400) {
    o.protocol_error = true;
    o.error = text.empty() ? "HTTP status " + std::to_string(status) : std::move(text);
    o.body = std::move(body);
  } else if (p.kind == WebKind::Text) {
    o.body = std::move(body);
  } else {
    PictureHeader header;
    if (!read_picture_header(body, limits.max_picture_side, header, o.error)) {
      o.body = std::move(body);
    } else {
      // Decoded by the browser, off the page where it can; the request waits in `pending`.
      p.body = std::move(body);
      p.status = status;
      bw_decode_start(id, request, reinterpret_cast<const std::uint8_t*>(p.body.data()),
                      static_cast<int>(p.body.size()),
                      header.format == PictureFormat::Png ? "image/png" : "image/jpeg",
                      header.width, header.height);
      return;
    }
  }
  pending.erase(it);
  finished.push_back(std::move(o));
}

void WebClient::Impl::decoded(int request, bool unavailable, int width, int height,
                              const std::uint8_t* rgba, std::string why) {
  auto it = pending.find(request);
  if (it == pending.end()) return;
  Pending p = std::move(it->second);
  pending.erase(it);
  Outcome o;
  o.target = p.target;
  o.status = p.status;
  if (unavailable) {
    // A browser with no decoder of its own for us: our own, on the page (PNG and JPEG only).
    if (!decode_picture(p.body, limits.max_picture_side, o.picture, o.error))
      o.body = std::move(p.body);
  } else if (rgba && width > 0 && height > 0 && width <= limits.max_picture_side &&
             height <= limits.max_picture_side) {
    o.picture.width = width;
    o.picture.height = height;
    o.picture.rgba.assign(rgba,
                          rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  } else {
    o.error =
        "picture could not be decoded: " + (why.empty() ? std::string("unknown reason") : why);
    o.body = std::move(p.body);
  }
  finished.push_back(std::move(o));
}

WebClient::WebClient(WebLimits limits, std::string) : impl_(std::make_unique<Impl>(limits)) {
  static int next_client = 1;
  impl_->id = next_client++;
  Impl* impl = impl_.get();
  clients()[impl->id] =
      Answers{[impl](int request, bool network, long status, std::string text, std::string body,
                     const std::string* cut) {
                impl->arrived(request, network, status, std::move(text), std::move(body), cut);
              },
              [impl](int request, bool unavailable, int width, int height, const std::uint8_t* rgba,
                     std::string why) {
                impl->decoded(request, unavailable, width, height, rgba, std::move(why));
              }};
  bw_offpage_init();
}

WebClient::~WebClient() {
  clients().erase(impl_->id);
  for (const auto& [request, p] : impl_->pending) bw_fetch_abort(request);
  impl_->pending.clear();
  deliver();
  cancel_unfinished(impl_->issued);
}

std::shared_ptr<WebRequest> WebClient::get_text(const std::string& url) {
  return start(url, WebKind::Text, {});
}

std::shared_ptr<WebRequest> WebClient::get_text(const std::string& url, TextReader reader) {
  return start(url, WebKind::Text, std::move(reader));
}

std::shared_ptr<WebRequest> WebClient::get_picture(const std::string& url) {
  return start(url, WebKind::Picture, {});
}

std::shared_ptr<WebRequest> WebClient::start(const std::string& url, WebKind kind,
                                             TextReader reader) {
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
  const std::string outline = reader.read ? reader.json_outline : std::string();
  impl_->pending[id] = Impl::Pending{request, kind, std::move(reader), {}, 0};
  const WebLimits& l = impl_->limits;
  const size_t limit = kind == WebKind::Picture ? l.max_picture_bytes : l.max_text_bytes;
  bw_fetch_start(impl_->id, id, url.c_str(), static_cast<int>(limit),
                 static_cast<int>(l.total_timeout_ms), static_cast<int>(l.low_speed_time_s * 1000),
                 outline.c_str());
  return request;
}

void WebClient::deliver() {
  // Nobody holds these any more: the page stops fetching (or decoding) them.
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
// `body` (size bytes) is the page's memory, freed by the page after this returns; so is `cut`
// (cut_size bytes), the outline's cut of the body when `has_cut`.
extern "C" EMSCRIPTEN_KEEPALIVE void bw_fetch_done(int client, int request, int network, int status,
                                                   const char* text, const std::uint8_t* body,
                                                   int size, const std::uint8_t* cut, int cut_size,
                                                   int has_cut) {
  auto& registry = engine::clients();
  auto it = registry.find(client);
  if (it == registry.end()) return;
  std::string bytes;
  if (body && size > 0)
    bytes.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(size));
  std::string reading;
  if (has_cut && cut && cut_size > 0)
    reading.assign(reinterpret_cast<const char*>(cut), static_cast<size_t>(cut_size));
  it->second.fetched(request, network != 0, status, text ? text : "", std::move(bytes),
                     has_cut ? &reading : nullptr);
}

// The page's answer to bw_decode_start: `rgba` (width x height x 4 bytes, the page's memory) or
// why not; `unavailable` when the browser has no decoder to offer.
extern "C" EMSCRIPTEN_KEEPALIVE void bw_decode_done(int client, int request, int unavailable,
                                                    int width, int height, const std::uint8_t* rgba,
                                                    const char* why) {
  auto& registry = engine::clients();
  auto it = registry.find(client);
  if (it == registry.end()) return;
  it->second.decoded(request, unavailable != 0, width, height, rgba, why ? why : "");
}
