#include "script/autoplay/level_round_trip.h"

#include <cmath>
#include <memory>

#include "engine/class_registry.h"
#include "platform/core/animation.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "platform/level/level_done_dialog.h"
#include "script/autoplay/scripted_player.h"
#include "script/level/playback.h"

namespace lo {

namespace {

constexpr double kFrame = 16;
// A popup still shown this long after its Play was clicked is asked again (the endless spin).
constexpr double kPlayAgainMs = 1000;

bool settled(GameNode* n) {
  return n && n->visible && !animations().animating(n);
}

void clickOn(GameNode* n) {
  double x = 0, y = 0;
  n->toGlobal(x, y);
  mainLoop().queueClick(mainLoop().now() + kFrame, x, y);
}

// Where a visit stands, checked in this order each frame.
enum class Step { Node, Play, Shift, Results, Map };

const char* stepName(Step s) {
  switch (s) {
    case Step::Node:
      return "the level's node on the map";
    case Step::Play:
      return "the level popup's Play";
    case Step::Shift:
      return "the shift";
    case Step::Results:
      return "the results";
    case Step::Map:
      return "the way back to the map";
  }
  return "";
}

}  // namespace

// A notice the map opened (a yes/no dialog in its OK form) is answered, once, before anything
// else; true while one is open.
bool answerNotice(Ref<Dialog>& answered) {
  Dialog* notice = scenes().findDialog("yes_no");
  if (!notice || !notice->live()) return false;
  if (notice == answered.get() || !settled(notice)) return true;
  if (GameNode* ok = notice->findChild("BUTTON_YES")) clickOn(ok);
  answered = Ref<Dialog>(notice);
  return true;
}

// The title over the map is passed as a player passes it: the privacy panel's accept when it
// shows, else Play; true while the title is up.
bool passTitle(Ref<GameNode>& pressed) {
  Dialog* title = scenes().findDialog("start_dialog");
  if (!title || !title->live() || title->closing) return false;
  GameNode* accept = title->findChild("accept_button");
  GameNode* button = accept && accept->shownInTree() ? accept : title->findChild("play_button");
  if (!button || !button->shownInTree() || !settled(title) || button == pressed.get()) return true;
  clickOn(button);
  pressed = Ref<GameNode>(button);
  return true;
}

RoundTrip playFromMap(const std::string& level, double maxMs, const RoundTripHooks& hooks) {
  RoundTrip out;
  Step step = Step::Node;
  std::unique_ptr<ScriptedPlayer> player;
  Ref<Level> playing;  // the level of the scene now playing; a story scene has one too
  bool shopClicked = false;
  double playAt = 0;  // when the popup's Play may be clicked (again)
  Ref<Dialog> answered;
  Ref<GameNode> titlePressed;
  // The player reads the stories on and answers their questions.
  BalloonAnswers reader(hooks.answers);
  double end = mainLoop().now() + maxMs;
  for (; mainLoop().now() < end; mainLoop().tick(kFrame)) {
    if (scenes().changing()) continue;
    reader.frame(currentLevel());
    Scene* scene = scenes().current();
    std::string id = scene ? scene->sceneId : "";
    // In the level's scenes the player answers their stories and plays the shift.
    if (step >= Step::Shift && id == "game") {
      Level* now = currentLevel();
      if (now && !now->deleted && now != playing.get()) {
        if (player) out.shiftClicks += int(player->clicks().size());
        playing = Ref<Level>(now);
        player = std::make_unique<ScriptedPlayer>(*now);
      }
      if (player && !playing->deleted) {
        player->frame();
        if (hooks.inShift && playing->shiftStarted && !playing->levelEnded) hooks.inShift(*playing);
        if (hooks.inLevel) hooks.inLevel(*playing);
      }
    }
    if (step == Step::Node && id == "map") {
      if (passTitle(titlePressed) || answerNotice(answered)) continue;
      Dialog* map = scenes().findDialog("map_world");
      GameNode* node = map ? map->findChild("level " + level) : nullptr;
      if (!node) {
        out.error = "no node 'level " + level + "' on the map";
        break;
      }
      Value m(static_cast<Table*>(map));
      double page = Value(static_cast<Table*>(node))["mapPage"].asNumber(0);
      double target = m["targetPage"].asNumber(0);
      if (target != page) {
        invoke(m, "changeTargetPage", page > target ? 1 : -1);
        continue;
      }
      if (std::abs(m["world"]["scrollArea"]["x"].asNumber() + 2048 * page) > 1) continue;
      clickOn(node);
      step = Step::Play;
    } else if (step == Step::Play) {
      Dialog* popup = scenes().findDialog("MapLevelStatsDialog");
      Dialog* shop = scenes().findDialog("shopDialog");
      if (id == "game") {
        step = Step::Shift;
      } else if (shop && !shop->deleted) {
        GameNode* play = shop->findChild("play_button");
        if (!shopClicked && play) {
          if (hooks.inShop) hooks.inShop(*shop);
          clickOn(play);
          shopClicked = true;
        }
      } else if (popup && settled(popup) && popup->scaleX == 1 && mainLoop().now() >= playAt &&
                 !Value(static_cast<Table*>(popup))["spinning"].truthy()) {
        // An endless level's first Play spins its chapter; Play again once the spin has stopped.
        if (GameNode* play = popup->findChild("button_play")) clickOn(play);
        playAt = mainLoop().now() + kPlayAgainMs;
      }
    } else if (step == Step::Shift) {
      if (scenes().findDialog("levelDone")) step = Step::Results;
    } else if (step == Step::Results) {
      Dialog* results = scenes().findDialog("levelDone");
      if (!results) {
        step = Step::Map;
        continue;
      }
      Value r(static_cast<Table*>(results));
      bool counted = r["countedTime"].asNumber() >= kScoreCountMs;
      if (counted && results->live() && !results->closing)
        if (GameNode* go = results->findChild("button_continue")) {
          clickOn(go);
          step = Step::Map;
        }
    } else if (step == Step::Map && id == "map") {
      out.backOnMap = true;
      break;
    }
  }
  if (player) out.shiftClicks += int(player->clicks().size());
  out.endedAt = mainLoop().now();
  if (!out.backOnMap && out.error.empty()) out.error = std::string("stuck at ") + stepName(step);
  return out;
}

}  // namespace lo
