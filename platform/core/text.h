// Text and locale: localised texts by id from the `texts` table (a missing id shows the id
// itself), `QF.getText`, `QF.printfText`, `QF.toNumberString` and the locale switches.
#pragma once

#include <string>
#include <vector>

namespace lo {

// The locale codes the game has texts for, in the language chooser's order.
const std::vector<std::string>& supportedLocales();
bool isSupportedLocale(const std::string& code);
// Makes `texts` the English texts with the locale's texts over them, id by id, from
// content/texts/<code>. A code outside supportedLocales() is refused before any file is read, and
// a file that does not load is reported; either way false, and `texts` stays as it was.
bool loadLocale(const std::string& code);
// The locale whose texts are loaded ("" before any).
const std::string& currentLocale();

// The text of an id, or the id itself when `texts` has none.
std::string getText(const std::string& id);
// Installs texts, QF.getText, QF.printfText, QF.toNumberString, QF.SetGameLocaleID (the locale
// id, which must be supported) and QF.LoadNewLocale (loadLocale).
void installText();

}  // namespace lo
