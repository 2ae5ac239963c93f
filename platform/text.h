// Text and locale: localised texts by id from the `texts` table (a missing id shows the id
// itself), `QF.getText`, `QF.printfText`, `QF.toNumberString` and the locale switches.
#pragma once

#include <string>

namespace lo {

// The text of an id, or the id itself when `texts` has none.
std::string getText(const std::string& id);
// Installs texts, QF.getText, QF.printfText, QF.toNumberString, QF.SetGameLocaleID,
// QF.LoadNewLocale.
void installText();

}  // namespace lo
