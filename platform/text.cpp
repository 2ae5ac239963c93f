/*
 * Looks texts up by id in the script table `texts` and fills their markers. `QF.printfText` takes
 * its format from that lookup, so an id without a text serves as the format itself.
 */
#include "platform/text.h"

#include <cmath>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/call_log.h"

namespace lo {

namespace {

// "%s" and "%d"-style markers take the arguments in order; "%%" is a percent sign.
std::string printfText(const std::string& format, Args a) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A percent sign that ends the text is copied as it is.
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    char after = format[i + 1];
    if (after == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() &&
           std::string_view("0123456789.-+").find(format[j]) != std::string_view::npos)
      ++j;
    // An unknown marker yields just its percent sign and uses up no argument; the following
    // characters are then copied normally, so "5% off" stays unchanged.
    if (j >= format.size() ||
        std::string_view("sdifgx").find(format[j]) == std::string_view::npos) {
      out += c;
      continue;
    }
    const Value& v = arg(a, next++);
    // Width and precision are skipped, not applied. `d` and `i` cut towards zero, so -2.7 gives
    // -2.
    out += format[j] == 'd' || format[j] == 'i' ? numberText(std::trunc(v.asNumber())) : toText(v);
    i = j;
  }
  return out;
}

}  // namespace

std::string getText(const std::string& id) {
  Value texts = globals().rawget(Value("texts"));
  if (Table* t = texts.asTable())
    if (Value v = t->rawget(Value(id)); v.isString()) return v.str();
  return id;
}

void installText() {
  globalTable("texts");
  Table& qf = globalTable("QF");
  defineFunction(qf, "getText",
                 [](Args a) -> Values { return {Value(getText(toText(arg(a, 0))))}; });
  defineFunction(qf, "printfText", [](Args a) -> Values {
    // The id is dropped from the arguments; an empty list is not cut, as an offset of 1 would lie
    // past its end.
    return {Value(printfText(getText(toText(arg(a, 0))), a.subspan(a.empty() ? 0 : 1)))};
  });
  defineFunction(qf, "toNumberString", [](Args a) -> Values { return {Value(toText(arg(a, 0)))}; });
  recordedService(qf, "SetGameLocaleID", "text");
  recordedService(qf, "LoadNewLocale", "text");
}

}  // namespace lo
