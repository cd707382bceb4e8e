/*
 * Sends each event to two places: the base class's in-memory list and, as a JSON line parsed back
 * into an object, a browser database. The page's state in Module.bwAnalytics lasts from call to
 * call: a record joins the queue, the first call starts opening the database, and flush writes
 * what has gathered once it is open. A failure comes back through bw_analytics_failed to the log
 * held in g_log.
 */
#include "platform/browser/store_analytics.h"

#include <emscripten.h>

#include <string>

// The records wait in a queue while the database opens; a failure ends the storing for good and
// is said once through bw_analytics_failed.
// clang-format off
EM_JS(void, bw_analytics_put, (const char* line), {
  const A = Module.bwAnalytics || (Module.bwAnalytics = { queue: [], db: null, opening: false, failed: false });
  if (A.failed) return;
  let record;
  try { record = JSON.parse(UTF8ToString(line)); } catch (e) { return; }
  A.queue.push(record);
  const fail = function(error) {
    // One failed write can raise both onerror and onabort on its transaction; the flag lets only
    // the first be reported.
    if (A.failed) return;
    A.failed = true;
    A.queue = [];
    const text = "cannot write the browser's store brindlewick-analytics: " + (error && error.message ? error.message : String(error));
    // lengthBytesUTF8 does not count the closing zero byte, so "abc" needs 3 + 1 = 4 bytes.
    const length = lengthBytesUTF8(text) + 1;
    const p = _malloc(length);
    if (!p) return;
    stringToUTF8(text, p, length);
    _bw_analytics_failed(p);
    _free(p);
  };
  const flush = function() {
    if (!A.db || A.queue.length === 0) return;
    // splice(0) empties the queue as it copies it, so a later flush does not add the same records
    // again.
    const batch = A.queue.splice(0);
    try {
      const tx = A.db.transaction("events", "readwrite");
      const events = tx.objectStore("events");
      for (const r of batch) events.add(r);
      tx.onerror = function() { fail(tx.error); };
      tx.onabort = function() { fail(tx.error || "aborted"); };
    } catch (e) {
      fail(e);
    }
  };
  if (A.db) { flush(); return; }
  if (A.opening) return;
  A.opening = true;
  try {
    const request = indexedDB.open("brindlewick-analytics", 1);
    request.onupgradeneeded = function() { request.result.createObjectStore("events", { autoIncrement: true }); };
    request.onsuccess = function() { A.db = request.result; flush(); };
    request.onerror = function() { fail(request.error); };
    request.onblocked = function() { fail("blocked by another tab"); };
  } catch (e) {
    fail(e);
  }
});
// clang-format on

namespace {

// The log of the newest StoreAnalytics, for the browser's word that storing failed.
engine::Log* g_log = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bw_analytics_failed(const char* why) {
  // Null once the object that set it is gone, as the browser may report a failure after that.
  if (g_log)
    g_log->write_problem(std::string("analytics: ") + (why ? why : "") + "; events stay in memory");
}

namespace platform {

// The empty path keeps the base class in memory only, without a problem line.
StoreAnalytics::StoreAnalytics(engine::MainQueue& queue, engine::Log& log, Clock clock)
    : FileAnalytics({}, queue, log),
      log_(log),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {
  g_log = &log_;
}

StoreAnalytics::~StoreAnalytics() {
  // If a newer object has put a different log in place, that one must stay.
  if (g_log == &log_) g_log = nullptr;
}

std::unique_ptr<FileAnalytics> StoreAnalytics::make(const std::filesystem::path&,
                                                    engine::MainQueue& queue, engine::Log& log) {
  return std::make_unique<StoreAnalytics>(queue, log);
}

void StoreAnalytics::record_event(const std::string& name, const std::string& param,
                                  const AnalyticsValue& value) {
  FileAnalytics::record_event(name, param, value);
  store(AnalyticsEvent{name, {{param, value}}});
}

void StoreAnalytics::record_named_event(const std::string& name) {
  FileAnalytics::record_named_event(name);
  store(AnalyticsEvent{name, {}});
}

void StoreAnalytics::store(const AnalyticsEvent& event) {
  // The temporary string lives until the call returns, which is enough: the script copies the text
  // with UTF8ToString before it returns.
  bw_analytics_put(analytics_line(event, clock_()).c_str());
}

}  // namespace platform
