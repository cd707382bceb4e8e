/*
 * Serves component memory from 64 KiB chunks, split into size classes 16 bytes apart, and keeps
 * freed slots on one list per class for reuse. Requests of zero or more than 1024 bytes go to the
 * global heap. One mutex guards all classes, and chunks are never given back.
 */
#include "engine/component_pool.h"

#include <mutex>
#include <new>
#include <vector>

namespace engine::component_pool {

#if defined(__SANITIZE_ADDRESS__)
#define BW_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BW_PLAIN_HEAP 1
#endif
#endif

#ifdef BW_PLAIN_HEAP

void* allocate(std::size_t size) {
  return ::operator new(size);
}
void release(void* p, std::size_t) noexcept {
  ::operator delete(p);
}

#else

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kLine = 64;

// The link is written into the freed slot itself, which works because even the smallest slot, 16
// bytes, has room for a pointer.
struct FreeSlot {
  FreeSlot* next;
};

struct Pool {
  std::mutex mutex;
  FreeSlot* free[kClasses] = {};
  char* cursor[kClasses] = {};
  char* end[kClasses] = {};
};

// Never freed: components may outlive static destruction order in tests' worlds.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

void* allocate(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  // Rounds up to a class: 40 bytes give 55 / 16 - 1 = 2, a 48-byte slot; 1024 gives 63, the last
  // class.
  const std::size_t cls = (size + kGrain - 1) / kGrain - 1;
  const std::size_t slot = (cls + 1) * kGrain;
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  if (FreeSlot* f = p.free[cls]) {
    p.free[cls] = f->next;
    return f;
  }
  // Also true on first use, when cursor and end are both null. A tail too short for a slot is left
  // behind: 48-byte slots leave 16 bytes of each chunk.
  if (p.cursor[cls] + slot > p.end[cls]) {
    // Cache-line aligned, so a component of a line's size or less takes one line, not two.
    char* chunk = static_cast<char*>(::operator new(kChunk, std::align_val_t(kLine)));
    p.cursor[cls] = chunk;
    p.end[cls] = chunk + kChunk;
  }
  void* out = p.cursor[cls];
  p.cursor[cls] += slot;
  return out;
}

void release(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  // Must mirror the test in allocate(), and size must be the one allocated with, or the memory
  // goes back to the wrong place.
  if (size == 0 || size > kLargest) {
    ::operator delete(ptr);
    return;
  }
  const std::size_t cls = (size + kGrain - 1) / kGrain - 1;
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  auto* f = static_cast<FreeSlot*>(ptr);
  f->next = p.free[cls];
  p.free[cls] = f;
}

#endif

}  // namespace engine::component_pool
