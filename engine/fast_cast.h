// `dynamic_cast<T*>` answered once per dynamic type. The frame's walks over the node tree and
// every typed method call ask it, and a dynamic_cast that fails compares type names. The
// engine's types derive from `Table` without virtual bases, so the pointer is the static cast's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace lo {

namespace detail {

// The answers of one cast, by dynamic type: open addressing on the type's address. A few dozen
// types at most; past half full, new types are asked again each time.
class CastAnswers {
 public:
  // 1 or 0 when the type was seen, -1 when not.
  int find(const std::type_info* type) const {
    for (size_t h = slotOf(type);; h = (h + 1) & kMask) {
      if (slots_[h].type == type) return slots_[h].is;
      if (!slots_[h].type) return -1;
    }
  }
  void add(const std::type_info* type, bool is) {
    if (count_ >= kSize / 2) return;
    size_t h = slotOf(type);
    while (slots_[h].type) h = (h + 1) & kMask;
    slots_[h] = {type, is};
    ++count_;
  }

 private:
  static constexpr size_t kSize = 128, kMask = kSize - 1;
  static size_t slotOf(const std::type_info* type) {
    return size_t((reinterpret_cast<uintptr_t>(type) >> 3) * 0x9e3779b97f4a7c15ull >> 57);
  }
  struct Slot {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  std::array<Slot, kSize> slots_{};
  size_t count_ = 0;
};

}  // namespace detail

template <class T, class From>
T* fastCast(From* p) {
  if (!p) return nullptr;
  static detail::CastAnswers known;
  const std::type_info* type = &typeid(*p);
  int is = known.find(type);
  if (is < 0) {
    is = dynamic_cast<T*>(p) != nullptr;
    known.add(type, is == 1);
  }
  return is ? static_cast<T*>(p) : nullptr;
}

}  // namespace lo
