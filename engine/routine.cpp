/*
 * Ends the program with a message on stderr when a routine throws.
 */
#include "engine/routine.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
  std::fputs("fatal: exception escaped a routine\n", stderr);
  std::abort();
}

}  // namespace engine
