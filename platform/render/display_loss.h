// Notices a window lost from outside while it plays: its X connection closed (the client killed,
// the server gone) or the window destroyed by another client. Xlib would print an error and exit
// with 1, and no profile would be saved; watched, the window's loop ends as at a close instead.
#pragma once

struct SDL_Window;

namespace lo {

class DisplayWatch {
 public:
  // Starts watching an X11 window (no other display system needs it). One window at a time: a
  // later watch takes over.
  void watch(SDL_Window* window);
  ~DisplayWatch();
  // True once the connection or the window is gone: nothing may be drawn or freed through it.
  bool lost() const { return lost_; }

  // For the Xlib handlers, which know no object of ours.
  void markLost() { lost_ = true; }
  unsigned long windowId() const { return windowId_; }

 private:
  bool watching_ = false, lost_ = false;
  unsigned long windowId_ = 0;
};

}  // namespace lo
