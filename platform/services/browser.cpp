/*
 * Registers the page-opening calls on the `QF` table and keeps the list of pages they accepted.
 * Both a direct address and a link key end in `open`, which adds to the list only when
 * `allowedHost` returns a host.
 */
#include "platform/services/browser.h"

#include <algorithm>
#include <cctype>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/script_services.h"

namespace lo {

namespace {

// Compares whole host names exactly, so a subdomain of a listed host does not match. Without a
// list nothing is allowed.
bool hostAllowed(const std::string& host) {
  Table* hosts = global("browserAllowedHosts").asTable();
  if (!hosts || host.empty()) return false;
  // Script lists count from 1, hence the inclusive bound.
  for (size_t i = 1; i <= hosts->length(); ++i)
    if (toText(hosts->rawget(Value(double(i)))) == host) return true;
  return false;
}

Values open(const std::string& url, const std::string& what) {
  if (allowedHost(url).empty()) {
    engineError("Browser: " + what + " is not a page the game may open");
    return {Value(false)};
  }
  openedPages().push_back(url);
  return {Value(true)};
}

}  // namespace

std::vector<std::string>& openedPages() {
  static std::vector<std::string> pages;
  return pages;
}

std::string allowedHost(const std::string& url) {
  const std::string scheme = "https://";
  if (url.rfind(scheme, 0) != 0) return "";
  std::string rest = url.substr(scheme.size());
  std::string host = rest.substr(0, rest.find_first_of("/?#"));
  bool plain = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
  });
  return plain && hostAllowed(host) ? host : "";
}

void installBrowser() {
  // The list is static, so it is emptied here for a new installation.
  openedPages().clear();
  Table& qf = globalTable("QF");
  defineFunction(qf, "openInBrowser", [](Args a) -> Values {
    recordCall("browser", "openInBrowser", a);
    std::string url = toText(arg(a, 0));
    return open(url, "'" + url + "'");
  });
  defineFunction(qf, "openInBrowserULT", [](Args a) -> Values {
    recordCall("browser", "openInBrowserULT", a);
    std::string key = toText(arg(a, 0));
    Value url = global("linkURLs").isTable() ? global("linkURLs")[Value(key)] : Value();
    if (!url.isString()) {
      engineError("Browser: no link '" + key + "' in the link table");
      return {Value(false)};
    }
    // Addresses from the link table pass the same host check as direct ones.
    return open(url.str(), "link '" + key + "' (" + url.str() + ")");
  });
  for (const char* op : {"openCustomerSupport", "tryOpenQFHBApp"})
    recordedService(qf, op, "browser");
}

}  // namespace lo
