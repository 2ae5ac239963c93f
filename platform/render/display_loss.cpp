#include "platform/render/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace lo {

namespace {

// Xlib's error handlers take no data of their own: the watch they report to.
DisplayWatch* watched = nullptr;
int (*previousErrorHandler)(Display*, XErrorEvent*) = nullptr;

// The message Xlib's own handler prints before it exits; the exit handler decides what follows.
int quietIoError(Display*) {
  return 0;
}

// Returning tells Xlib to go on: every later call on the dead connection does nothing.
void connectionLost(Display*, void* watch) {
  static_cast<DisplayWatch*>(watch)->markLost();
}

// Requests on a window another client destroyed fail; so may any that were under way then.
int protocolError(Display* d, XErrorEvent* e) {
  if (watched && (watched->lost() || e->resourceid == watched->windowId())) {
    watched->markLost();
    return 0;
  }
  return previousErrorHandler ? previousErrorHandler(d, e) : 0;
}

}  // namespace

void DisplayWatch::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  windowId_ = info.info.x11.window;
  XSetIOErrorHandler(quietIoError);
  XSetIOErrorExitHandler(info.info.x11.display, connectionLost, this);
  auto before = XSetErrorHandler(protocolError);
  if (before != protocolError) previousErrorHandler = before;
  watched = this;
  watching_ = true;
}

DisplayWatch::~DisplayWatch() {
  if (!watching_ || watched != this) return;
  watched = nullptr;
  XSetIOErrorHandler(nullptr);
}

}  // namespace lo
