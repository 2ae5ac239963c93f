// --state FILE of a windowed run, for a driver outside the process (the window scenario test):
// on SIGUSR1 the game writes what a person sees after the next frame is drawn to FILE (a text,
// replaced whole), whose first line counts the requests answered; on SIGUSR2 the frame as well,
// to FILE.png, before the text.
#pragma once

#include <string>

#include "platform/render/renderer.h"

namespace lo::app {

class WindowState {
 public:
  // Listens for SIGUSR1; false with the reason when FILE's folder cannot be written.
  bool open(const std::string& path, std::string& error);
  // Called after each frame is drawn: answers a request when one came.
  void afterDraw(Renderer& r);

 private:
  std::string path_;
  long answered_ = 0;
};

// The text of the state: the scene and its shown dialogs (the top one and whether it still
// moves), the level's part, whether a story waits for a click, the node under the pointer, and
// one line per node that takes a press, its box in the window's pixels.
std::string windowStateText(const Renderer& r, long sequence);

}  // namespace lo::app
