/*
 * Carries the --input and --record files from the arguments into a run. The calls go take,
 * prepare, start: start queues the script prepare loaded and listens only if prepare opened the
 * record.
 */
#include "app/run_input.h"

namespace lo::app {

bool RunInput::take(const Arguments& args, size_t& i, bool& bad) {
  std::string* file = args[i] == "--input"    ? &inputFile_
                      : args[i] == "--record" ? &recordFile_
                                              : nullptr;
  if (!file) return false;
  // A repeated option keeps its first file name.
  if (i + 1 >= args.size() || !file->empty())
    bad = true;
  else
    *file = args[++i];
  return true;
}

std::string RunInput::prepare() {
  if (hasInput()) {
    script_ = loadInputScript(inputFile_);
    if (!script_.error.empty()) return script_.error;
  }
  std::string error;
  if (!recordFile_.empty() && !(recording_ = recorder_.open(recordFile_, error))) return error;
  return "";
}

void RunInput::start(double origin) {
  queueInputScript(script_, origin);
  if (recording_) recorder_.listen(origin);
}

}  // namespace lo::app
