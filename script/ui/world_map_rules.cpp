// The world map's rules: node unlocking and looks, the one-time star animation chain, the feature
// notices, the dress-up lock, node clicks, paging by drag and arrows, the chapters' and
// backgrounds' visibility, the endless countdown and its reset feedback, the tags and the
// profile button.
#include <cmath>
#include <cstdio>

#include "engine/fields.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/scene.h"
#include "platform/core/widgets.h"
#include "script/keys.h"
#include "script/ui/declaration.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace map {

namespace {

// The drag keys, targetPage, unlockMod and lastUnlockedLevel are kept on the map itself. The
// level, stats, endless and challenge keys are read from a node, and arrowShown is kept on an
// arrow button.
const Value kStats = K::levelStats, kCompletion{"completionState"}, kSeen{"seenStarAnimation"},
            kLevel{"level"}, kEndless{"endless"}, kChallenge{"challenge"},
            kTargetPage{"targetPage"}, kInDrag{"inDrag"}, kPreviousDragX{"previousDragX"},
            kDragSpeed{"dragSpeed"}, kUnlockMod{"unlockMod"}, kLastUnlocked{"lastUnlockedLevel"},
            kShown{"arrowShown"};

Value scene() {
  return global("scene");
}

// The clamp comes before the cast, so the result is a valid page index from 0 to 11: -1 gives 0
// and 12 gives 11.
int clampPage(double page) {
  return int(std::clamp(page, 0.0, double(kLastPage)));
}

// Appends a step on a node to the tail of the map's star chain.
void appendStep(const Value& self, GameNode* node, const Value& step) {
  // unlockMod holds the last step of the chain. The new step is tied to its own node but queued
  // behind that tail, then becomes the tail, so the stars of several nodes play one after another.
  // Without a tail on the map nothing is queued.
  auto* tail = dynamic_cast<Modifier*>(self[kUnlockMod].asTable());
  Ref<Modifier> m = makeModifier(step, node);
  if (!tail || !m) return;
  tail->atEnd(m);
  put(self, kUnlockMod, Value(m));
}

// Turns a yes/no dialog into a one-button notice and opens it at x, y. The arrow is read only
// after setupArrow, and dx, dy are added to the position it has by then.
void checkShowMapPopup(const char* textId, double x, double y, const char* side, double dx,
                       double dy) {
  Value notice = first(invoke(scene(), "createYesNoDialog", Value(textId)));
  if (!notice.isTable()) return;
  call(notice, "setupOkDialog");
  put(notice, K::x, x);
  put(notice, K::y, y);
  invoke(scene(), "openDialog", notice);
  call(notice, "setupArrow", {Value(side)});
  Value arrow = notice["arrow"];
  put(arrow, K::x, number(arrow, K::x) + dx);
  put(arrow, K::y, number(arrow, K::y) + dy);
}

// Called when a level's first star is about to be shown, so a notice is tied to the first
// completion. The two unlock levels come from script globals, with 3 and 6 as fallbacks; by
// default, finishing level 3 of chapter 1 opens METAGAME.
void checkFeatureUnlockPopups(const Value& key) {
  double w = unitWidth(), h = unitHeight();
  double chapter = number(key, K::chapterID), level = number(key, K::levelID);
  if (chapter == 1 && number(key, K::bonusID) == 0) {
    if (level == 1) checkShowMapPopup("ACHIEVEMENTS", w - 1185, 658, "top_right", 0, 0);
    if (level == 2) checkShowMapPopup("CHALLENGE", w / 2 + 335, h / 2 + 15, "left", 0, 0);
    if (level == global("metagame_unlock_level").asNumber(kMetagameUnlockLevel))
      checkShowMapPopup("METAGAME", w - 950, 624, "top_right", 0, 0);
  }
  if (level == global("endless_unlock_level").asNumber(kEndlessUnlockLevel))
    // Its own id: "ENDLESS" is the in-level bar's caption.
    checkShowMapPopup("ENDLESS_NOTICE", w / 2 + 12, 688, "bottom", 0, 0);
}

// Queues an animation for the stars gained since the last showing. With seen 1 and completion 3,
// star 1 stays as it is while stars 2 and 3 are hidden and pop in in that order.
void showStarUnlockAnimations(const Value& self, const Value& node) {
  Value stats = node[kStats];
  int completion = int(number(stats, kCompletion));
  int seen = int(number(stats, kSeen));
  if (seen >= completion) return;
  GameNode* n = asNode(node);
  // A pause before this node's first star, which also separates it from the steps of the node
  // queued before it.
  appendStep(self, n, decl({{K::delay, 200}}));
  for (int i = seen + 1; i <= completion; ++i) {
    if (i == 1) checkFeatureUnlockPopups(node[kLevel]);
    GameNode* star = asNode(child(node, ("star" + std::to_string(i)).c_str()));
    if (!star) continue;
    // checkLevelUnlockState has already made this star visible, so it must be hidden and shrunk
    // now; its queued step turns it on again and grows it to full size.
    star->visible = false;
    star->scaleX = star->scaleY = 0.1;
    appendStep(self, star,
               decl({{K::delay, 500},
                     {K::visible, true},
                     {K::scale, 1},
                     {K::duration, 300},
                     {K::ease, "easeInOvershoot"},
                     {K::particle, "effectsUI"},
                     {K::emitter, "mapStarDiamond"},
                     {K::sound, "sound/gameplay/score/coin_0" + std::to_string(i)}}));
  }
  // Three stars earn a closing burst. It is queued after the last star, so it goes off once the
  // stars are in.
  if (completion == 3) {
    Value done = fn(
        [](Args a) {
          // The chain may reach this step much later, so the node and its parent are checked again
          // at that time.
          GameNode* n = asNode(arg(a, 0));
          if (!n || !n->parent()) return;
          Ref<ParticleEffect> e =
              addParticleEffect(*n->parent(), "particles/effectsUI", "mapLevelDone", 0, true);
          // The effect is a child of the node's parent, not of the node, so it takes over the
          // node's coordinates to appear on top of it.
          e->x = n->x;
          e->y = n->y;
          e->scaleX = e->scaleY = 1.5;
        },
        "mapLevelDone");
    appendStep(self, n, decl({{K::sound, "sound/UI/HUD_1star"}, {K::call, done}}));
  }
  // Recorded as soon as the steps are queued, not when they end, so building the map again does
  // not replay these stars.
  put(stats, kSeen, completion);
}

// Plays the loss of the endless stars when the countdown has run out. It is reached every frame
// through updateCountdown, so the flag on the player is what keeps it from starting again while t
// stays at zero.
void checkEndlessResetFeedback(const Value& self, double t) {
  Value player = global("player");
  if (t > 0 || player["sawEndlessFeedback"].truthy()) return;
  Table* buttons = self["endlessButtons"].asTable();
  for (size_t b = 1; buttons && b <= buttons->length(); ++b) {
    Value node = buttons->get(Value(double(b)));
    for (int i = 3; i >= 1; --i) {
      GameNode* star = asNode(child(node, ("star" + std::to_string(i)).c_str()));
      if (!star || !star->visible) continue;
      // Dividing by the star's index makes the stars go from last to first: star 3 after 200, star
      // 2 after 300, star 1 after 600. Stars that are not lit were skipped above.
      animateSteps(star, {decl({{K::delay, 600.0 / i},
                                {K::sound, "sound/UI/checkbox_off"},
                                {K::particle, "particles/effectsUI"},
                                {K::emitter, "removeItem"},
                                {K::scale, 0.001},
                                {K::duration, 500}})});
    }
    if (GameNode* n = asNode(node)) {
      Ref<ParticleEffect> e =
          addParticleEffect(*n, "particles/effectsUI", "timerButtonReset", 0, true);
      e->name = "timerButtonReset";
      e->y = -35;
      e->scaleX = 1.3;
      e->scaleY = 1.1;
      e->loop = false;
    }
  }
  // The map itself carries this step, which only delays a sound until the stars have gone.
  if (GameNode* d = asNode(self))
    animateSteps(d, {decl({{K::delay, 800}, {K::sound, "sound/UI/hint_highlight"}})});
  put(player, Value("sawEndlessFeedback"), true);
}

// Reads the remaining time once and writes the same text to both timer labels of a chapter. A
// missing answer counts as 0, which shows 00:00:00 and also lets the reset feedback run.
void updateCountdown(const Value& self) {
  double t = call(global("player"), "timeToEndlessReset").asNumber(0);
  std::string text = countdownText(t);
  Table* chapters = self["world"]["chapters"].asTable();
  for (size_t c = 1; chapters && c <= chapters->length(); ++c)
    for (const char* name : {"timer", "timer0"})
      put(child(chapters->get(Value(double(c))), name), K::text, text);
  checkEndlessResetFeedback(self, t);
}

// Runs once a frame in one of two modes. While the map is touched it only measures the drag and
// leaves the offset alone; otherwise it picks a target page on the first frame after release and
// eases the strip towards it.
void updateScroll(const Value& self) {
  Value world = self["world"];
  double s = scrollOffset(self);
  if (world["isTouching"].truthy()) {
    double x = global("QF.getMouseCursorPos")().at(0)["x"].asNumber();
    // Speed needs the x of the frame before, so the first touched frame only stores it. Moving 40
    // to the left gives 40 * 0.005 = 0.2, and a positive speed means towards later pages.
    if (self[kInDrag].truthy())
      put(self, kDragSpeed, std::clamp((number(self, kPreviousDragX) - x) * 0.005, -2.0, 2.0));
    put(self, kInDrag, true);
    put(self, kPreviousDragX, x);
    return;
  }
  // True only on the first frame after release, because the flag is cleared here. A flick faster
  // than 0.15, that is more than 30 units in the last measured frame, turns one page from the
  // current target whatever the offset is.
  if (self[kInDrag].truthy()) {
    put(self, kInDrag, false);
    double speed = number(self, kDragSpeed), target = number(self, kTargetPage);
    if (speed > 0.15)
      target = clampPage(target + 1);
    else if (speed < -0.15)
      target = clampPage(target - 1);
    else
      target = clampPage(std::ceil((-s - 1024) / 2048));
    // In a slow release the ceil above rounds to the nearest page: offset -3000 gives ceil(1976 /
    // 2048) = 1, and -3100 gives ceil(2076 / 2048) = 2.
    put(self, kTargetPage, target);
    // Cleared so that a touch lasting a single frame, which measures no speed, does not reuse the
    // speed of the previous flick.
    put(self, kDragSpeed, 0);
  }
  // Covers 8% of the remaining distance per call: from 0 towards page 1 the first step lands at
  // -163.84. The step does not depend on dt, so the glide follows the frame rate.
  double goal = -kPageWidth * number(self, kTargetPage);
  setScrollOffset(self, 0.92 * s + 0.08 * goal);
}

// Hides chapters more than one chapter width away from the offset. A chapter at x 4096 is visible
// for offsets from -8192 to 0, so a neighbour is already on before it scrolls in.
void checkChapterVisibility(const Value& self) {
  double s = scrollOffset(self);
  Table* chapters = self["world"]["chapters"].asTable();
  for (size_t c = 1; chapters && c <= chapters->length(); ++c) {
    Value chapter = chapters->get(Value(double(c)));
    double x = number(chapter, K::x);
    put(chapter, K::visible, s >= -x - kChapterWidth && s <= -x + kChapterWidth);
  }
}

// Fades an arrow in or out only when the wanted state changes. It is asked every frame, and
// without the arrowShown check the fade would restart each time. A button without the flag counts
// as hidden.
void animateButton(const Value& button, bool show) {
  GameNode* b = asNode(button);
  if (!b || button[kShown].truthy() == show) return;
  put(button, kShown, show);
  b->alpha = show ? 0 : 1;
  animateSteps(b, {show ? decl({{K::alpha, 1}, {K::duration, 500}, {K::visible, true}})
                        : decl({{K::alpha, 0}, {K::duration, 500}, {K::visible, false}})});
}

std::string chapterText(int chapter, int part) {
  return "TITLE_CHAPTER_" + std::to_string(chapter) + "_" + std::to_string(part);
}

// Part 1 of a chapter's title text is its number line and part 2 its name, so chapter 2 uses
// TITLE_CHAPTER_2_1 and TITLE_CHAPTER_2_2.
void titleTexts(const Value& side, const char* which, int chapter) {
  put(child(side, (std::string("chapter_number_") + which).c_str()), K::textId,
      chapterText(chapter, 1));
  put(child(side, (std::string("chapter_title_") + which).c_str()), K::textId,
      chapterText(chapter, 2));
}

// The tree is first copied into a list of references, because an onTick may remove or add nodes
// and upset the walk. The references keep removed nodes alive, and the deleted check skips them.
// The walk starts after the root, so the root's own onTick is not called here.
void tickDecorations(GameNode& root, double dt) {
  std::vector<Ref<GameNode>> nodes;
  for (GameNode* n = root.getNext(&root); n; n = n->getNext(&root)) nodes.emplace_back(n);
  for (auto& n : nodes) {
    Value v(static_cast<Table*>(n.get()));
    if (!n->deleted && v[K::onTick].isCallable()) invoke(v, "onTick", dt);
  }
}

}  // namespace

