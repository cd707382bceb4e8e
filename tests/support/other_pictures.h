#pragma once
// Small, well-formed pictures in formats a general image library reads but the game's icons are
// never sent in, plus a Radiance HDR file whose run of length 0 sends a naive run-length reader
// round for ever. Each is a few dozen bytes, built here so the tests need no binary files.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct OtherPicture {
  const char* format;
  std::string bytes;
};

namespace other_pictures_detail {

inline std::string le16(int v) {
  return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}
inline std::string be16(int v) {
  return {static_cast<char>((v >> 8) & 0xff), static_cast<char>(v & 0xff)};
}
inline std::string le32(uint32_t v) {
  return le16(static_cast<int>(v & 0xffff)) + le16(static_cast<int>(v >> 16));
}
inline std::string be32(uint32_t v) {
  return be16(static_cast<int>(v >> 16)) + be16(static_cast<int>(v & 0xffff));
}
inline std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// 4096 x 4096 by its header, then 40 bytes of runs: a scan line's start (2, 2, width) and
// "run of 0" codes, 91 bytes in all.
inline std::string radiance_zero_run() {
  std::string s = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4096 +X 4096\n";
  s += bytes({2, 2, 0x10, 0x00});
  for (int i = 0; i < 18; ++i) s += bytes({0x80, 0x00});
  return s;
}

// 2 x 2, 8-bit RGB, no compression.
inline std::string psd() {
  std::string s =
      "8BPS" + be16(1) + std::string(6, '\0') + be16(3) + be32(2) + be32(2) + be16(8) + be16(3);
  s += be32(0) + be32(0) + be32(0);  // colour mode data, resources, layers: none
  s += be16(0);                      // raw planes follow
  s += std::string(12, '\x40');
  return s;
}

// Softimage PIC, 2 x 2, one uncompressed RGB packet.
inline std::string softimage_pic() {
  std::string s = bytes({0x53, 0x80, 0xF6, 0x34}) + std::string(84, '\0') + "PICT";
  s += be16(2) + be16(2) + be32(0) + be16(0) + be16(0);  // size, aspect ratio, fields, padding
  s += bytes({0, 8, 0, 0xE0});  // last packet, 8 bits, uncompressed, channels R G B
  s += std::string(12, '\x50');
  return s;
}

// Binary PPM, 2 x 2.
inline std::string pnm() {
  return "P6\n2 2\n255\n" + std::string(12, '\x60');
}

// GIF89a, 1 x 1, one colour.
inline std::string gif() {
  return "GIF89a" + bytes({0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff, 0xff,
                           0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                           0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b});
}

// Truevision TGA, 2 x 2, uncompressed 24-bit.
inline std::string tga() {
  std::string s =
      bytes({0, 0, 2, 0, 0, 0, 0, 0}) + le16(0) + le16(0) + le16(2) + le16(2) + bytes({24, 0});
  s += std::string(12, '\x70');
  return s;
}

// Windows BMP, 2 x 2, 24-bit (rows padded to 8 bytes).
inline std::string bmp() {
  const std::string pixels(16, '\x30');
  std::string s = "BM" + le32(14 + 40 + static_cast<uint32_t>(pixels.size())) + le32(0) + le32(54);
  s += le32(40) + le32(2) + le32(2) + le16(1) + le16(24) + le32(0) +
       le32(static_cast<uint32_t>(pixels.size())) + le32(2835) + le32(2835) + le32(0) + le32(0);
  return s + pixels;
}

}  // namespace other_pictures_detail

// The hanging HDR file first: a reader that loops on it shows at once.
inline std::vector<OtherPicture> other_pictures() {
  using namespace other_pictures_detail;
  return {
      {"Radiance HDR", radiance_zero_run()},
      {"PSD", psd()},
      {"Softimage PIC", softimage_pic()},
      {"PNM", pnm()},
      {"GIF", gif()},
      {"TGA", tga()},
      {"BMP", bmp()},
  };
}

}  // namespace testing_support
