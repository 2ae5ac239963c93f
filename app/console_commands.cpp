// The developer console: `lorisa eval EXPR` evaluates an expression with the game's globals in
// scope, `lorisa run PATH` loads a content path; both print the values the way print writes them.
#include <iostream>

#include "app/commands.h"
#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "script/game.h"

namespace lo::app {

namespace {

void boot(const Options& options) {
  bootGame(options.seed);
  rt().quiet = options.quiet;
}

std::string printedText(const Value& v) {
  return v.isTable() ? tableToString(v) : toText(v);
}

int printValues(const Values& values) {
  if (values.empty()) return 0;
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) line += (i ? "\t" : "") + printedText(values[i]);
  std::cout << line << '\n';
  return 0;
}

int printError(std::string message) {
  for (char& c : message)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << message << '\n';
  return 1;
}

std::string joined(const Arguments& args) {
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) text += (i ? " " : "") + args[i];
  return text;
}

}  // namespace

int evalCommand(const Options& options, const Arguments& args) {
  if (args.empty()) return printError("usage: lorisa eval EXPR");
  boot(options);
  RunOptions run;
  run.strictGlobals = true;
  try {
    return printValues(evaluate(joined(args), nullptr, run));
  } catch (const std::exception& e) {
    return printError(e.what());
  }
}

int runCommand(const Options& options, const Arguments& args) {
  if (args.size() != 1) return printError("usage: lorisa run PATH");
  boot(options);
  ContentResult r = doContent(args[0]);
  if (!r.ok) return printError(r.error);
  try {
    return printValues(r.values);
  } catch (const std::exception& e) {
    return printError(e.what());
  }
}

}  // namespace lo::app
