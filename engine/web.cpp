#include "engine/web.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "engine/picture_reader.h"
#include "engine/web_shared.h"

#ifndef BW_VERSION
#define BW_VERSION "dev"
#endif

namespace engine {
namespace {

using Outcome = WebOutcome;

struct Job {
  std::weak_ptr<WebRequest> target;
  std::string url;
  WebKind kind = WebKind::Text;
  TextReader reader;
};

// libcurl, opened by the worker when a client's first request goes out. Linked into the game,
// it and the thirty libraries it pulls in cost every start about 10 ms before main() runs.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_setopt) multi_setopt = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;

  // Opens `library` and finds every call above, or says why not. The library stays loaded for
  // good, as a linked one would. curl_global_init counts its calls and is safe on any thread.
  bool load(const std::string& library, std::string& why) {
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* e = dlerror();
      why = e ? e : "cannot load " + library;
      return false;
    }
    bool found = true;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      if (!fn && found) {
        found = false;
        why = library + " has no " + name;
      }
    };
    get(global_init, "curl_global_init");
    get(easy_init, "curl_easy_init");
    get(easy_setopt, "curl_easy_setopt");
    get(easy_getinfo, "curl_easy_getinfo");
    get(easy_strerror, "curl_easy_strerror");
    get(easy_cleanup, "curl_easy_cleanup");
    get(multi_init, "curl_multi_init");
    get(multi_setopt, "curl_multi_setopt");
    get(multi_add_handle, "curl_multi_add_handle");
    get(multi_remove_handle, "curl_multi_remove_handle");
    get(multi_perform, "curl_multi_perform");
    get(multi_info_read, "curl_multi_info_read");
    get(multi_poll, "curl_multi_poll");
    get(multi_wakeup, "curl_multi_wakeup");
    get(multi_cleanup, "curl_multi_cleanup");
    if (!found) return false;
    if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      why = library + " could not start";
      return false;
    }
    return true;
  }
};

constexpr const char* kSystemCurl = "libcurl.so.4";

}  // namespace

// How long quitting waits for the worker to stop. It stops within one wake-up unless curl is
// stuck in a call that cannot be interrupted; quitting then leaves it behind (see stop_worker).
constexpr std::chrono::seconds kWorkerStopWait{2};

// Shared with the worker thread, which holds it until it ends: a worker left behind at quit
// still has everything it touches.
struct WebClient::Impl : std::enable_shared_from_this<WebClient::Impl> {
  // One transfer on the worker, alive from curl_multi_add_handle to its removal.
  struct Transfer {
    Job job;
    CURL* easy = nullptr;
    size_t limit = 0;
    bool over_limit = false;
    bool out_of_memory = false;
    std::string body;
    std::string status_line;
    char error_buffer[CURL_ERROR_SIZE] = {};
  };

  Impl(WebLimits l, std::string lib) : limits(l), library(std::move(lib)) {}
  ~Impl() {
    if (multi) curl.multi_cleanup(multi);
  }

  WebLimits limits;
  std::string library;

  mutable std::mutex mutex;
  std::deque<Job> queued;         // guarded by mutex
  std::vector<Outcome> finished;  // guarded by mutex
  size_t outstanding = 0;         // guarded by mutex: requested and not yet delivered
  bool stopping = false;          // guarded by mutex
  bool worker_done = false;       // guarded by mutex: run() has returned its curl handles
  bool held = false;              // guarded by mutex: see WebClient::hold_start
  std::string unavailable;        // guarded by mutex: why requests cannot go out, once known
  std::condition_variable worker_ended;
  std::condition_variable released;  // held went false, or stopping true

  // Loaded and created by the worker, published under mutex, cleaned up with the last owner.
  // Only the worker drives the multi handle; the main thread only wakes it (curl_multi_wakeup is
  // safe from any thread), under mutex so it never sees one half set up.
  Curl curl;
  CURLM* multi = nullptr;
  std::thread worker;

  // Main thread only: every request not yet known to be done, so the destructor can cancel
  // those whose result never came back.
  std::vector<std::weak_ptr<WebRequest>> issued;

  // Main thread.
  bool ensure_worker();
  void stop_worker();
  void wake();

  // Worker thread.
  bool open_curl();
  void run();
  bool step(std::vector<std::unique_ptr<Transfer>>& active);
  void begin(Job job, std::vector<std::unique_ptr<Transfer>>& active, std::vector<Outcome>& out);
  Outcome finish(Transfer& t, CURLcode code);
  void end(Transfer& t);

  static size_t on_body(char* data, size_t size, size_t count, void* user);
  static size_t on_header(char* data, size_t size, size_t count, void* user);
};

bool WebClient::Impl::ensure_worker() {
  if (worker.joinable()) return true;
  try {
    worker = std::thread([self = shared_from_this()] { self->run(); });
  } catch (...) {
    return false;
  }
  return true;
}

