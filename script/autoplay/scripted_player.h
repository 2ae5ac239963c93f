// A player for tests, benchmarks and --autoplay: each frame it answers a story balloon that
// stands, and in the shift it looks at what a player sees (the orders over the customers, the
// heroine's tray, the sources, dirty stations, those who ask for something) and, while the
// heroine has nothing to do, clicks through the one input path by a fixed rule. While a timer
// dial is shown, nothing but that dial, once it is green. Else, in this order: a side
// objective's attention bar or minigame order (a click on the one who asks); a customer, or one
// who asks for products, whose whole order the tray carries (the lowest mood first); a product
// for the first wants the tray has room for (the side objective's first, then the customers'
// by mood, ties by the order they came in; a compound part by part), from the nearest source
// that gives it now (a source that takes no clicks, or whose last click gave nothing, is passed
// over); with nothing to fetch, the nearest one whose wants the tray carries in part; with no
// order to work on, the nearest dirty station that a click reaches (not one under a customer
// waiting to pay). One whom something covers is not clicked: the press would reach what covers
// it. Payment happens at the counter by itself. An open minigame comes before all that, while
// the heroine waits for it too: its next shown step is played by a press, a hold for its time
// or a drag of the knob to the bar's end. Before the shift, while a tutorial runs (the level's
// `tutorialActive`), it only follows the hint arrows: the first arrow's target, clicked while
// the heroine is idle. Mice and hidden achievement objects are its collector's
// (collector_player.h), the shop's other props its prop player's (prop_player.h), each asked
// after the minigame.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/level/level.h"
#include "script/autoplay/collector_player.h"
#include "script/autoplay/floor_view.h"
#include "script/autoplay/prop_player.h"

namespace lo {

struct ScriptedClick {
  double time;  // ms of shift time
  double x, y;
  std::string object;
};

// Answers story balloons as a person does: the newest balloon under a root is clicked once it has
// stood kAnswerAfter ms (a click anywhere continues a story).
class BalloonAnswerer {
 public:
  static constexpr double kAnswerAfter = 300;
  // True while a balloon is up.
  bool frame(GameNode* root);

 private:
  Ref<GameNode> balloon_;
  double since_ = 0;
};

class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(Level& level) : level_(&level), props_(level) {}
  // Whether the player answers the requests of the level's side objective (attention bars,
  // product and minigame orders of the one who asks) before the customers.
  bool serveEvents = true;
  // Whether the player plays an open minigame.
  bool playsMinigames = true;
  // Looks at the floor and queues at most one click for the next frame.
  void frame();
  const std::vector<ScriptedClick>& clicks() const { return clicks_; }
  // Queues a click on the node for the next frame, at a point over it that hits it.
  bool click(const Value& node);
  // A press at one of the points `click` tries would land on the node (nothing covers it).
  static bool reaches(const Value& node);

 private:
  // A source whose click put nothing on the tray is passed over for this long.
  static constexpr double kSkipGiveNothing = 10000;
  struct Floor;
  struct Need;
  void clickAt(double x, double y, const Value& node);
  bool deliver(const Floor& floor, const std::vector<Need>& needs, bool wholeOnly);
  bool fetch(const Floor& floor, const std::vector<Need>& needs);
  Value sourceFor(const Floor& floor, const Value& product, const std::string& current) const;
  bool playMinigame();
  bool followArrow();
  bool skipped(const Value& source) const;
  Level* level_;
  BalloonAnswerer answerer_;
  std::vector<ScriptedClick> clicks_;
  double busyUntil_ = -1;  // main-loop time of the last click's frame
  Value asked_;            // the source clicked last, until the heroine is free again
  std::string askedWith_;  // what the tray held then
  std::map<Table*, double> skipUntil_;
  CollectorPlayer collector_;
  PropPlayer props_;
  FloorKinds kinds_;
};

// Runs the level in frames of 16 ms until it has ended (or maxMs has passed), with the player
// when one is given. Answers the frames run.
int playWith(Level& level, ScriptedPlayer* player, double maxMs = 600000);

}  // namespace lo
