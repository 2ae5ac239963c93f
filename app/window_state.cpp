/*
 * Answers signals from another process with a text snapshot of the running game, and a picture if
 * asked. The signal handler only notes the request in two globals; the work waits for afterDraw,
 * which runs between frames, where files and the scene tree can be used normally. open must
 * succeed first, since without a path afterDraw does nothing.
 */
#include "app/window_state.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/class_registry.h"
#include "platform/core/animation.h"
#include "platform/core/input.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "platform/tasks/task_system.h"
#include "platform/tasks/task_system_animation.h"

namespace lo::app {

namespace {

// Shared with the signal handler, hence the volatile sig_atomic_t. requests only grows, while
// pictures is a flag that afterDraw clears.
volatile std::sig_atomic_t requests = 0, pictures = 0;

void onRequest(int signal) {
  requests = requests + 1;
  if (signal == SIGUSR2) pictures = 1;
}

std::string classNameOf(const GameNode& n) {
  Table* cls = classOf(&n);
  return cls ? toText(cls->rawget(Value("className"))) : "?";
}

// The search starts at n itself, so a dialog counts as its own dialog.
const Dialog* dialogOf(const GameNode* n) {
  for (; n; n = n->parent())
    if (auto* d = dynamic_cast<const Dialog*>(n)) return d;
  return nullptr;
}

bool storyWaits() {
  TaskSystem* ts = taskSystem();
  if (!ts) return false;
  for (const Ref<TasksAnimation>& a : ts->animations())
    for (const Ref<Task>& t : a->runningTasks())
      if (t->recordClass == "MessageTask" && t->get(Value("needsClick")).truthy()) return true;
  return false;
}

const char* levelPart() {
  Level* l = currentLevel();
  if (!l || l->deleted) return "none";
  return l->levelEnded ? "ended" : l->shiftStarted ? "shift" : "before";
}

// A hidden or deleted node, or a dialog not shown, hides its whole subtree. A node that merely
// takes no press is left out, but its children are still visited.
void pressable(const GameNode& n, const View& v, std::ostream& out) {
  if (!n.visible || n.deleted) return;
  if (auto* d = dynamic_cast<const Dialog*>(&n); d && !d->shown) return;
  if (n.clickable && n.enabled && !n.name.empty()) {
    double fx, fy;
    anchorFractions(n.anchor, fx, fy);
    // The box is laid out around the anchor: width 100 with fraction 0.5 runs from -50 to 50, with
    // its centre at 0.
    double x0 = -fx * n.width, y0 = -fy * n.height, x1 = x0 + n.width, y1 = y0 + n.height;
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    n.toGlobal(x0, y0);
    n.toGlobal(x1, y1);
    n.toGlobal(cx, cy);
    double px0, py0, px1, py1, pcx, pcy;
    // The corners may have swapped sides on the way to global coordinates, so they are put in
    // order again.
    v.toPixels(std::min(x0, x1), std::min(y0, y1), px0, py0);
    v.toPixels(std::max(x0, x1), std::max(y0, y1), px1, py1);
    v.toPixels(cx, cy, pcx, pcy);
    const Dialog* d = dialogOf(&n);
    out << "node\t" << n.name << "\t" << classNameOf(n) << "\t" << (d ? d->name : "-") << "\t"
        << int(pcx) << " " << int(pcy) << "\t" << int(px0) << " " << int(py0) << " " << int(px1)
        << " " << int(py1) << "\n";
  }
  for (const auto& c : n.children()) pressable(*c, v, out);
}

}  // namespace

bool WindowState::open(const std::string& path, std::string& error) {
  // Probes with the temporary name, so an existing state file is left untouched.
  std::ofstream probe(path + ".tmp");
  if (!probe) {
    error = "cannot write the state file '" + path + "'";
    return false;
  }
  probe.close();
  std::remove((path + ".tmp").c_str());
  path_ = path;
  std::signal(SIGUSR1, onRequest);
  std::signal(SIGUSR2, onRequest);
  return true;
}

void WindowState::afterDraw(Renderer& r) {
  // Requests that arrive between two frames share one answer: three signals raise the sequence by
  // 3 but write one text.
  if (path_.empty() || requests == answered_) return;
  answered_ = requests;
  std::string error;
  if (pictures && !r.savePng(path_ + ".png", error)) std::fprintf(stderr, "%s\n", error.c_str());
  pictures = 0;
  {
    // The inner block closes the stream, so the text is complete before the rename puts it in
    // place.
    std::ofstream out(path_ + ".tmp", std::ios::binary | std::ios::trunc);
    out << windowStateText(r, answered_);
  }
  std::rename((path_ + ".tmp").c_str(), path_.c_str());
}

std::string windowStateText(const Renderer& r, long sequence) {
  std::ostringstream out;
  Scene* s = scenes().current();
  out << "sequence " << sequence << "\n";
  out << "time " << mainLoop().now() << "\n";
  out << "scene " << (s ? s->sceneId : "none") << (scenes().changing() ? " changing" : "") << "\n";
  out << "dialogs";
  const Dialog* top = nullptr;
  for (const Ref<Dialog>& d : scenes().shownDialogs())
    if (d->live() && d->shownInTree() && d->alpha > 0 && d->scaleX != 0) {
      out << " " << d->name;
      // The last dialog that passes the test ends up as the top one.
      top = d.get();
    }
  out << "\n";
  out << "top " << (top ? top->name : "none") << " "
      << (!top || !animations().animating(top) ? "settled" : "moving") << "\n";
  out << "level " << levelPart() << "\n";
  out << "story " << (storyWaits() ? "waits" : "no") << "\n";
  double ux = 0, uy = 0;
  // Without a pointer position the line reads "0 0 -".
  GameNode* hit = r.pointer(ux, uy) ? hitTestScene(ux, uy) : nullptr;
  out << "pointer " << int(ux) << " " << int(uy) << " " << (hit ? hit->name : "-") << "\n";
  if (s) pressable(*s, r.view(), out);
  return out.str();
}

}  // namespace lo::app