void WebClient::Impl::wake() {
  std::lock_guard lock(mutex);
  // Before the handle exists the worker has yet to look at the queue.
  if (multi) curl.multi_wakeup(multi);
}

bool WebClient::Impl::open_curl() {
  {
    std::unique_lock lock(mutex);
    released.wait(lock, [this] { return !held || stopping; });
    if (stopping) return false;
  }
  Curl api;
  std::string why;
  CURLM* m = nullptr;
  if (api.load(library.empty() ? kSystemCurl : library, why)) {
    m = api.multi_init();
    if (!m) why = "could not start the transfers";
  }
  // Enough for a feed and a screenful of icons at once; curl queues the rest.
  if (m) api.multi_setopt(m, CURLMOPT_MAX_TOTAL_CONNECTIONS, 8L);
  std::lock_guard lock(mutex);
  if (m) {
    curl = api;
    multi = m;
    return true;
  }
  // Every request already waiting, and every later one (see start()), ends with the reason.
  unavailable = "web requests are unavailable (" + why + ")";
  for (auto& job : queued) finished.push_back(web_failure(std::move(job.target), unavailable));
  queued.clear();
  return false;
}

void WebClient::Impl::stop_worker() {
  if (!worker.joinable()) return;
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  released.notify_all();
  wake();
  bool ended = false;
  {
    std::unique_lock lock(mutex);
    ended = worker_ended.wait_for(lock, kWorkerStopWait, [this] { return worker_done; });
  }
  // Quitting never waits on the network: a worker still stuck in curl is left to finish on its
  // own, holding this state, and the requests it had end cancelled all the same.
  if (ended)
    worker.join();
  else
    worker.detach();
}

size_t WebClient::Impl::on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  // Counted here and not only through CURLOPT_MAXFILESIZE, which trusts Content-Length and is
  // blind to chunked or unsized bodies.
  if (bytes > t->limit - t->body.size()) {
    t->over_limit = true;
    return 0;
  }
  try {
    t->body.append(data, bytes);
  } catch (...) {
    t->out_of_memory = true;
    return 0;
  }
  return bytes;
}

size_t WebClient::Impl::on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  // Each response of a redirect chain starts with its status line; the last one is the answer.
  if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
    try {
      t->status_line.assign(data, bytes);
      while (!t->status_line.empty() &&
             (t->status_line.back() == '\r' || t->status_line.back() == '\n' ||
              t->status_line.back() == ' ')) {
        t->status_line.pop_back();
      }
    } catch (...) {
      t->status_line.clear();
    }
  }
  return bytes;
}

void WebClient::Impl::begin(Job job, std::vector<std::unique_ptr<Transfer>>& active,
                            std::vector<Outcome>& out) {
  auto t = std::make_unique<Transfer>();
  t->job = std::move(job);
  t->limit = t->job.kind == WebKind::Picture ? limits.max_picture_bytes : limits.max_text_bytes;
  t->easy = curl.easy_init();
  if (!t->easy) {
    out.push_back(web_failure(t->job.target, "could not start the request"));
    return;
  }
  CURL* e = t->easy;
  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    ok = ok && curl.easy_setopt(e, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, t->job.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, static_cast<long>(limits.max_redirects));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
  set(CURLOPT_TIMEOUT_MS, limits.total_timeout_ms);
  set(CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes_per_s);
  set(CURLOPT_LOW_SPEED_TIME, limits.low_speed_time_s);
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
  set(CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
  // Ending a transfer mid-lookup leaves the lookup thread to finish on its own: on a machine
  // whose DNS hangs, abandoning a request or quitting would otherwise wait for it.
  set(CURLOPT_QUICK_EXIT, 1L);
#endif
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_USERAGENT, "Brindlewick/" BW_VERSION);
  set(CURLOPT_WRITEFUNCTION, &Impl::on_body);
  set(CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
  set(CURLOPT_HEADERFUNCTION, &Impl::on_header);
  set(CURLOPT_HEADERDATA, static_cast<void*>(t.get()));
  set(CURLOPT_ERRORBUFFER, t->error_buffer);
  // A request that cannot carry every safety option does not go out at all.
  if (!ok || curl.multi_add_handle(multi, e) != CURLM_OK) {
    out.push_back(web_failure(t->job.target, "could not set up the request"));
    curl.easy_cleanup(e);
    return;
  }
  active.push_back(std::move(t));
}

Outcome WebClient::Impl::finish(Transfer& t, CURLcode code) {
  Outcome o;
  o.target = t.job.target;
  curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &o.status);
  if (code != CURLE_OK) {
    o.network_error = true;
    if (t.over_limit || code == CURLE_FILESIZE_EXCEEDED) {
      o.error = "response body over the limit of " + std::to_string(t.limit) + " bytes";
    } else if (t.out_of_memory) {
      o.error = "out of memory for the response body";
    } else if (t.error_buffer[0] != '\0') {
      o.error = t.error_buffer;
    } else {
      o.error = curl.easy_strerror(code);
    }
    return o;
  }
  // An error status's body is read like any other: the game may use it.
  if (t.job.kind == WebKind::Text && !t.body.empty()) read_body(t.job.reader, t.body, o);
  if (o.status >= 400) {
    o.protocol_error = true;
    o.error = t.status_line.empty() ? "HTTP status " + std::to_string(o.status) : t.status_line;
    o.body = std::move(t.body);
    return o;
  }
  if (t.job.kind == WebKind::Text) {
    o.body = std::move(t.body);
    return o;
  }
  if (!decode_picture(t.body, limits.max_picture_side, o.picture, o.error)) {
    o.body = std::move(t.body);
  }
  return o;
}

