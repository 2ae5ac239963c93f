// Draws the scene's visible tree with SDL2, in a window or off-screen, and hands a window's mouse
// and keys to the main loop's input queue, mapped to virtual units. It only reads the nodes, so a
// run with a window plays exactly as one without. Images come from `LORISA_ASSETS_DIR` when a
// file is there, else a placeholder in a colour of the path, named inside.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lo {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The fill of an image's placeholder; different paths give different colours.
Rgb placeholderColour(const std::string& imagePath);
// The colour of the view where no node draws.
constexpr Rgb kBackdrop{28, 30, 38};

// The screen's virtual units fitted into a frame of pixels, centred with bars on two sides.
struct View {
  double scale = 1, offsetX = 0, offsetY = 0;
  static View fit(double pixelWidth, double pixelHeight);
  void toPixels(double ux, double uy, double& px, double& py) const;
  // False for a pixel in the bars, outside the screen.
  bool toUnits(double px, double py, double& ux, double& uy) const;
};

// A display to open a window on (X11 or Wayland).
bool displayPresent();

// While a renderer lives, it makes the pictures of the paper doll (platform/profile/paper_doll.h).
class Renderer {
 public:
  // A frame of width x height pixels drawn by SDL's software renderer; needs no display.
  static std::unique_ptr<Renderer> offscreen(int width, int height, std::string& error);
  // A resizable window; nullptr with the reason when it cannot be opened.
  static std::unique_ptr<Renderer> window(int width, int height, std::string& error);
  ~Renderer();

  // Draws the current scene, then the transition above it.
  void draw();
  void present();
  // A pixel of the frame drawn last.
  Rgb pixel(int x, int y) const;
  bool savePng(const std::string& path, std::string& error) const;
  // Puts the window's pending mouse and key events into the main loop's input queue at the
  // loop's time (the next frame delivers them); false once the window is closed.
  bool pumpEvents();
  // The window went from outside (its display connection closed, or another client destroyed
  // it): the loop ends as at a close.
  bool displayLost() const;
  // The view of the frame drawn last, and the window's pointer in units (false outside the view
  // or without a window).
  View view() const;
  bool pointer(double& ux, double& uy) const;

  struct Impl;

 private:
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The game's own work in a window's frames: from the frame's start (its input) to the present
// call, which waits on the display. Frames are measured once `from` answers true, until `frames`
// of them are, and the play then ends.
struct FrameTimes {
  int frames = 0;
  std::function<bool()> from;
  std::vector<double> ms;
};

struct WindowPlay {
  double quitAfterMs = 0;                    // 0: no limit
  int speed = 1;                             // loop steps a drawn frame: times real time
  FrameTimes* times = nullptr;               // the frames to measure, if any
  std::function<void(Renderer&)> afterDraw;  // each frame, before it is shown
};

// Plays the main loop in the window, one fixed step a frame (`speed` of them), paced at the
// step, drawing each frame, until the window closes, the game closes itself (`closeGame`),
// quitAfterMs of loop time have passed or the frames to measure are measured.
void playInWindow(Renderer& r, const WindowPlay& play);
inline void playInWindow(Renderer& r, double quitAfterMs) {
  WindowPlay play;
  play.quitAfterMs = quitAfterMs;
  playInWindow(r, play);
}

}  // namespace lo
