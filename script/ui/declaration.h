// Node declarations written in C++: a record of fields and a list of child declarations, the shape
// the node builder reads from the `dialogs` and `blueprints` registries.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/table.h"

namespace lo {

using DeclFields = std::initializer_list<std::pair<Value, Value>>;

// A picture of the interface components every dialog shares.
inline std::string commonImage(const char* name) {
  return std::string("images/gui/common_components/") + name;
}

inline Value decl(DeclFields f) {
  return Value(record(f));
}

inline Value children(std::initializer_list<Value> items) {
  return Value(list(items));
}

// The declaration with `children` added.
inline Value withChildren(Value d, std::initializer_list<Value> items) {
  d.asTable()->rawset(Value("children"), children(items));
  return d;
}

// The frame of a message dialog (yes/no, download): the blue frame anchored at its top, the
// header's shadow (tag 31338) and the header label (tag 31337), then `parts`.
inline Value messageFrame(double width, double height, std::initializer_list<Value> parts) {
  Value frame = withChildren(decl({{"class", "BorderSprite"},
                                   {"name", "DIALOG"},
                                   {"image", "images/gui/common_components/pu_bg_blueb"},
                                   {"border", 52},
                                   {"anchor", "top"},
                                   {"width", width},
                                   {"height", height}}),
                             {decl({{"class", "Sprite"},
                                    {"name", "HEADER_SHADOW"},
                                    {"image", "images/gui/common_components/title_shadow"},
                                    {"x", 10},
                                    {"y", 140},
                                    {"tag", 31338}}),
                              decl({{"class", "Label"},
                                    {"name", "HEADER"},
                                    {"y", 110},
                                    {"maxWidth", 1250},
                                    {"align", "center"},
                                    {"wrapStyle", "word"},
                                    {"setup", "txt_title"},
                                    {"tag", 31337}})});
  Table* list = frame.asTable()->rawget(Value("children")).asTable();
  for (const Value& p : parts) list->push(p);
  return frame;
}

}  // namespace lo