void WebClient::Impl::end(Transfer& t) {
  curl.multi_remove_handle(multi, t.easy);
  curl.easy_cleanup(t.easy);
  t.easy = nullptr;
}

bool WebClient::Impl::step(std::vector<std::unique_ptr<Transfer>>& active) {
  std::deque<Job> incoming;
  {
    std::lock_guard lock(mutex);
    if (stopping) return false;
    incoming.swap(queued);
  }
  std::vector<Outcome> out;
  for (auto& job : incoming) {
    if (job.target.expired()) {
      out.push_back(web_failure(std::move(job.target), "cancelled"));
    } else {
      begin(std::move(job), active, out);
    }
  }

  int running = 0;
  curl.multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    CURLcode code = msg->data.result;
    for (size_t i = 0; i < active.size(); ++i) {
      if (active[i]->easy != easy) continue;
      out.push_back(finish(*active[i], code));
      end(*active[i]);
      active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // Nobody holds the request any more: stop spending bandwidth on it.
  for (size_t i = 0; i < active.size();) {
    if (active[i]->job.target.expired()) {
      out.push_back(web_failure(active[i]->job.target, "cancelled"));
      end(*active[i]);
      active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }

  std::lock_guard lock(mutex);
  for (auto& o : out) finished.push_back(std::move(o));
  return true;
}

void WebClient::Impl::run() {
  if (!open_curl()) {
    std::lock_guard lock(mutex);
    worker_done = true;
    worker_ended.notify_all();
    return;
  }
  std::vector<std::unique_ptr<Transfer>> active;
  for (;;) {
    try {
      if (!step(active)) break;
    } catch (...) {
      // Only allocation fails in a step; keep serving the other transfers.
    }
    // Wakes early for curl's own timers, new jobs and stopping; the cap bounds how long an
    // abandoned request keeps its connection.
    curl.multi_poll(multi, nullptr, 0, 200, nullptr);
  }
  // The client cancels the requests that were still open; only curl's handles are ours to free.
  for (auto& t : active) end(*t);
  std::lock_guard lock(mutex);
  worker_done = true;
  worker_ended.notify_all();
}

WebClient::WebClient(WebLimits limits, std::string library)
    : impl_(std::make_shared<Impl>(limits, std::move(library))) {}

WebClient::~WebClient() {
  impl_->stop_worker();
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
  std::shared_ptr<WebRequest> request;
  try {
    request = std::make_shared<WebRequest>();
    request->url = url;
    request->kind = kind;
  } catch (...) {
    // Out of memory: hand out a request that is already over rather than throw. Every string
    // here fits the small-string buffer, so this allocates nothing.
    static WebRequest spare = [] {
      WebRequest r;
      r.done = true;
      r.network_error = true;
      r.error = "out of memory";
      return r;
    }();
    return std::shared_ptr<WebRequest>(std::shared_ptr<WebRequest>{}, &spare);
  }
  try {
    impl_->issued.push_back(request);
    std::string why = web_request_refusal(url);
    if (why.empty() && !impl_->ensure_worker()) why = "web requests are unavailable";
    std::lock_guard lock(impl_->mutex);
    if (why.empty()) why = impl_->unavailable;
    if (!why.empty()) {
      impl_->finished.push_back(web_failure(request, std::move(why)));
      ++impl_->outstanding;
      return request;
    }
    impl_->queued.push_back(Job{request, url, kind, std::move(reader)});
    ++impl_->outstanding;
  } catch (...) {
    request->done = true;
    request->network_error = true;
    request->error = "out of memory";
    return request;
  }
  impl_->wake();
  return request;
}

void WebClient::hold_start(bool held) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->held = held;
  }
  impl_->released.notify_all();
}

void WebClient::deliver() {
  std::vector<Outcome> batch;
  {
    std::lock_guard lock(impl_->mutex);
    batch.swap(impl_->finished);
    impl_->outstanding -= std::min(impl_->outstanding, batch.size());
  }
  if (batch.empty()) return;
  deliver_outcomes(batch, impl_->issued);
}

bool WebClient::idle() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->outstanding == 0;
}

std::size_t WebClient::in_flight() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->outstanding - std::min(impl_->outstanding, impl_->finished.size());
}

}  // namespace engine