// Fractions are cut off and hours do not wrap at a day: 3725.9 gives 01:02:05 and 90000 gives
// 25:00:00.
std::string countdownText(double t) {
  char out[64];
  std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld", (long long)std::floor(t / 60 / 60),
                (long long)std::floor(std::fmod(t / 60, 60)),
                (long long)std::floor(std::fmod(t, 60)));
  return out;
}

// Run it once per node and in map order. A closed endless node gains a lock sprite and a closed
// story node's number moves by 30 on each call, and lastUnlockedLevel ends up as the last open
// node passed in.
void checkLevelUnlockState(const Value& self, const Value& node) {
  Value key = node[kLevel];
  Value stats = node[kStats];
  bool endless = node[kEndless].truthy();
  bool open = call(global("gameInfo"), "isValidLevel", {key}).truthy() &&
              call(global("player"), "canPlayLevel", {key}).truthy();
  GameNode* n = asNode(node);
  if (!n) return;
  std::string kind = endless                     ? "endless_node"
                     : node[kChallenge].truthy() ? "challenge_node"
                                                 : "story_node";
  // Endless nodes have no locked picture, so they keep the plain one and get a lock sprite on top.
  // Story and challenge nodes switch picture instead, and a story node's number is also moved and
  // darkened.
  if (!open) {
    n->enabled = false;
    n->image = "images/map_scene/" + kind + (endless ? "" : "_locked");
    if (endless) {
      call(node, "addChild",
           {decl({{"class", "Sprite"}, {"name", "lock"}, {"image", kLock}, {"anchor", "center"}})});
    } else if (!node[kChallenge].truthy()) {
      Value label = child(node, "number");
      put(label, K::y, number(label, K::y) + 30);
      put(label, K::color1, 0x0B1C38);
    }
    return;
  }
  // Endless nodes are left out, so lockMetagame judges progress by story and challenge nodes
  // alone.
  if (!endless) put(self, kLastUnlocked, node);
  n->image = "images/map_scene/" + kind + (endless ? "" : "_unlocked");
  if (!stats.isTable()) return;
  // Capped at 3, so a larger stored value still lights star1 to star3 and no more.
  int completion = std::min(3, int(number(stats, kCompletion)));
  for (int i = 1; i <= completion; ++i)
    put(child(node, ("star" + std::to_string(i)).c_str()), K::visible, true);
  if (number(stats, Value("miceFound")) > 0 && !endless)
    put(child(node, "mouse"), K::visible, true);
  // The diamond marks a story node that has an event icon and whose challenge has been completed.
  if (!endless && !node[kChallenge].truthy() && node["eventIcon"].isString() &&
      stats["hasCompletedChallenge"].truthy())
    put(child(node, "diamond"), K::visible, true);
  // Must come after the stars are lit above, since the animation hides the unseen ones again; in
  // the other order they would show at once.
  if (number(stats, kSeen) < number(stats, kCompletion)) showStarUnlockAnimations(self, node);
}

