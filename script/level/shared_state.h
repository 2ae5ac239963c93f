// What a level's files may change beyond the level description: the upgrade catalogue
// `upgradesv2`, the localised `texts` and the methods of every filed class. A snapshot taken
// before the level's layers run puts all of it back when the level ends, so every level starts
// from the state the first one saw.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/table.h"

namespace lo {

class SharedStateSnapshot {
 public:
  static std::shared_ptr<SharedStateSnapshot> take();
  // Puts back the globals, every table reachable from them and every class's own fields, as
  // they were when the snapshot was taken; the second call does nothing.
  void restore();

 private:
  using Fields = std::vector<std::pair<Value, Value>>;
  void keep(Table* t);
  std::vector<std::pair<const char*, Value>> globals_;
  std::vector<std::pair<Ref<Table>, Fields>> tables_;
  bool restored_ = false;
};

}  // namespace lo
