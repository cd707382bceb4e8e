// Built at configure time to learn whether clang++ here has libFuzzer.
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, std::size_t) {
  return 0;
}