// Needs lastUnlockedLevel, so the nodes have to be checked first. With the default of 3 the button
// stays locked while the last open node is level 1 to 3 of chapter 1, or when no node is open;
// level 4 or another chapter frees it.
void lockMetagame(const Value& self) {
  Value last = self[kLastUnlocked];
  Value key = last.isTable() ? last[kLevel] : Value();
  bool locked =
      !key.isTable() ||
      (number(key, K::chapterID) == 1 &&
       number(key, K::levelID) <= global("metagame_unlock_level").asNumber(kMetagameUnlockLevel));
  if (!locked) return;
  Value tag = self["dressupButton"];
  put(tag, Value("enabled"), false);
  call(tag, "addChild",
       {decl({{"class", "Sprite"}, {"name", "lock"}, {"image", kLock}, {"x", 0}, {"y", 350}})});
}

// Over the six lists of `dollCategories`: calls f(item) for every item record.
template <class F>
void forEachDollItem(F f) {
  // The entries of dollCategories are names, and each name is looked up as a global list of items.
  // A name without a table behind it is skipped.
  Table* categories = global("dollCategories").asTable();
  for (size_t i = 1; categories && i <= categories->length(); ++i) {
    Table* items = global(toText(categories->get(Value(double(i))))).asTable();
    for (size_t j = 1; items && j <= items->length(); ++j) f(items->get(Value(double(j))));
  }
}

