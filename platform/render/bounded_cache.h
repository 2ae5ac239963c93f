// A cache of at most `capacity` entries that drops the least recently used one to make room,
// handing it to a release function (the renderer keeps its text textures in one).
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace lo {

template <class Key, class Item, class Hash = std::hash<Key>>
class BoundedCache {
 public:
  using Release = std::function<void(Item&)>;
  BoundedCache(size_t capacity, Release release)
      : capacity_(capacity ? capacity : 1), release_(std::move(release)) {}
  ~BoundedCache() { clear(); }
  BoundedCache(const BoundedCache&) = delete;
  BoundedCache& operator=(const BoundedCache&) = delete;

  // The item of key, now the most recently used; nullptr when it is not kept.
  Item* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }
  // Keeps item under key (a key kept already is replaced), dropping the least recently used
  // entry when the cache is full.
  Item& put(const Key& key, Item item) {
    if (auto it = index_.find(key); it != index_.end()) drop(it->second);
    if (order_.size() >= capacity_) drop(std::prev(order_.end()));
    order_.emplace_front(key, std::move(item));
    index_.emplace(key, order_.begin());
    return order_.front().second;
  }
  void clear() {
    while (!order_.empty()) drop(order_.begin());
  }
  size_t size() const { return order_.size(); }

 private:
  using Order = std::list<std::pair<Key, Item>>;
  void drop(typename Order::iterator at) {
    if (release_) release_(at->second);
    index_.erase(at->first);
    order_.erase(at);
  }
  size_t capacity_;
  Release release_;
  Order order_;  // the most recently used first
  std::unordered_map<Key, typename Order::iterator, Hash> index_;
};

}  // namespace lo
