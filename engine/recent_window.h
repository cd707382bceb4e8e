#pragma once
// The most recent items of a list that grows for the whole run (the log's lines, the analytics
// events), kept in memory up to a limit, the oldest going first: memory stays flat however long
// the game plays, while the files in the data dir keep the rest. Items keep the index they had
// in the whole list, so a reader that remembers where it stopped (the driver's `log`) knows how
// many it missed.

#include <cstddef>
#include <deque>
#include <utility>

namespace engine {

template <typename T>
class RecentWindow {
 public:
  using const_iterator = typename std::deque<T>::const_iterator;

  explicit RecentWindow(std::size_t keep) : keep_(keep > 0 ? keep : 1) {}

  void push_back(T item) {
    items_.push_back(std::move(item));
    trim();
  }
  // How many are kept at most; fewer at once when lowered.
  void set_keep(std::size_t keep) {
    keep_ = keep > 0 ? keep : 1;
    trim();
  }
  std::size_t keep() const { return keep_; }

  // Every item ever added, kept or not.
  std::size_t total() const { return dropped_ + items_.size(); }
  // The index in the whole list of the oldest item kept (how many were dropped).
  std::size_t first() const { return dropped_; }

  // The kept items, oldest first.
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T& back() const { return items_.back(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  // The kept items from index `from` of the whole list on.
  const_iterator from(std::size_t index) const {
    return index <= dropped_  ? items_.begin()
           : index >= total() ? items_.end()
                              : items_.begin() + static_cast<std::ptrdiff_t>(index - dropped_);
  }

 private:
  void trim() {
    while (items_.size() > keep_) {
      items_.pop_front();
      ++dropped_;
    }
  }

  std::deque<T> items_;
  std::size_t keep_;
  std::size_t dropped_ = 0;
};

}  // namespace engine