void updateDressProgress(const Value& self) {
  Value unlocked = global("player")["unlockedDollItems"];
  int total = 0, owned = 0;
  forEachDollItem([&](const Value& item) {
    ++total;
    // Items unlocked at startup count as owned even if the player's table does not list them.
    if (item["unlockedAtStartup"].truthy() ||
        (unlocked.isTable() && unlocked[item["name"]].truthy()))
      ++owned;
  });
  Value label = child(self["dressupButton"], "progressIndicator");
  put(label, K::text, std::to_string(owned) + "/" + std::to_string(total));
  // The text shrinks as the owned count gains digits: 9 uses size 40, 12 uses 38 and 120 uses 34.
  put(label, K::textSize, owned > 99 ? 34 : owned > 9 ? 38 : 40);
}

// Counts the items the player does not own yet and has the diamonds for. Items without a numeric
// cost are left out. addTagSparkles uses the result only to tell whether there is something to
// buy.
int checkUnlockableItems() {
  Value player = global("player");
  Value unlocked = player["unlockedDollItems"];
  if (!unlocked.isTable()) return 0;
  double diamonds = number(player, Value("diamonds"));
  int count = 0;
  forEachDollItem([&](const Value& item) {
    Value cost = item["cost"];
    if (cost.isNumber() && !item["unlockedAtStartup"].truthy() &&
        !unlocked[item["name"]].truthy() && cost.asNumber() < diamonds)
      ++count;
  });
  return count;
}

