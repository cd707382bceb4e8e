#pragma once
// The data dir in the browser: a folder whose files live in an IndexedDB database of the same
// name (Emscripten's IDBFS), so the stored settings file, with its checksum, survives a reload.
// The game writes the file as on the desktop (a temporary file renamed over the old one); the
// browser's copy is then brought up to date in one IndexedDB transaction, which either happens
// whole or not at all, so a tab closed at any moment keeps the old record or the new one.

#include <functional>
#include <string>

namespace app {

// Mounts `dir` and fills it from IndexedDB, then calls `done` (from the page's event loop, after
// this returns): `stored` true, or false with `why` when the browser's storage cannot be used (the
// folder then lives in memory for this run).
void load_data_dir(const std::string& dir,
                   std::function<void(bool stored, const std::string& why)> done);

// Copies what changed in the folder to IndexedDB, in the background. A copy asked for while one
// is running follows it. A failure is said once on the console; the files stay in memory.
void store_data_dir();

}  // namespace app
