#pragma once
// Frame times as the player sees them (swap to swap): the last few seconds kept for the
// on-screen readout, and the --frame-times file, one frame's milliseconds a line.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The most recent frames, oldest first once full.
class FrameHistory {
 public:
  static constexpr std::size_t kFrames = 240;

  void add(double seconds);
  // In the order they came, oldest first.
  std::vector<double> frames() const;
  std::size_t size() const { return count_; }
  double mean() const;
  double worst() const;
  // Share (0 to 1) of the kept frames longer than `seconds`.
  double share_over(double seconds) const;

 private:
  double ring_[kFrames] = {};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

// What the frame-time readout shows: the kept frames, oldest first, the drawing quality, and
// the budget a frame is slow beyond.
struct FrameReadout {
  std::vector<double> frames;
  std::string quality;
  double budget = 1.0 / 60.0;
};

// Writes each frame's duration in milliseconds, one per line ("16.68"), for anyone who wants to
// measure the window. A write that fails is logged once by the caller (see failed()) and the
// game goes on without the file.
class FrameTimesFile {
 public:
  // Null, with `why` set, when the file cannot be made.
  static std::unique_ptr<FrameTimesFile> open(const std::filesystem::path& path, std::string& why);
  ~FrameTimesFile();
  FrameTimesFile(const FrameTimesFile&) = delete;
  FrameTimesFile& operator=(const FrameTimesFile&) = delete;

  // False once a write has failed; nothing more is written after that.
  bool add(double seconds);
  bool failed() const { return failed_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  FrameTimesFile(std::FILE* file, std::filesystem::path path)
      : file_(file), path_(std::move(path)) {}
  std::FILE* file_;
  std::filesystem::path path_;
  bool failed_ = false;
};

}  // namespace app