void updateAchievementProgress(const Value& self) {
  Value manager = global("player")["achievementManager"];
  Value achieved = call(manager, "achievementCountAchieved"),
        all = call(manager, "achievementCount");
  put(child(self["achievementButton"], "achievementProgressIndicator"), K::text,
      toText(achieved.isNil() ? Value(0) : achieved) + "/" + toText(all.isNil() ? Value(0) : all));
}

void updateProfileButton(const Value& self) {
  Value player = global("player");
  Value unlocked = player["unlockedLevel"];
  // This local hides the helper function number() for the rest of the body.
  Value number = call(global("gameInfo"), "getLevelNumber",
                      {unlocked[K::seasonID], unlocked[K::chapterID], unlocked[K::levelID]});
  call(self["profileButton"], "updateLevel", {number});
  call(self["profileButton"], "updateProfileId", {player[K::id]});
}

// Decides once, at the time of the call, which tags sparkle; mapTick does not repeat it. Each call
// adds new looping effects to the tag, so calling it again stacks them.
void addTagSparkles(const Value& self) {
  auto sparkle = [](const Value& tag, const char* ring, const char* tall) {
    GameNode* t = asNode(tag);
    if (!t) return;
    for (auto [name, emitter, scale] : {std::tuple{ring, "sparklesCircleTags", 1.0},
                                        std::tuple{tall, "sparklesTallTags", 0.75}}) {
      Ref<ParticleEffect> e = addParticleEffect(*t, "particles/effectsUI", emitter, 0, true);
      e->name = name;
      e->y = 365;
      e->loop = true;
      e->scaleX = e->scaleY = scale;
    }
  };
  if (checkUnlockableItems() > 0) sparkle(self["dressupButton"], "newdressupRing", "newdressup");
  Value manager = global("player")["achievementManager"];
  if (call(manager, "hasUnseenUnlockAnimations").truthy())
    sparkle(self["achievementButton"], "newAchievementsRing", "newAchievements");
}

