// The stored settings' reader on any bytes: it says no with a reason or reads values that write
// back to a file that reads the same. Most mutations break the checksum before anything else is
// read, so each input is also tried as the body of a file with a good header and checksum.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "engine/settings.h"
#include "fuzz_check.h"

namespace {

// CRC-32 (IEEE), bit by bit: an oracle apart from the store's own table.
uint32_t crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

void check_file(std::string_view bytes) {
  std::map<std::string, int32_t> values;
  std::string reason;
  if (!engine::Settings::parse(bytes, values, reason)) {
    FUZZ_CHECK(values.empty());
    FUZZ_CHECK(!reason.empty());
    return;
  }
  const std::string written = engine::Settings::serialize(values);
  std::map<std::string, int32_t> again;
  FUZZ_CHECK(engine::Settings::parse(written, again, reason));
  FUZZ_CHECK(again == values);
  // The writer's form is the one form: a file it wrote is read and written byte for byte.
  FUZZ_CHECK(engine::Settings::serialize(again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_file(bytes);
  std::string file = "brindlewick-settings 1\n";
  file.append(bytes);
  if (file.back() != '\n') file += '\n';
  char tail[24];
  std::snprintf(tail, sizeof tail, "crc32 %08x\n", static_cast<unsigned>(crc32(file)));
  check_file(file + tail);
  return 0;
}
