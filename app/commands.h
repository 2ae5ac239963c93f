// The lorisa sub-commands that main dispatches to by name. Each takes the shared options and the
// arguments after its name, and returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace lo::app {

using Arguments = std::vector<std::string>;

// Options shared by every command, taken off the front of the command line.
struct Options {
  unsigned long long seed = 1;
  bool quiet = false;
};

int playDefault(const Options& o, const Arguments& args);  // no command: the scene flow
int evalCommand(const Options& o, const Arguments& args);  // eval EXPR
int runCommand(const Options& o, const Arguments& args);   // run PATH
int animCommand(const Options& o, const Arguments& args);  // anim PATH ID [--tick MS]
int levelCommand(const Options& o, const Arguments& args); // level PATH [--seed N]

}  // namespace lo::app
