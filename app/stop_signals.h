#pragma once
// SIGTERM, SIGINT and SIGHUP end a run without a window the way closing the window ends one:
// the frame in progress finishes, the settings are saved and the game exits 0. Without this
// the default action would end it mid-frame. The window leaves SIGTERM and SIGINT to SDL, which
// turns them into a quit.

namespace app {

// Installs the handlers (once; later calls do nothing). Before any thread starts.
void install_stop_signals();

// The first of those signals received since, or 0. Safe from any thread.
int stop_signal();

}  // namespace app
