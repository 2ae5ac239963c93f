// --input FILE and --record FILE of the commands that play: the input file read whole before the
// run, and the record of every input the run gets, in the same form.
#pragma once

#include <string>

#include "app/commands.h"
#include "platform/core/input_script.h"

namespace lo::app {

// The input file replays a run (the scripted player's record among them) without the player.
inline constexpr const char* kInputOrAutoplay =
    "--input plays the file without the scripted player: not with --autoplay";

class RunInput {
 public:
  // Takes args[i] and its file name when it is --input or --record; false for any other
  // argument. Sets `bad` when the file name is missing or given twice.
  bool take(const Arguments& args, size_t& i, bool& bad);
  // Reads the input file and opens the record; the error when either fails, else "".
  std::string prepare();
  // Queues the input and starts the record, their times counted from origin (the main loop's
  // time of the run's clock at 0).
  void start(double origin);
  bool hasInput() const { return !inputFile_.empty(); }

 private:
  std::string inputFile_, recordFile_;
  InputScript script_;
  InputRecorder recorder_;
  bool recording_ = false;
};

}  // namespace lo::app
