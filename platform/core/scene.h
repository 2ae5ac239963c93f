// Scenes: the `scene` object (the current scene, which makes and shows dialogs), the scene
// classes `Scene`, `SplashScene`, `MapScene`, `GameScene` (the scene a level is built in, "game")
// and `FadeBlackTransition`, and the scene flow.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/dialog.h"
#include "platform/core/recent_list.h"

namespace lo {

class Scene : public GameNode {
 public:
  std::string sceneId;
  std::vector<Ref<Dialog>> dialogs;  // made by createDialog and not yet removed
  void traceRefs(const std::function<void(Table*)>& visit) const override;
  void clearRefs() override;
};

// The scene flow: `QF.setTransition` picks the transition of the next change,
// `QF.createAndGotoScene` changes the scene at the end of the frame. Scenes are built from
// `scenes.<id>` declarations.
class SceneManager {
 public:
  Scene* current() const { return current_.get(); }
  // The transition overlay while one runs.
  GameNode* transition() const { return transition_.get(); }
  void setTransition(const std::string& id) { nextTransition_ = id; }
  // Changes to scenes[id] at the end of the frame, through the transition set before.
  void gotoScene(const std::string& id);
  bool changing() const { return !pending_.empty() || transition_; }
  // Set by the scene's `closeGame` (the menu's quit): the run ends after this frame.
  bool gameClosed = false;

  Ref<Dialog> createDialog(const Value& idOrDeclaration);
  void openDialog(Dialog& d);
  bool hasDialog(const std::string& id) const;
  Dialog* findDialog(const std::string& id) const;
  void removeDialog(Dialog& d);
  // Shown dialogs, bottom to top.
  const std::vector<Ref<Dialog>>& shownDialogs() const { return live_; }

  // Called by the dialogs.
  void startHidePhase(Dialog& d);
  void noteShown(Dialog& d);
  void layoutAll();

  // Frame phases, called by the main loop.
  void sweep();
  void tickDialogs(double dt);
  void applyPendingChange();

  // The scene flow so far: "<ms> scene <id>", "<ms> transition <id>", "<ms> dialog <id>" (opened),
  // "<ms> close <id>"; the latest entries of a long run.
  RecentList<std::string> flow;
  void reset();
  // Replaces the current scene by scenes[id] at once.
  void switchTo(const std::string& id);
  void switchTo(const std::string& id, double at);
  void endTransition() { transition_ = Ref<GameNode>(); }
  // The start scene's part once the title dialog is shown: its play button and privacy panel.
  void setTitleFlow(std::function<void(Dialog&)> flow) { titleFlow_ = std::move(flow); }

 private:
  void enter(Scene& s);
  void centreIfAsked(Dialog& d);
  void note(const std::string& what, double at);
  // The time of what happens now: inside a step's call, the moment that step ended.
  static double eventTime();
  Ref<Scene> current_;
  Ref<GameNode> transition_;
  std::vector<Ref<Dialog>> live_, closing_;
  std::vector<double> closedAt_;
  std::string pending_, pendingTransition_, nextTransition_;
  double pendingAt_ = 0;
  double enteringAt_ = -1;  // while a scene is entered: the time of its change
  bool titleShown_ = false;
  std::function<void(Dialog&)> titleFlow_;
};

SceneManager& scenes();

// Files Scene, SplashScene, MapScene, FadeBlackTransition, the `scene` operations,
// QF.setTransition, QF.createAndGotoScene, and the `dialogs`, `blueprints`, `scenes` and
// `setups` registries.
void installScenes();

}  // namespace lo
