#pragma once
// Small pieces for tests that talk to a loopback web server: pictures as PNG bytes, and ports
// that refuse or swallow connections. Header only, so the feed server program can use it too.

#include <netinet/in.h>
#include <stb/stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// `pixels` (w * h * comp bytes, rows top to bottom) as the bytes of a PNG file.
inline std::string png_bytes(int w, int h, int comp, const std::vector<uint8_t>& pixels) {
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
      },
      &out, w, h, comp, pixels.data(), w * comp);
  return out;
}

// A TCP socket on a loopback port the system picks, which no one else can take while it is
// open: only bound, connecting to it is refused; listening, connections are taken and never
// answered (closing it then resets them). The socket, or -1; `port` is set on success.
inline int loopback_socket(bool listening, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      (listening && ::listen(fd, 4) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace testing_support
