// Scripted input as text, one input a line, and the record of a run's input in the same form:
// "<ms> down|move|up|click <x> <y>" in screen units, "<ms> click <object name>", "<ms> key <name>";
// a line whose first character (after spaces) is '#' is a comment, and blank lines are skipped.
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/main_loop.h"

namespace lo {

struct InputScript {
  std::vector<InputEvent> events;  // in the file's order, `at` in ms of the run's clock
  std::string error;               // "<source>:<line>: <problem>" for the first bad line
};

// Reads the whole text before any of it is played: a line that does not parse, or a time earlier
// than the line before, refuses the script.
InputScript parseInputScript(std::string_view text, const std::string& source);
InputScript loadInputScript(const std::string& path);
// The line of an input, its time counted from origin; numbers read back exactly.
std::string inputLine(const InputEvent& e, double origin = 0);
// Queues the script's inputs into the main loop, each at origin + its time.
void queueInputScript(const InputScript& script, double origin);

// Writes each input the main loop delivers to a file, one line each as it comes, from listen()
// until the recorder goes.
class InputRecorder {
 public:
  // False, with the reason, when the file cannot be written.
  bool open(const std::string& path, std::string& error);
  // Listens from now on (again after a boot, which drops the main loop's listeners), the times
  // counted from origin.
  void listen(double origin);
  ~InputRecorder();

 private:
  std::ofstream out_;
  double origin_ = 0;
};

}  // namespace lo
