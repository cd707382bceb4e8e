#include "engine/picture_reader.h"

#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A private copy of the image library's decoders, PNG and JPEG only. The system's copy (which
// the UI library links) reads every format it knows, one of which loops for ever on a crafted
// file; this one cannot. Everything it defines is local to this file: the unnamed namespace and
// static functions keep its names from meeting the system copy's. The C headers it wants are
// included above, outside the namespace, so its own includes of them add nothing inside it.
//
// Its memory goes through an allowance taken from the header: a PNG whose compressed data
// unpacks to far more than its size needs (a 1 MB file of 16 x 16 pixels unpacked to 1 GiB)
// is refused at the first allocation over it, not after taking the memory.
namespace {

// The most one allocation may take: the header readers' few kilobytes, or during a decode what
// that picture's size allows (see decode_picture).
constexpr size_t kHeaderAllowance = 1 << 20;
thread_local size_t allowance = kHeaderAllowance;
thread_local bool over_allowance = false;

void* picture_malloc(size_t n) {
  if (n > allowance) {
    over_allowance = true;
    return nullptr;
  }
  return malloc(n);
}

void* picture_realloc(void* p, size_t n) {
  if (n > allowance) {
    over_allowance = true;
    return nullptr;
  }
  return realloc(p, n);
}

}  // namespace

#define STBI_MALLOC(n) picture_malloc(n)
#define STBI_REALLOC(p, n) picture_realloc(p, n)
#define STBI_FREE(p) free(p)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
namespace {
#include <stb/stb_image.h>
}  // namespace

namespace engine {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Start of image, then the first marker's lead byte.
constexpr std::string_view kJpegSignature("\xff\xd8\xff", 3);

bool starts_with(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool read_picture_header(std::string_view bytes, int max_side, PictureHeader& out,
                         std::string& error) {
  if (bytes.empty()) {
    error = "not a picture: empty body";
    return false;
  }
  PictureHeader h;
  if (starts_with(bytes, kPngSignature)) {
    h.format = PictureFormat::Png;
  } else if (starts_with(bytes, kJpegSignature)) {
    h.format = PictureFormat::Jpeg;
  } else {
    error = "not a picture: not PNG or JPEG";
    return false;
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "not a picture: too many bytes";
    return false;
  }
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int comp = 0;
  // Only the header is read here: PNG's first chunk, JPEG's markers up to its frame.
  if (!stbi_info_from_memory(data, len, &h.width, &h.height, &comp)) {
    const char* why = stbi_failure_reason();
    error = std::string("not a picture: ") + (why ? why : "unreadable header");
    return false;
  }
  if (h.width <= 0 || h.height <= 0 || h.width > max_side || h.height > max_side) {
    error = "picture too large: " + std::to_string(h.width) + "x" + std::to_string(h.height) +
            " (at most " + std::to_string(max_side) + " pixels a side)";
    return false;
  }
  out = h;
  return true;
}

bool decode_picture(std::string_view bytes, int max_side, Picture& out, std::string& error) {
  PictureHeader header;
  if (!read_picture_header(bytes, max_side, header, error)) return false;
  auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  // Ours are always top down, whatever another user of this copy asked for.
  stbi_set_flip_vertically_on_load_thread(0);
  // The largest buffer a picture of this size needs: 16-bit samples of four channels (or a
  // JPEG's coefficients), rounded up to whole blocks, plus a copy of its compressed data.
  const size_t blocks_w = static_cast<size_t>(header.width) + 16;
  const size_t blocks_h = static_cast<size_t>(header.height) + 16;
  allowance = blocks_w * blocks_h * 8 + bytes.size() + kHeaderAllowance;
  over_allowance = false;
  int w = 0, h = 0, comp = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
  allowance = kHeaderAllowance;
  if (!pixels && over_allowance) {
    error = "picture could not be decoded: its data unpacks to more than " +
            std::to_string(header.width) + "x" + std::to_string(header.height) + " pixels need";
    return false;
  }
  if (!pixels) {
    const char* why = stbi_failure_reason();
    error = std::string("picture could not be decoded: ") + (why ? why : "unknown reason");
    return false;
  }
  // The decoder reads the same header; a picture that says otherwise is not trusted.
  if (w != header.width || h != header.height) {
    stbi_image_free(pixels);
    error = "picture could not be decoded: its size changed while it was read";
    return false;
  }
  try {
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  } catch (...) {
    stbi_image_free(pixels);
    out = Picture{};
    error = "picture could not be decoded: out of memory";
    return false;
  }
  stbi_image_free(pixels);
  return true;
}

}  // namespace engine