namespace {

// Does nothing if the map has no stats dialog or that dialog has been deleted, which matters when
// the call comes late from a finished download.
void openLevelPopup(const Value& self, const Value& node) {
  Value popup = self["statsDialog"];
  if (popup.isTable() && !popup["__deleted"].truthy())
    call(popup, "open",
         {node[kLevel], node[kStats], node[kEndless], node[kChallenge], node["eventIcon"]});
}

// The node's map and the node itself, found again from the node when a dialog answers later.
Value mapOf(const Value& node) {
  // Climbs the parents to the nearest dialog. The result is nil if the node has been taken off its
  // map in the meantime.
  GameNode* n = asNode(node);
  while (n && !dynamic_cast<Dialog*>(n)) n = n->parent();
  return n ? Value(static_cast<Table*>(n)) : Value();
}

// The callback holds a reference to the node only, not to the map, and finds the map from the node
// when it runs. The archive is loaded before the popup opens, since the level needs its content.
Value loadAndOpen(const Value& node) {
  Ref<Table> held(node.asTable());
  return fn(
      [held](Args) {
        global("QF.loadSecondaryArchive")();
        openLevelPopup(mapOf(Value(held)), Value(held));
      },
      "loadAndOpen");
}

void openDownload(const Value& node) {
  Value d = call(global("scene"), "createDialog", {Value("data_dl")});
  if (!d.isTable()) return;
  // The callback is set before the dialog opens and begin comes last, so the download cannot
  // finish without it.
  put(d, Value("on_finish"), loadAndOpen(node));
  invoke(global("scene"), "openDialog", d);
  call(d, "begin");
}

}  // namespace

