#include "engine/picture_reader.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/loopback.h"
#include "support/other_pictures.h"

namespace {

using engine::Picture;

std::string jpeg_bytes(int w, int h) {
  std::string out;
  const std::vector<uint8_t> grey(static_cast<size_t>(w) * h * 3, 128);
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
      },
      &out, w, h, 3, grey.data(), 90);
  return out;
}

uint32_t crc32_of(const std::string& s) {
  uint32_t c = 0xffffffffu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return ~c;
}

std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string png_chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc32_of(type + data));
}

// A 16 x 16 RGB PNG whose compressed data unpacks to `unpacked` (> 0) zero bytes: a few literals,
// then copies of 258 bytes at distance 1, 13 bits each in deflate's fixed codes.
std::string png_unpacking_to(size_t unpacked) {
  std::string z = "\x78\x01";
  uint32_t bits = 0;
  int used = 0;
  auto put = [&](uint32_t value, int count) {  // LSB first
    for (int i = 0; i < count; ++i) {
      bits |= ((value >> i) & 1u) << used;
      if (++used == 8) {
        z += static_cast<char>(bits);
        bits = 0;
        used = 0;
      }
    }
  };
  auto code = [&](uint32_t value, int count) {  // Huffman codes go MSB first
    for (int i = count - 1; i >= 0; --i) put((value >> i) & 1u, 1);
  };
  put(1, 1);  // the last block
  put(1, 2);  // fixed codes
  size_t made = 0;
  for (size_t literals = 1 + (unpacked - 1) % 258; made < literals; ++made)
    code(0x30, 8);  // literal 0
  while (made < unpacked) {
    code(0xC5, 8);  // length 258
    code(0, 5);     // distance 1
    made += 258;
  }
  code(0, 7);  // end of block
  if (used) z += static_cast<char>(bits);
  z += be32(static_cast<uint32_t>(1 + ((made % 65521) << 16)));  // Adler-32 of zeros
  std::string ihdr = be32(16) + be32(16) + std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", ihdr) + png_chunk("IDAT", z) +
         png_chunk("IEND", "");
}

TEST(PictureReader, ReadsPngAndJpegWithinTheSideLimit) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 9};
  Picture p;
  std::string error;
  ASSERT_TRUE(engine::decode_picture(testing_support::png_bytes(2, 2, 4, rgba), 8, p, error))
      << error;
  EXPECT_EQ(p.width, 2);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.rgba, rgba);

  Picture j;
  ASSERT_TRUE(engine::decode_picture(jpeg_bytes(8, 4), 8, j, error)) << error;
  EXPECT_EQ(j.width, 8);
  EXPECT_EQ(j.height, 4);
  ASSERT_EQ(j.rgba.size(), 8u * 4 * 4);
  EXPECT_NEAR(j.rgba[0], 128, 3);
  EXPECT_EQ(j.rgba[3], 255);
}

TEST(PictureReader, RefusesWhatItShouldNotDecode) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string error;  // the start of it
  };
  std::vector<Case> cases = {
      {"empty", "", "not a picture: empty body"},
      {"text", "<html>no picture</html>", "not a picture: not PNG or JPEG"},
      {"a PNG over the side limit",
       testing_support::png_bytes(17, 1, 3, std::vector<uint8_t>(51, 1)),
       "picture too large: 17x1 (at most 16 pixels a side)"},
      {"a PNG cut short",
       testing_support::png_bytes(2, 2, 3, std::vector<uint8_t>(12, 1)).substr(0, 40),
       "picture could not be decoded: "},
      {"a JPEG cut short", jpeg_bytes(8, 8).substr(0, 200), "picture could not be decoded: "},
      {"a PNG signature alone", std::string("\x89PNG\r\n\x1a\n", 8), "not a picture: "},
      // 16 x 16 by its header, 64 MiB once unpacked.
      {"a PNG that unpacks to far more than its size", png_unpacking_to(64u << 20),
       "picture could not be decoded: its data unpacks to more than 16x16 pixels need"},
  };
  for (const auto& other : testing_support::other_pictures())
    cases.push_back({other.format, other.bytes, "not a picture: not PNG or JPEG"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    std::string error;
    EXPECT_FALSE(engine::decode_picture(c.bytes, 16, p, error));
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    EXPECT_EQ(p.width, 0);
    EXPECT_TRUE(p.rgba.empty());
  }
  // The same picture with data of the size it needs reads.
  Picture fits;
  std::string error;
  EXPECT_TRUE(engine::decode_picture(png_unpacking_to(16 * (16 * 3 + 1)), 16, fits, error))
      << error;
}

}  // namespace
