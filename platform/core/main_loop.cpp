/*
 * Moves the loop's time forward frame by frame and runs the phases of each frame. The queue
 * functions only store events; tick first advances the time, then sends the due events to the
 * listeners and on to deliver, and after that runs animations, tickers and scene work. Callbacks
 * may change the lists they are called from, so listeners and tickers run from a copy or a held
 * snapshot.
 */
#include "platform/core/main_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/animation.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/script_services.h"

namespace lo {

MainLoop& mainLoop() {
  static MainLoop loop;
  return loop;
}

void MainLoop::addTicker(const std::string& name, Ticker fn) {
  auto next = std::make_shared<std::vector<Named>>(*tickers_);
  auto same =
      std::find_if(next->begin(), next->end(), [&](const Named& t) { return t.name == name; });
  if (same != next->end())
    same->fn = std::move(fn);
  else
    next->push_back({name, std::move(fn)});
  tickers_ = std::move(next);
}

void MainLoop::removeTicker(const std::string& name) {
  auto next = std::make_shared<std::vector<Named>>(*tickers_);
  std::erase_if(*next, [&](const Named& t) { return t.name == name; });
  tickers_ = std::move(next);
}

void MainLoop::addInputListener(const std::string& name, InputListener fn) {
  for (auto& [n, f] : inputListeners_)
    if (n == name) {
      f = std::move(fn);
      return;
    }
  inputListeners_.emplace_back(name, std::move(fn));
}

void MainLoop::removeInputListener(const std::string& name) {
  std::erase_if(inputListeners_, [&](const auto& l) { return l.first == name; });
}

void MainLoop::queueClick(double at, double x, double y) {
  queue_.push_back({at, InputEvent::Kind::Click, x, y, ""});
}

void MainLoop::queueMouseDown(double at, double x, double y) {
  queue_.push_back({at, InputEvent::Kind::MouseDown, x, y, ""});
}

void MainLoop::queueMove(double at, double x, double y) {
  queue_.push_back({at, InputEvent::Kind::Move, x, y, ""});
}

void MainLoop::queueRelease(double at, double x, double y) {
  queue_.push_back({at, InputEvent::Kind::Release, x, y, ""});
}

void MainLoop::queueKey(double at, const std::string& key) {
  queue_.push_back({at, InputEvent::Kind::Key, 0, 0, key});
}

void MainLoop::deliverInput() {
  // The stable sort keeps events of equal time in the order they were queued.
  std::stable_sort(queue_.begin(), queue_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
  while (!queue_.empty() && queue_.front().at <= time_) {
    // Copied and taken off the queue before delivery, because a callback may queue more input and
    // so move the vector's storage.
    InputEvent e = queue_.front();
    queue_.erase(queue_.begin());
    // The event takes the frame's time: with a step of 16, input meant for 20 is delivered, and
    // recorded, at 32.
    e.at = time_;
    if (e.kind == InputEvent::Kind::ClickOn && !placeOnTarget(e)) {
      // An event without a target is dropped here, so neither the listeners nor deliver see it.
      engineError("input at " + numberText(time_) + " ms: no object '" + e.key +
                  "' on the screen to click");
      continue;
    }
    auto listeners = inputListeners_;
    for (auto& [name, fn] : listeners) fn(e);
    deliver(e);
  }
}

void MainLoop::tick(double dt) {
  time_ += dt;
  ++frames_;
  deliverInput();
  animations().tick(dt);
  scenes().sweep();
  std::shared_ptr<const std::vector<Named>> running = tickers_;
  for (const Named& t : *running) {
    try {
      // A ScriptError ends only the ticker that threw it; the rest of the list still runs.
      t.fn(dt);
    } catch (const ScriptError& e) {
      engineError(t.name + ": " + e.what());
    }
  }
  scenes().tickDialogs(dt);
  scenes().applyPendingChange();
}

void MainLoop::runFor(double ms, const std::function<bool()>& done) {
  double end = time_ + ms;
  // The small tolerance keeps rounding in the summed time from costing the last frame. Only whole
  // steps run: 100 ms at a step of 16 gives 6 frames and ends 96 ms on.
  while (time_ + step <= end + 1e-9) {
    auto frameStart = std::chrono::steady_clock::now();
    tick(step);
    if (done && done()) return;
    // Measured from the start of the frame, so the time the tick took counts towards the step.
    if (paced)
      std::this_thread::sleep_until(frameStart + std::chrono::duration<double, std::milli>(step));
  }
}

void MainLoop::reset() {
  tickers_ = std::make_shared<std::vector<Named>>();
  inputListeners_.clear();
  queue_.clear();
  time_ = 0;
  frames_ = 0;
  step = 16;
  paced = false;
}

}  // namespace lo