// Stores the node's page on the player first, which is where centerOnLastPlayedLevel later returns
// to. Chapter 1 levels open directly; endless levels and other chapters need the secondary
// archive, which is loaded, downloaded or asked about depending on its state and the connection.
void onLevelClick(const Value& self, const Value& node) {
  Value player = global("player");
  put(player, Value("mapPage"), node["mapPage"]);
  bool archiveNeeded = node[kEndless].truthy() || node[kLevel][K::chapterID].asNumber() != 1;
  // Calls a QF function by name and takes its first result as yes or no. The queries are made only
  // as the branches below are reached.
  auto qf = [](const char* q) { return first(global(std::string("QF.") + q)()).truthy(); };
  if (!archiveNeeded) {
    openLevelPopup(self, node);
  } else if (qf("secondaryArchiveDownloadFinished")) {
    global("QF.loadSecondaryArchive")();
    openLevelPopup(self, node);
  } else if (qf("secondaryArchiveDownloadInProgress") || qf("isOnWifi")) {
    openDownload(node);
  } else {
    Value ask = call(global("scene"), "createDialog", {Value("download_confirm")});
    if (!ask.isTable()) return;
    Ref<Table> held(node.asTable());
    // Two dialogs in a row: the confirmation leads to the download dialog, whose own callback then
    // opens the level popup. The node is held by reference across both.
    put(ask, Value("on_finish"), fn([held](Args) { openDownload(Value(held)); }, "download"));
    invoke(global("scene"), "openDialog", ask);
  }
}

// Sets target and offset together, so updateScroll has no distance left to ease and the map does
// not slide. Page 3 puts the offset at -6144; a player without a saved page starts at 0.
void centerOnLastPlayedLevel(const Value& self) {
  int page = clampPage(global("player")["mapPage"].asNumber(0));
  put(self, kTargetPage, page);
  setScrollOffset(self, -kPageWidth * page);
}

// Compares the distance scrolled with two limits near the ends of the strip. With the default 1000
// they are 1048 and 21528: below the first the left arrow goes, beyond the second the right one,
// and in between both show.
void shouldShowArrowButtons(const Value& self) {
  double d = std::abs(scrollOffset(self));
  double offset = self["arrowPositioningOffset"].asNumber(1000);
  double low = kPageWidth - offset, high = kLastPage * kPageWidth - offset;
  bool left = true, right = true;
  if (d < low)
    left = false;
  else if (!(d > low && d < high))
    right = false;
  animateButton(self["buttonLeft"], left);
  animateButton(self["buttonRight"], right);
}

// Moves only the target; updateScroll then glides there. At the first or last page the clamp makes
// a further step a no-op.
void changeTargetPage(const Value& self, int step) {
  put(self, kTargetPage, clampPage(number(self, kTargetPage) + step));
}

// Chapters are two pages wide, so the background stands still on the first page and slides to the
// next chapter on the second. Offset -7168 is page 3 with fraction 0.5: chapter 2 sits at -w / 2
// and chapter 3 at w / 2.
void updateBackground(const Value& self) {
  double s = std::abs(scrollOffset(self));
  int page = clampPage(std::floor(s / kPageWidth));
  double fraction = std::fmod(s, kPageWidth) / kPageWidth;
  int chapter = page / 2 + 1, next = chapter + 1;
  Value left = self["background_left"], right = self["background_right"];
  double w = unitWidth();
  if (page % 2 == 1) {
    put(left, K::x, -w * fraction);
    put(right, K::x, -w * fraction + w);
    put(right, K::visible, true);
  } else {
    put(left, K::x, 0);
    put(right, K::visible, false);
  }
  titleTexts(left, "left", chapter);
  // Both sides hold items for all chapters and change chapter as the map scrolls, so everything is
  // hidden first and the wanted one shown afterwards.
  for (int c = 1; c <= kChapters; ++c)
    for (const Value& side : {left, right})
      put(child(side["chapterItems"], ("ch" + std::to_string(c)).c_str()), K::visible, false);
  put(child(left["chapterItems"], ("ch" + std::to_string(chapter)).c_str()), K::visible, true);
  // The last chapter has no successor, so the right side then gets neither items nor titles.
  if (next <= kChapters) {
    put(child(right["chapterItems"], ("ch" + std::to_string(next)).c_str()), K::visible, true);
    titleTexts(right, "right", next);
  }
}

