#pragma once
// Downloaded pictures to pixels. The game's icons come as PNG or JPEG, so only those two are
// read: anything else is refused by its first bytes before a decoder sees it, and a picture's
// size is taken from its header and checked before any pixel memory is set aside. The decoders
// are a copy of the image library's own, built into this file with only those two formats, so
// no reader of another format (some of which never finish on crafted input) can be reached.

#include <string>
#include <string_view>

#include "engine/web.h"

namespace engine {

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  int width = 0, height = 0;
};

// Reads what `bytes` says of itself: PNG or JPEG by their signatures, then the size from the
// header. False with `error` set ("not a picture: ..." or "picture too large: ...") when it is
// neither format, its header cannot be read, or a side is over `max_side`. Any thread.
bool read_picture_header(std::string_view bytes, int max_side, PictureHeader& out,
                         std::string& error);

// Decodes a downloaded picture into `out` (RGBA, top row first) after read_picture_header has
// passed it, or says why not in `error`. Any thread; never throws.
bool decode_picture(std::string_view bytes, int max_side, Picture& out, std::string& error);

}  // namespace engine
