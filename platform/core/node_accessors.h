// Accessor registration for typed C++ state of engine classes: a number, flag or text member
// of T becomes a getter/setter pair on the class, under its field name.
#pragma once

#include <string>
#include <string_view>

#include "engine/class_registry.h"

namespace lo {

template <class T, class M>
void numberField(ClassDef& d, std::string_view key, M T::*member) {
  d.property<T>(
      key, [member](T& n) { return Value(double(n.*member)); },
      [member](T& n, const Value& v) {
        if (v.isNumber()) n.*member = static_cast<M>(v.asNumber());
      });
}

template <class T>
void flagField(ClassDef& d, std::string_view key, bool T::*member) {
  d.property<T>(
      key, [member](T& n) { return Value(n.*member); },
      [member](T& n, const Value& v) { n.*member = v.truthy(); });
}

// An empty text reads as nil.
template <class T>
void textField(ClassDef& d, std::string_view key, std::string T::*member) {
  d.property<T>(
      key, [member](T& n) { return n.*member == "" ? Value() : Value(n.*member); },
      [member](T& n, const Value& v) { n.*member = v.isNil() ? "" : toText(v); });
}

}  // namespace lo
