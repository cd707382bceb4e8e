#include "app/browser/stored_files.h"

#include <emscripten.h>

#include <utility>

// clang-format off
EM_JS(void, bw_store_load, (const char* dir), {
  const path = UTF8ToString(dir);
  const answer = function(error) {
    const text = error ? (error.message || String(error)) : "";
    const length = lengthBytesUTF8(text) + 1;
    const p = _malloc(length);
    if (p) stringToUTF8(text, p, length);
    _bw_store_loaded(error ? 0 : 1, p);
    if (p) _free(p);
  };
  try { FS.mkdir(path); } catch (e) {}
  try {
    if (typeof indexedDB === "undefined") throw new Error("no IndexedDB");
    FS.mount(IDBFS, {}, path);
    const mount = FS.lookupPath(path).node.mount;
    Module.bwStore = { path: path, mount: mount, busy: false, again: false, failed: false, time: 0 };
    IDBFS.syncfs(mount, true, function(error) {
      if (error) Module.bwStore.failed = true;
      setTimeout(function() { answer(error); }, 0);
    });
  } catch (e) {
    setTimeout(function() { answer(e); }, 0);
  }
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
        if (!FS.isFile(stat.mode)) continue;
        let t = stat.mtime.getTime();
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
      if (S.again) { S.again = false; run(); } else { S.busy = false; }
    });
  };
  run();
});
// clang-format on

namespace {

std::function<void(bool, const std::string&)>& loaded_handler() {
  static std::function<void(bool, const std::string&)> handler;
  return handler;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bw_store_loaded(int ok, const char* why) {
  auto handler = std::move(loaded_handler());
  loaded_handler() = nullptr;
  if (handler) handler(ok != 0, why ? why : "");
}

namespace app {

void load_data_dir(const std::string& dir,
                   std::function<void(bool stored, const std::string& why)> done) {
  loaded_handler() = std::move(done);
  bw_store_load(dir.c_str());
}

void store_data_dir() {
  bw_store_save();
}

}  // namespace app
