#pragma once
// The data dir in the browser: a folder whose files live in an IndexedDB database of the same
// name (Emscripten's IDBFS), so the stored settings file, with its checksum, survives a reload.
// The game writes the file as on the desktop (a temporary file renamed over the old one); the
// browser's copy is then brought up to date in one IndexedDB transaction, which either happens
// whole or not at all, so a tab closed at any moment keeps the old record or the new one.

#include <functional>
#include <string>

namespace app {

enum class DataDir {
  Stored,    // the folder holds what IndexedDB had, and changes go back there
  InMemory,  // the browser's storage cannot be used (`why` says why): the folder is memory only
  InUse,     // another tab of this browser has the game open: nothing was touched
};

// Takes the data dir for this page, mounts `dir` and fills it from IndexedDB, then calls `done`
// from the page's event loop, after this returns. One page at a time holds it (the browser's Web
// Locks; where a browser has none, nothing is checked), as one desktop run holds its data dir:
// two pages writing one store would each put back their own old values.
void load_data_dir(const std::string& dir,
                   std::function<void(DataDir result, const std::string& why)> done);

// Copies what changed in the folder to IndexedDB, in the background. A copy asked for while one
// is running follows it. A failure is said once on the console; the files stay in memory.
void store_data_dir();

}  // namespace app
