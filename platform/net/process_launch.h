#pragma once
// Starting a helper program (the desktop's link opener) without a shell and without waiting
// for it.

#include <string>
#include <vector>

namespace platform {

// Runs argv[0] (looked up on PATH) with exactly these arguments, detached: a double fork, so
// the program is never our child and leaves no zombie, with stdin from /dev/null and its own
// session. Returns once the program has been executed (or failed to be): true if it started;
// false with `error` set if it could not be (not found, fork failed, empty argv). The caller
// waits only for the exec, never for the program.
bool launch_detached(const std::vector<std::string>& argv, std::string& error);

}  // namespace platform
