// `dynamic_cast<T*>` answered once per dynamic type. The frame's walks over the node tree and
// every typed method call ask it, and a dynamic_cast that fails compares type names. The
// engine's types derive from `Table` without virtual bases, so the pointer is the static cast's.
#pragma once

#include <typeinfo>
#include <utility>
#include <vector>

namespace lo {

template <class T, class From>
T* fastCast(From* p) {
  if (!p) return nullptr;
  // A few dozen types at most: a flat list beats hashing.
  static std::vector<std::pair<const std::type_info*, bool>> known;
  const std::type_info* type = &typeid(*p);
  for (const auto& [t, is] : known)
    if (t == type) return is ? static_cast<T*>(p) : nullptr;
  bool is = dynamic_cast<T*>(p) != nullptr;
  known.emplace_back(type, is);
  return is ? static_cast<T*>(p) : nullptr;
}

}  // namespace lo
