// The tests expect the game in English whatever the machine's locale says: the game takes its
// language from LC_ALL, LC_MESSAGES and LANG, and so do the game processes the tests start.
// Set before main, while no thread runs, as setenv must be.

#include <cstdlib>

namespace {

const bool kEnglish = [] {
  setenv("LC_ALL", "C", 1);
  return true;
}();

}  // namespace
