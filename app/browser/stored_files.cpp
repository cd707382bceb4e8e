/*
 * Mounts a folder on IndexedDB and copies its files back on request. Loading parks the callback in
 * a static slot, takes a Web Lock where there is one and mounts the folder; the JavaScript side
 * then answers with a code and a text, which the exported function turns into a DataDir for the
 * callback. Mounting also sets up Module.bwStore, the state saving works from, so a save before
 * that does nothing.
 */
#include "app/browser/stored_files.h"

#include <emscripten.h>

#include <utility>

// clang-format off
EM_JS(void, bw_store_load, (const char* dir), {
  const path = UTF8ToString(dir);
  // 0 stored, 1 in memory, 2 in use by another page.
  const answer = function(result, error) {
    const text = error ? (error.message || String(error)) : "";
    const length = lengthBytesUTF8(text) + 1;
    const p = _malloc(length);
    if (p) stringToUTF8(text, p, length);
    // The buffer lives only for this call; the C++ side makes its own string from it and takes
    // null as an empty text.
    _bw_store_loaded(result, p);
    if (p) _free(p);
  };
  const mount = function() {
    try { FS.mkdir(path); } catch (e) {}
    try {
      if (typeof indexedDB === "undefined") throw new Error("no IndexedDB");
      FS.mount(IDBFS, {}, path);
      const m = FS.lookupPath(path).node.mount;
      Module.bwStore = { path: path, mount: m, busy: false, again: false, failed: false, time: 0 };
      IDBFS.syncfs(m, true, function(error) {
        if (error) Module.bwStore.failed = true;
        setTimeout(function() { answer(error ? 1 : 0, error); }, 0);
      });
    } catch (e) {
      // The timer keeps the handler from running inside load_data_dir when mounting fails at once.
      setTimeout(function() { answer(1, e); }, 0);
    }
  };
  if (typeof navigator === "undefined" || !navigator.locks || !navigator.locks.request) {
    mount();
    return;
  }
  // Held until the page goes away.
  navigator.locks.request("brindlewick-data-dir", { ifAvailable: true }, function(lock) {
    if (!lock) {
      setTimeout(function() { answer(2, null); }, 0);
      return;
    }
    mount();
    // A promise that never settles keeps the lock held.
    return new Promise(function() {});
  }).catch(function() { mount(); });
});

// The copy goes by each file's time stamp; two writes in one millisecond would share one, so
// every file copied gets a time after the last one.
EM_JS(void, bw_store_save, (), {
  const S = Module.bwStore;
  if (!S || S.failed) return;
  if (S.busy) { S.again = true; return; }
  S.busy = true;
  const run = function() {
    try {
      for (const name of FS.readdir(S.path)) {
        const file = S.path + "/" + name;
        const stat = FS.stat(file);
        // Skips the "." and ".." entries of the listing.
        if (!FS.isFile(stat.mode)) continue;
        let t = stat.mtime.getTime();
        // With S.time at 1000, two files both stamped 1000 become 1001 and 1002.
        if (t <= S.time) {
          t = S.time + 1;
          FS.utime(file, t, t);
        }
        S.time = Math.max(S.time, t);
      }
    } catch (e) {}
    IDBFS.syncfs(S.mount, false, function(error) {
      if (error) {
        S.failed = true;
        S.busy = false;
        console.warn("Stored settings could not be copied to the browser's storage (" + (error.message || error) + "): they stay in memory");
        return;
      }
      // However many saves were asked for during the copy, one more run covers them.
      if (S.again) { S.again = false; run(); } else { S.busy = false; }
    });
  };
  run();
});
// clang-format on

namespace {

std::function<void(app::DataDir, const std::string&)>& loaded_handler() {
  static std::function<void(app::DataDir, const std::string&)> handler;
  return handler;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bw_store_loaded(int result, const char* why) {
  // Emptied before the call, so a handler that starts another load can fill the slot while it
  // runs.
  auto handler = std::move(loaded_handler());
  loaded_handler() = nullptr;
  const app::DataDir r = result == 0   ? app::DataDir::Stored
                         : result == 2 ? app::DataDir::InUse
                                       : app::DataDir::InMemory;
  if (handler) handler(r, why ? why : "");
}

namespace app {

void load_data_dir(const std::string& dir,
                   std::function<void(DataDir result, const std::string& why)> done) {
  loaded_handler() = std::move(done);
  bw_store_load(dir.c_str());
}

void store_data_dir() {
  bw_store_save();
}

}  // namespace app
