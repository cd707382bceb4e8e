/*
 * Keeps recent frame durations in a fixed ring and writes durations to a text file. The statistics
 * are recomputed from the filled slots on each call, in slot order, since age does not matter to
 * them. The file stays open until its object is destroyed, and its first failed write ends the
 * writing for good.
 */
#include "app/frame_times.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace app {

void FrameHistory::add(double seconds) {
  ring_[next_] = seconds;
  next_ = (next_ + 1) % kFrames;
  count_ = std::min(count_ + 1, kFrames);
}

std::vector<double> FrameHistory::frames() const {
  std::vector<double> out;
  out.reserve(count_);
  // Once full, next_ is the oldest slot: after 241 adds it is 1, so reading runs from slot 1 round
  // to slot 0, the newest.
  const std::size_t first = count_ < kFrames ? 0 : next_;
  for (std::size_t i = 0; i < count_; ++i) out.push_back(ring_[(first + i) % kFrames]);
  return out;
}

double FrameHistory::mean() const {
  if (count_ == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < count_; ++i) sum += ring_[i];
  return sum / static_cast<double>(count_);
}

double FrameHistory::worst() const {
  double w = 0;
  for (std::size_t i = 0; i < count_; ++i) w = std::max(w, ring_[i]);
  return w;
}

double FrameHistory::share_over(double seconds) const {
  if (count_ == 0) return 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < count_; ++i)
    if (ring_[i] > seconds) ++n;
  return static_cast<double>(n) / static_cast<double>(count_);
}

std::unique_ptr<FrameTimesFile> FrameTimesFile::open(const std::filesystem::path& path,
                                                     std::string& why) {
  // "e": close-on-exec, so programs started to open links do not inherit it.
  std::FILE* f = std::fopen(path.c_str(), "we");
  if (!f) {
    why = "cannot write frame times to " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<FrameTimesFile>(new FrameTimesFile(f, path));
}

FrameTimesFile::~FrameTimesFile() {
  std::fclose(file_);
}

bool FrameTimesFile::add(double seconds) {
  if (failed_) return false;
  // Flushing each line brings a write error out at this frame rather than at a later one.
  if (std::fprintf(file_, "%.3f\n", seconds * 1000.0) < 0 || std::fflush(file_) != 0)
    failed_ = true;
  return !failed_;
}

}  // namespace app
