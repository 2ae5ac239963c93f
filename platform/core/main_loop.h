// The deterministic main loop: a fixed step (16 ms by default), a scripted input queue, and the
// frame phases in a fixed order. Headless it runs as fast as it can; paced, it sleeps between
// frames (the only use of a clock).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lo {

// A click is a press and a release at one point; a window sends the two halves as they happen.
// A ClickOn is a Click on the object named by `key`, placed on it as it is delivered.
struct InputEvent {
  enum class Kind { Click, MouseDown, Release, Move, Key, ClickOn };
  double at = 0;  // ms of loop time
  Kind kind = Kind::Click;
  double x = 0, y = 0;
  std::string key;
};

class MainLoop {
 public:
  using Ticker = std::function<void(double dt)>;
  using InputListener = std::function<void(const InputEvent& e)>;
  double step = 16;  // ms per frame
  bool paced = false;

  double now() const { return time_; }
  long frames() const { return frames_; }
  // Per-frame callbacks, run in the order added; a name added again replaces the callback.
  void addTicker(const std::string& name, Ticker fn);
  void removeTicker(const std::string& name);

  void queueClick(double at, double x, double y);
  void queueMouseDown(double at, double x, double y);
  void queueMove(double at, double x, double y);
  void queueRelease(double at, double x, double y);
  void queueKey(double at, const std::string& key);
  void queueInput(const InputEvent& e) { queue_.push_back(e); }
  bool inputPending() const { return !queue_.empty(); }
  // Told of each input as it is delivered (its point placed, its time the frame's), in the order
  // added; a name added again replaces the listener.
  void addInputListener(const std::string& name, InputListener fn);
  void removeInputListener(const std::string& name);

  // One frame of dt ms, its phases in this order: input, node animations, removal of closed and
  // obsolete nodes, the registered tickers (task system, level), the dialogs' onTick, scene
  // changes.
  void tick(double dt);
  // Frames of `step` until ms have passed, or until `done` answers true (checked after each).
  void runFor(double ms, const std::function<bool()>& done = {});
  void reset();

 private:
  void deliverInput();
  struct Named {
    std::string name;
    Ticker fn;
  };
  // Replaced, never changed in place: a frame runs the list it started with, whatever its
  // tickers add or remove.
  std::shared_ptr<const std::vector<Named>> tickers_ = std::make_shared<std::vector<Named>>();
  std::vector<std::pair<std::string, InputListener>> inputListeners_;
  std::vector<InputEvent> queue_;
  double time_ = 0;
  long frames_ = 0;
};

MainLoop& mainLoop();

}  // namespace lo
