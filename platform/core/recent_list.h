// A record of what happened that keeps only its latest entries, so a long run stays flat in
// memory, and counts every entry it was given.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

namespace lo {

template <typename T>
class RecentList {
 public:
  static constexpr size_t kKept = 1000;
  using value_type = T;
  using const_iterator = typename std::deque<T>::const_iterator;
  using iterator = const_iterator;

  void push_back(T item) {
    ++total_;
    items_.push_back(std::move(item));
    if (items_.size() > kKept) items_.pop_front();
  }
  void clear() {
    items_.clear();
    total_ = 0;
  }
  // Entries given since the last clear, also those no longer kept.
  size_t total() const { return total_; }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& operator[](size_t i) const { return items_[i]; }
  const T& at(size_t i) const { return items_.at(i); }
  const T& front() const { return items_.front(); }
  const T& back() const { return items_.back(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  bool operator==(const std::vector<T>& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
  }

 private:
  std::deque<T> items_;
  size_t total_ = 0;
};

}  // namespace lo
