/*
 * Looks up localised texts in the global `texts` table and fills in their markers. Loading a
 * locale merges the texts files into a new table and replaces the global one and the remembered
 * code only at the end, so a failed load changes neither. The script-side locale functions record
 * the call before they check the code.
 */
#include "platform/core/text.h"

#include <algorithm>
#include <cmath>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/script_services.h"

namespace lo {

namespace {

// "%s" and "%d"-style markers take the arguments in order; "%%" is a percent sign.
std::string printfText(const std::string& format, Args a) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A percent sign at the very end has no marker after it and is plain text.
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
    // Width and precision are skipped and have no effect: "%.2f" prints like "%f".
    size_t j = i + 1;
    while (j < format.size() &&
           std::string_view("0123456789.-+").find(format[j]) != std::string_view::npos)
      ++j;
    // An unknown marker stays in the text and uses up no argument: the percent sign is copied here
    // and the loop then copies what follows it.
    if (j >= format.size() ||
        std::string_view("sdifgx").find(format[j]) == std::string_view::npos) {
      out += c;
      continue;
    }
    const Value& v = arg(a, next++);
    // Whole-number markers cut towards zero, so 3.7 prints as 3 and -3.7 as -3.
    out += format[j] == 'd' || format[j] == 'i' ? numberText(std::trunc(v.asNumber())) : toText(v);
    i = j;
  }
  return out;
}

std::string& locale() {
  static std::string code;
  return code;
}

// The texts file of a supported locale: the table it returns, or nil after reporting why not.
Value localeTexts(const std::string& code) {
  std::string path = "texts/" + code;
  ContentResult r = doContent(path);
  if (!r.ok) {
    engineError("Texts of locale '" + code + "': " + r.error);
    return Value();
  }
  // A file can run without error and still return something else, so its first value is checked
  // too.
  if (r.values.empty() || !r.values[0].isTable()) {
    engineError("Texts of locale '" + code + "': " + path + " returns no table of texts");
    return Value();
  }
  return r.values[0];
}

Values recordLocale(const char* op, Args a) {
  recordCall("text", op, a);
  std::string code = toText(arg(a, 0));
  if (isSupportedLocale(code)) return {Value(true)};
  engineError(std::string("QF.") + op + ": no locale '" + code + "'");
  return {Value(false)};
}

}  // namespace

const std::vector<std::string>& supportedLocales() {
  static const std::vector<std::string> codes = {
      "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "nl_NL", "pl_PL",   "pt_BR",   "sv_SE",
      "id_ID", "tl_PH", "vi_VN", "ru_RU", "th_TH", "ja_JP", "zh-Hans", "zh-Hant", "ko_KR"};
  return codes;
}

bool isSupportedLocale(const std::string& code) {
  const auto& codes = supportedLocales();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

const std::string& currentLocale() {
  return locale();
}

bool loadLocale(const std::string& code) {
  if (!isSupportedLocale(code)) {
    engineError("No locale '" + code + "': its texts are not loaded");
    return false;
  }
  // English is read for every locale as the fallback, and for "en_US" itself the same table serves
  // as both.
  Value english = localeTexts("en_US");
  Value own = code == "en_US" ? english : localeTexts(code);
  if (!english.isTable() || !own.isTable()) return false;
  auto texts = Table::make();
  // The order matters: the locale's entries overwrite the English ones of the same id, and ids it
  // lacks keep their English text. Values that are not strings are dropped.
  for (const Value& from : {english, own})
    from.asTable()->forEach([&](const Value& k, const Value& v) {
      if (v.isString()) texts->rawset(k, v);
    });
  // This sets a new table, so a script that kept the earlier `texts` table still reads the old
  // texts.
  globals().rawset(Value("texts"), Value(texts));
  locale() = code;
  return true;
}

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
    // The first argument is the text id and the rest fill the markers. Offset 0 for an empty call
    // keeps subspan within range.
    return {Value(printfText(getText(toText(arg(a, 0))), a.subspan(a.empty() ? 0 : 1)))};
  });
  defineFunction(qf, "toNumberString", [](Args a) -> Values { return {Value(toText(arg(a, 0)))}; });
  locale().clear();
  // This checks and records the code only; the loaded texts and the current locale stay as they
  // are.
  defineFunction(qf, "SetGameLocaleID",
                 [](Args a) -> Values { return recordLocale("SetGameLocaleID", a); });
  defineFunction(qf, "LoadNewLocale", [](Args a) -> Values {
    // An unsupported code has already been reported by recordLocale, so returning here avoids a
    // second report from loadLocale.
    if (!recordLocale("LoadNewLocale", a)[0].truthy()) return {Value(false)};
    return {Value(loadLocale(toText(arg(a, 0))))};
  });
}

}  // namespace lo
