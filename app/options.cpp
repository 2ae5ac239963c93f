// Option values shared by the commands.
#include <charconv>
#include <cmath>
#include <iostream>

#include "app/commands.h"

namespace lo::app {

bool readTimeOption(const Arguments& args, size_t& i, double& out) {
  // Bound before i moves on, so the error message names the option and not its value.
  const std::string& option = args[i];
  const std::string n = i + 1 < args.size() ? args[++i] : "";
  double t = 0;
  auto [end, err] = std::from_chars(n.data(), n.data() + n.size(), t);
  if (!n.empty() && err == std::errc() && end == n.data() + n.size() && std::isfinite(t) &&
      t >= 0 && t <= kLongestStartUp) {
    // Written only on success, so a caller's default survives a refused value.
    out = t;
    return true;
  }
  // The cast prints 3600000; as a double the stream would show 3.6e+06.
  std::cerr << option << " needs a time in ms from 0 to " << (long long)kLongestStartUp << ", not '"
            << n << "' (see lorisa --help)\n";
  return false;
}

}  // namespace lo::app