// The order matters: chapter visibility and background follow updateScroll and use this frame's
// offset, while the arrows are judged before it, by the offset the frame began with.
void mapTick(const Value& self, double dt) {
  call(self, "tick", {Value(dt)});
  if (GameNode* n = asNode(self)) tickDecorations(*n, dt);
  shouldShowArrowButtons(self);
  updateScroll(self);
  checkChapterVisibility(self);
  updateAchievementProgress(self);
  Value player = global("player");
  put(child(self["diamondWidget"], "diamondCount"), K::text, toText(player["diamonds"]));
  put(child(self["coinWidget"], "coinCount"), K::text, toText(player["coins"]));
  updateBackground(self);
  updateCountdown(self);
}

// Makes the rules callable from script as methods of the map's class. onPlayerChanged is bound to
// the profile button's update, so a changed player refreshes its level and id.
void installWorldMapRules(Table& cls) {
  ClassDef d(&cls);
  // The rules take the map as a script value, so the dialog is passed on as its table base.
  auto dialog = [](Dialog& x) { return Value(static_cast<Table*>(&x)); };
  d.method<Dialog>("checkLevelUnlockState",
                   [dialog](Dialog& x, Args a) { checkLevelUnlockState(dialog(x), arg(a, 0)); })
      .method<Dialog>(
          "showStarUnlockAnimations",
          [dialog](Dialog& x, Args a) { showStarUnlockAnimations(dialog(x), arg(a, 0)); })
      .method<Dialog>("checkFeatureUnlockPopups",
                      [](Dialog&, Args a) { checkFeatureUnlockPopups(arg(a, 0)); })
      .method<Dialog>("lockMetagame", [dialog](Dialog& x, Args) { lockMetagame(dialog(x)); })
      .method<Dialog>("onLevelClick",
                      [dialog](Dialog& x, Args a) { onLevelClick(dialog(x), arg(a, 0)); })
      .method<Dialog>("updateScroll", [dialog](Dialog& x, Args) { updateScroll(dialog(x)); })
      .method<Dialog>("checkChapterVisibility",
                      [dialog](Dialog& x, Args) { checkChapterVisibility(dialog(x)); })
      .method<Dialog>("centerOnLastPlayedLevel",
                      [dialog](Dialog& x, Args) { centerOnLastPlayedLevel(dialog(x)); })
      .method<Dialog>("shouldShowArrowButtons",
                      [dialog](Dialog& x, Args) { shouldShowArrowButtons(dialog(x)); })
      .method<Dialog>("animateButton",
                      [](Dialog&, Args a) { animateButton(arg(a, 0), arg(a, 1).truthy()); })
      .method<Dialog>(
          "changeTargetPage",
          [dialog](Dialog& x, Args a) { changeTargetPage(dialog(x), arg(a, 0).asInt()); })
      .method<Dialog>("clampToExistingPage",
                      [](Dialog&, Args a) -> Values { return {clampPage(arg(a, 0).asNumber())}; })
      .method<Dialog>("updateDressProgress",
                      [dialog](Dialog& x, Args) { updateDressProgress(dialog(x)); })
      .method<Dialog>("checkUnlockableItems",
                      [](Dialog&, Args) -> Values { return {checkUnlockableItems()}; })
      .method<Dialog>("updateAchievementProgress",
                      [dialog](Dialog& x, Args) { updateAchievementProgress(dialog(x)); })
      .method<Dialog>("checkEndlessResetFeedback",
                      [dialog](Dialog& x, Args a) {
                        checkEndlessResetFeedback(dialog(x), arg(a, 0).asNumber());
                      })
      .method<Dialog>("updateProfileButton",
                      [dialog](Dialog& x, Args) { updateProfileButton(dialog(x)); })
      .method<Dialog>("onPlayerChanged",
                      [dialog](Dialog& x, Args) { updateProfileButton(dialog(x)); })
      .method<Dialog>("updateBackground",
                      [dialog](Dialog& x, Args) { updateBackground(dialog(x)); })
      .method<Dialog>("countdownText", [](Dialog&, Args a) -> Values {
        return {Value(countdownText(arg(a, 0).asNumber()))};
      });
}

}  // namespace map

}  // namespace lo
