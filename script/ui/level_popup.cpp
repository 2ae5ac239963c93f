// MapLevelStatsDialog: the level popup of the world map. A story or challenge level shows its
// title, event icon and event description; the endless level shows the chapter spinner, the
// countdown to the next spin, the diamonds earned and the endless leaderboard. Play spins a ready
// endless level and otherwise opens the upgrade shop, or starts the level while no shop is
// declared.
#include <cmath>
#include <cstdio>

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/node_builder.h"
#include "platform/core/scene.h"
#include "script/keys.h"
#include "script/ui/declaration.h"
#include "script/ui/leaderboard_ui.h"
#include "script/ui/register.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace {

// The shift moves the endless popup left to make room for the leaderboard, which sits 960 to the
// right of the popup's centre: the box lands at 460 left of mid-screen and the panel at 500 right
// of it.
constexpr double kPopMs = 300, kEndlessShift = 460;
const char* const kLevelArt = "images/gui/dialog_level/";

std::string levelArt(const char* name) {
  return std::string(kLevelArt) + name;
}

// The extras are written last, so they can replace any of the three base fields.
Value sprite(const char* name, const std::string& image, DeclFields extra = {}) {
  Value d = decl({{"class", "Sprite"}, {"name", name}, {"image", image}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

// Centres the anchor unless the extras name another one.
Value label(const char* name, DeclFields extra) {
  Value d = decl({{"class", "Label"}, {"name", name}, {"anchor", "center"}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

Value effect(const char* name, const char* emitter, DeclFields extra = {}) {
  Value d = decl({{"class", "ParticleEffect"},
                  {"name", name},
                  {"library", "particles/effectsUI"},
                  {"emitter", emitter}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  return d;
}

// All three sockets call their inner sprite "diamond", so it can only be told apart by finding the
// socket first, as in child(child(popup, "diamond2"), "diamond").
Value diamondSocket(const char* name, double x) {
  return withChildren(sprite(name, levelArt("score_diamond_socket"), {{"x", x}}),
                      {sprite("diamond", levelArt("score_diamond"), {{"visible", false}})});
}

// Hidden until setLayout meets an endless level. The border and pointers start on frame 0, the one
// updateEndlessUI uses for a spin that is ready or running.
Value endlessGroup() {
  return withChildren(
      decl({{"class", "GameNode"}, {"name", "endless_ui"}, {"visible", false}, {"y", -40}}),
      {decl({{"class", "LevelSpinner"},
             {"name", "level_spinner"},
             {"spinViewHeight", 510},
             {"slotSpacing", -4}}),
       sprite("spinner_corners", "images/gui/dialog_map_level_stats/endless_blue_overlay",
              {{"width", 650}, {"height", 520}}),
       sprite("spinner_overlay", levelArt("spinner_overlay_small"),
              {{"width", 650}, {"height", 520}, {"alpha", 0.5}}),
       decl({{"class", "BorderSprite"},
             {"name", "endless_spin_border"},
             {"image", levelArt("spin_frame")},
             {"width", 688},
             {"height", 560},
             {"border", 100},
             {"frame", 0}}),
       sprite("spinner_pointer1", levelArt("spin_pointer"), {{"x", -360}, {"frame", 0}}),
       sprite("spinner_pointer2", levelArt("spin_pointer"),
              {{"x", 360}, {"frame", 0}, {"scaleX", -1}}),
       label(
           "endless_spin_label",
           {{"y", -330}, {"setup", "txt_small"}, {"textSize", 42}, {"textId", "ENDLESS_LOCATION"}}),
       withChildren(decl({{"class", "BorderSprite"},
                          {"name", "endless_timer_box"},
                          {"image", levelArt("countdown_field")},
                          {"y", 330},
                          {"width", 350},
                          {"height", 75},
                          {"border", 30}}),
                    {label("endless_timer_text",
                           {{"setup", "txt_number_small_outline"}, {"textSize", 50}})}),
       label("endless_timer_label", {{"y", 400}, {"textId", "UNTIL_NEW_SPIN"}})});
}

// One button serves both for playing and spinning: playFace swaps the picture, the label and the
// yellow effect, which is why those parts have names that init stores.
Value playButton() {
  return withChildren(
      decl({{"class", "Button"},
            {"name", "button_play"},
            {"setup", "btn"},
            {"y", 500},
            {"width", 600},
            {"height", 160}}),
      {effect("playButtonYellowFX", "playButtonYellow", {{"particleScale", 0.38}, {"loop", true}}),
       decl({{"class", "BorderSprite"},
             {"name", "button_play_image"},
             {"image", commonImage("btn_rect_green_large")},
             {"width", 600},
             {"border", 55}}),
       label("button_play_label", {{"setup", "play_button"}, {"textId", "MENU_PLAY"}}),
       effect("PlayButtonSheenFX", "buttonSheen", {{"loop", true}})});
}

void declare() {
  Value eventUi =
      withChildren(decl({{"class", "GameNode"}, {"name", "event_ui"}}),
                   {withChildren(decl({{"class", "BorderSprite"},
                                       {"name", "event_text_box"},
                                       {"image", commonImage("group_box")},
                                       {"y", 120},
                                       {"width", 1050},
                                       {"height", 300},
                                       {"border", 55}}),
                                 {label("event_text", {{"setup", "txt_small"},
                                                       {"textSize", 42},
                                                       {"wrapStyle", "word"},
                                                       {"maxWidth", 995}})}),
                    withChildren(sprite("event_box", levelArt("event_field"), {{"y", -150}}),
                                 {sprite("icon", "")})});
  Value box = decl({{"class", "BorderSprite"},
                    {"name", "background"},
                    {"image", commonImage("pu_bg_blueb")},
                    {"width", 1200},
                    {"height", 1000},
                    {"border", 52}});
  // Starts hidden, and setLayout shows it for endless levels. Its x of 960 is used again there to
  // place the close button, so the two must change together.
  Value panel = leaderboardPanel("leaderboardUI", true);
  put(panel, K::x, 960);
  put(panel, K::visible, false);
  globalTable("dialogs").rawset(
      Value("MapLevelStatsDialog"),
      withChildren(
          decl({{"class", "MapLevelStatsDialog"}, {"anchor", "center"}, {"modal", true}}),
          {panel, box,
           label("level_name", {{"y", -420},
                                {"setup", "txt_level_name"},
                                {"align", "center"},
                                {"wrapStyle", "word"},
                                {"maxWidth", 1050}}),
           withChildren(decl({{"class", "GameNode"}, {"name", "diamond_root"}, {"y", -560}}),
                        {diamondSocket("diamond1", -130), diamondSocket("diamond2", 0),
                         diamondSocket("diamond3", 130)}),
           eventUi, playButton(),
           decl({{"class", "Button"},
                 {"name", "button_close"},
                 {"image", commonImage("btn_x")},
                 {"setup", "btn"},
                 {"x", 560},
                 {"y", -460},
                 {"width", 120},
                 {"height", 120}}),
           endlessGroup()}));
}

// ---- Helpers ----

Value self(Dialog& d) {
  // Wraps the dialog's Table base, so the fields written by init and open can be read back from
  // any later hook of the same dialog.
  return Value(static_cast<Table*>(&d));
}

// Reads the field that init stored on the popup under the part's name and does no search of its
// own. A name left out of init's list is not found this way, which is why the diamonds are fetched
// with child.
Value part(const Value& popup, const char* name) {
  return popup[Value(name)];
}

void show(const Value& node, bool visible) {
  put(node, K::visible, visible);
}

std::string text(const std::string& id) {
  return toText(first(global("QF.getText")(Value(id))));
}

// The localised text of the id, or nil when the texts table has none.
Value localised(const std::string& id) {
  // Reads the table directly instead of going through text(), so that an absent id comes back as
  // nil and the caller can try another id or show an empty label.
  Value texts = global("texts");
  Value t = texts.isTable() ? texts[Value(id)] : Value();
  return t.isString() ? t : Value();
}

// The cast to an integer keeps decimals out of the text ids: std::to_string on the double 3 would
// give "3.000000", not "3".
std::string digitsOf(const Value& key, const Value& field) {
  return std::to_string(static_cast<long long>(key[field].asNumber()));
}

Value gameInfo(const char* query, const Value& key) {
  return call(global("gameInfo"), query, {key});
}

void playSound(const Value& popup, const char* sample) {
  call(popup, "playSample", {Value(sample)});
}

// ---- Looks ----

void hideDiamonds(const Value& popup) {
  // Hides only the inner gems; the empty sockets stay as they are under "diamond_root".
  for (const char* d : {"diamond1", "diamond2", "diamond3"})
    show(child(child(popup, d), "diamond"), false);
}

// Sets every field that differs between the two looks on each call, so it can be called each frame
// and in either direction without knowing the look before.
void playFace(const Value& popup, bool spin) {
  Value face = part(popup, "button_play_image");
  put(face, K::image, commonImage(spin ? "btn_rect_gold_large" : "btn_rect_green_large"));
  put(face, Value("width"), 600);
  show(part(popup, "playButtonYellowFX"), spin);
  Value label = part(popup, "button_play_label");
  put(label, Value("color1"), spin ? 0x984501 : 0x015E00);
  put(label, K::text, text(spin ? "MENU_SPIN" : "MENU_PLAY"));
}

// Each call adds one more child to the frame and nothing here takes old ones away, so a caller
// that runs every frame needs a guard such as the "spinnerFX" flag.
void addSpinEffect(const Value& frame, const char* name, const char* emitter, DeclFields extra) {
  Value d = effect(name, emitter, {{"additive", true}, {"start", true}});
  for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
  call(frame, "addChild", {d});
}

// Derives the whole endless look from the player's spin state and the popup's "spinning" field.
// onTick repeats it every frame, so the switch from countdown to spin needs no event.
void updateEndlessUI(const Value& popup) {
  Value player = global("player");
  bool spinning = popup["spinning"].truthy();
  // A running spin counts as ready because spin() resets the spin time at its start; without the
  // first test the look would hang on that reset timer while the reels still turn.
  bool spin = spinning || call(player, "endlessSpinReady").truthy();
  playFace(popup, spin);
  show(part(popup, "endless_timer_box"), !spin);
  show(part(popup, "endless_timer_label"), !spin);
  put(part(popup, "endless_spin_label"), K::textId,
      spin ? "SPIN_FOR_LOCATION" : "ENDLESS_LOCATION");
  for (const char* n : {"spinner_pointer1", "spinner_pointer2", "endless_spin_border"})
    put(part(popup, n), Value("frame"), spin ? 0 : 1);
  Value frame = part(popup, "endless_spin_border");
  put(frame, Value("width"), 688);
  put(frame, Value("height"), 560);
  if (!spin)
    put(part(popup, "endless_timer_text"), K::text,
        map::countdownText(call(player, "timeToEndlessReset").asNumber()));
  // "spinnerFX" lets the four effects through once per spin. The first update with "spinning" set
  // adds them and clears the flag, later updates skip them, and the first update after the spin
  // sets the flag again.
  if (spinning && popup["spinnerFX"].truthy()) {
    addSpinEffect(frame, "spinnerBgFx", "spinnerBG",
                  {{"speedMultiplier", 1.75}, {"particleScale", 0.75}, {"y", 250}});
    addSpinEffect(frame, "spinnerFgFx", "spinnerFG",
                  {{"speedMultiplier", 1.75}, {"scaleX", 1.1}, {"scaleY", 1.5}, {"y", 160}});
    addSpinEffect(frame, "spinnerSparksL", "spinnerSparksL",
                  {{"speedMultiplier", 1.5}, {"x", -295}});
    addSpinEffect(frame, "spinnerSparksR", "spinnerSparksR",
                  {{"speedMultiplier", 1.5}, {"x", 295}});
    put(popup, Value("spinnerFX"), false);
  } else if (!spinning) {
    put(popup, Value("spinnerFX"), true);
  }
}

// Needs "levelInfo" and "challenge" on the popup, so open stores its arguments before setLayout
// gets here.
void setTitleAndEvent(const Value& popup) {
  Value key = popup[K::levelInfo];
  std::string plain =
      "TITLE_LEVEL_" + digitsOf(key, K::chapterID) + "_" + digitsOf(key, K::levelID);
  // For chapter 3, level 4, a challenge first tries "TITLE_LEVEL_3_4b" and falls back to
  // "TITLE_LEVEL_3_4"; a story level goes straight to the latter.
  Value title = popup["challenge"].truthy() ? localised(plain + "b") : Value();
  if (title.isNil()) title = localised(plain);
  // An empty text is written when no title exists, as the popup is reused and would otherwise keep
  // the title of the level shown before.
  put(part(popup, "level_name"), K::text, title.isNil() ? Value("") : title);
  std::string event = "EVENT_DESC_LEVEL_s" + digitsOf(key, K::seasonID) + "_ch" +
                      digitsOf(key, K::chapterID) + "_lvl" + digitsOf(key, K::levelID);
  // The suffix is added only for a bonus above 0: season 1, chapter 3, level 4 and bonus 2 give
  // "EVENT_DESC_LEVEL_s1_ch3_lvl4_bns2", while bonus 0 ends at "_lvl4".
  if (key[K::bonusID].asNumber() > 0) event += "_bns" + digitsOf(key, K::bonusID);
  Value description = localised(event);
  put(part(popup, "event_text"), K::text, description.isNil() ? Value("") : description);
}

// The same popup is opened for one level after another, so a part shown by one branch has to be
// hidden by the other. Anything new that is shown for one kind of level needs its counterpart.
void setLayout(const Value& popup) {
  double w = map::unitWidth(), h = map::unitHeight();
  put(popup, K::x, w / 2);
  put(popup, K::y, h / 2);
  put(part(popup, "icon"), K::image, popup["eventIcon"]);
  bool endless = popup["endless"].truthy();
  Value box = part(popup, "background");
  Value close = part(popup, "button_close");
  if (endless) {
    // Measured from the leaderboard's centre at 960, so the button sits at the panel's right side
    // instead of the box's.
    put(close, K::x, 960 + 470);
    put(close, K::y, -420);
    show(part(popup, "diamond_root"), true);
    show(part(popup, "leaderboardUI"), true);
    // Replaces the centred x written above. The "layout" method works out the same position by
    // itself, so a change here must be made there too.
    put(popup, K::x, w / 2 - kEndlessShift);
    call(part(popup, "leaderboardUI"), "SetLevelInfo", {popup[K::levelInfo]});
    put(box, K::image, commonImage("pu_bg_purpleb"));
    put(box, Value("width"), 950);
    show(part(popup, "endless_ui"), true);
    show(part(popup, "event_ui"), false);
    show(part(popup, "level_name"), false);
    updateEndlessUI(popup);
    Value stats = popup[K::levelStats];
    if (!stats.isTable()) {
      hideDiamonds(popup);
    } else {
      double stars = stats["completionState"].asNumber();
      const char* names[] = {"diamond1", "diamond2", "diamond3"};
      // Diamond n shows when the completion state is at least n: a state of 2 shows the first two
      // and hides the third. Setting all three each time also clears those of an earlier level.
      for (int n = 1; n <= 3; ++n) show(child(child(popup, names[n - 1]), "diamond"), stars >= n);
    }
  } else {
    put(close, K::x, 560);
    put(close, K::y, -460);
    for (const char* n : {"endless_ui", "diamond_root", "leaderboardUI"})
      show(part(popup, n), false);
    show(part(popup, "event_ui"), true);
    show(part(popup, "level_name"), true);
    put(box, K::image, commonImage(popup["challenge"].truthy() ? "pu_bg_purpleb" : "pu_bg_blueb"));
    put(box, Value("width"), 1200);
    playFace(popup, false);
    show(part(popup, "PlayButtonSheenFX"), true);
  }
  put(box, Value("height"), 1000);
  setTitleAndEvent(popup);
}

// ---- Actions ----

void startLevel(const Value& levelInfo) {
  // The player is told which level to run before the game scene is created, and the transition is
  // chosen before the scene change that it belongs to.
  call(global("player"), "setChapterLevelScene", {levelInfo, Value(1)});
  global("QF.setTransition")(Value("splashTransition"));
  global("QF.createAndGotoScene")(Value("game"));
}

// Climbs from the clicked node, itself included, to the nearest Dialog. This lets the click
// handlers work without holding on to a popup; a node outside any dialog gives nil.
Value popupOf(const Value& node) {
  for (GameNode* n = asNode(node); n; n = n->parent())
    if (dynamic_cast<Dialog*>(n)) return Value(static_cast<Table*>(n));
  return {};
}

// The popup stays visible while it shrinks and is hidden by the callback at the end. The animation
// is kept in "closeAnimation" so that open can tell that a close is still running.
void closeAnimated(const Value& popup) {
  GameNode* n = asNode(popup);
  if (!n) return;
  Value done = fn(
      [](Args a) {
        Value p = arg(a, 0);
        put(p, K::visible, false);
        put(p, Value("closeAnimation"), Value());
      },
      "popupClosed");
  put(popup, Value("closeAnimation"),
      Value(animateSteps(
          n, {decl({{"scale", 0.01}, {"duration", kPopMs}, {"ease", "easeIn"}, {"call", done}})})));
}

// The shop hides the map and the popup while it is shown; its closing brings both back.
void openStore(const Value& popup) {
  // Without a declared shop there is nothing to pass through, so play leads directly into the
  // level.
  if (!declaration("dialogs", "shopDialog")) {
    startLevel(popup[K::levelInfo]);
    return;
  }
  Value shop = call(global("scene"), "createDialog", {Value("shopDialog")});
  if (!shop.isTable()) return;
  // Set before the shop is opened, so that the handler is in place however soon the shop closes.
  put(shop, K::onHide,
      fn(
          [](Args) {
            // Both dialogs are looked up by name when the shop hides instead of being captured, so
            // one that has gone by then is simply skipped.
            Dialog* map = scenes().findDialog("map_world");
            Dialog* p = scenes().findDialog("MapLevelStatsDialog");
            if (map) map->visible = true;
            if (p) p->visible = true;
          },
          "shopHidden"));
  invoke(global("scene"), "openDialog", shop);
  call(shop, "open", {popup[K::levelInfo]});
  put(popup["mapScene"], K::visible, false);
  put(popup, K::visible, false);
}

// Runs from the click to the moment the reels start; the rest happens in the finish handler.
// "spinning" is what ties them together: it blocks further clicks and keeps the spin look until
// the handler clears it.
void spin(const Value& popup) {
  Value player = global("player");
  playSound(popup, "sound/UI/slotmachine_spin");
  Value spinner = part(popup, "level_spinner");
  call(spinner, "spin");
  put(popup, Value("spinning"), true);
  call(player, "resetEndlessSpinTime");
  put(player, Value("sawEndlessFeedback"), false);
  hideDiamonds(popup);
  // Attached after the spinner has been started, so this relies on the spin ending in a later
  // frame and not within the "spin" call.
  put(spinner, Value("onSpinFinish"),
      fn(
          [](Args a) {
            // The popup may be gone when the reels stop, so it is looked up again; without it the
            // result is dropped and nothing is saved.
            Dialog* d = scenes().findDialog("MapLevelStatsDialog");
            if (!d) return;
            Value popup(static_cast<Table*>(d)), chapter = arg(a, 0);
            Value player = global("player");
            put(player, Value("currentEndlessChapter"), chapter);
            playSound(popup, "sound/UI/slotmachine_ready");
            playSound(popup, "sound/UI/hint_highlight");
            // The chapter that was drawn goes into the level info, which the next click on play
            // hands to the shop or the level. A nil chapter leaves the old one in place.
            if (!chapter.isNil()) put(popup[K::levelInfo], K::chapterID, chapter);
            // Checks the level info after the new chapter is in it, so it tests the level that
            // play would start next.
            qfAssert(
                gameInfo("isEndlessLevel", popup[K::levelInfo]).truthy(),
                "level 10b1 of chapter " + toText(chapter) + " expected to be endless but isn't");
            // From here a click on play is accepted again, and the next update re-arms "spinnerFX"
            // for another spin.
            put(popup, Value("spinning"), false);
            Value frame = part(popup, "endless_spin_border");
            addSpinEffect(frame, "spinnerFinished", "spinnerFinished", {{"particleScale", 1.25}});
            addSpinEffect(frame, "buttonSheenFX", "buttonSheen",
                          {{"width", 30}, {"height", 6}, {"speedMultiplier", 7}, {"x", -200}});
            call(player, "saveToDisk");
          },
          "onSpinFinish"));
  // Saves right after the spin time is reset, without waiting for the result; the finish handler
  // saves again once the chapter is known.
  call(player, "saveToDisk");
}

void clickPlay(const Value& popup) {
  // Both globals have to be set for the shortcut, so SKIP_SHOP alone changes nothing outside
  // development.
  if (global("isDevelopment").truthy() && global("SKIP_SHOP").truthy()) {
    startLevel(popup[K::levelInfo]);
    return;
  }
  // The order of the tests matters: a ready endless level spins, a running spin swallows the
  // click, and all else goes on to the shop. After a spin, "endlessSpinReady" has to be false for
  // the next click to reach the shop.
  if (popup["endless"].truthy() && !popup["spinning"].truthy() &&
      call(global("player"), "endlessSpinReady").truthy()) {
    spin(popup);
    return;
  }
  if (popup["spinning"].truthy()) return;
  put(popup, K::visible, false);
  openStore(popup);
}

// ---- Hooks ----

void init(Dialog& d, Args) {
  Value popup = self(d);
  // Stays hidden until open has filled in a level, and onTick and onMouseLeftDown do nothing in
  // the meantime.
  d.visible = false;
  // The names that part() can read. A new part used through it must be added here as well as in
  // the declaration.
  const char* parts[] = {"leaderboardUI",
                         "background",
                         "level_name",
                         "diamond_root",
                         "event_ui",
                         "event_text",
                         "icon",
                         "button_play",
                         "playButtonYellowFX",
                         "button_play_image",
                         "button_play_label",
                         "PlayButtonSheenFX",
                         "button_close",
                         "endless_ui",
                         "level_spinner",
                         "endless_spin_border",
                         "spinner_pointer1",
                         "spinner_pointer2",
                         "endless_spin_label",
                         "endless_timer_box",
                         "endless_timer_text",
                         "endless_timer_label",
                         "leaderboard",
                         "scrollbar"};
  // Searches the tree once and keeps each node as a field of the popup, so the update that runs
  // every frame does not have to search for them.
  for (const char* p : parts) put(popup, Value(p), child(popup, p));
  put(popup, Value("spinning"), false);
  put(popup, Value("spinnerFX"), true);
  Value panel = part(popup, "leaderboardUI");
  // Offered only while the player has no Facebook connection. The build is tested first, so a
  // build without Facebook never asks for the connection.
  put(child(panel, "facebookButton"), K::visible,
      panelUsesFacebook() && !first(global("QF.hasConnectionToFacebook")()).truthy());
  put(part(popup, "leaderboard"), Value("verticalScroll"), part(popup, "scrollbar"));
  put(part(popup, "button_close"), K::onClick,
      fn([](Args a) { closeAnimated(popupOf(arg(a, 0))); }, "closeAnimated"));
}

// Takes levelInfo, levelStats, endless, challenge and eventIcon by position. The list of field
// names must keep this order, since argument i is stored under name i.
void open(Dialog& d, Args a) {
  Value popup = self(d);
  call(part(popup, "level_spinner"), "reset");
  const char* fields[] = {"levelInfo", "levelStats", "endless", "challenge", "eventIcon"};
  for (size_t i = 0; i < 5; ++i) put(popup, Value(fields[i]), arg(a, i));
  // Still shrinking from an earlier close: opening now would be undone when that animation hides
  // the popup, so the opening is put off to its end.
  if (auto* closing = dynamic_cast<ModifierRoot*>(popup["closeAnimation"].asTable());
      closing && !closing->chainDone()) {
    // Keeps its own list of the arguments, because the callback runs after this call has returned.
    // The loop stores exactly five entries, so the indexes 0 to 4 used below exist.
    Values again;
    for (size_t i = 0; i < 5; ++i) again.push_back(arg(a, i));
    Value reopen = fn(
        [again](Args) {
          Dialog* p = scenes().findDialog("MapLevelStatsDialog");
          if (!p) return;
          // The finished animation is dropped before open is called again, so that the second call
          // passes the test above and really opens the popup.
          p->set(Value("closeAnimation"), Value());
          invoke(Value(static_cast<Table*>(p)), "open", again[0], again[1], again[2], again[3],
                 again[4]);
        },
        "reopen");
    // Joins the end of the closing chain, so it runs after the step that hides the popup and its
    // visibility is the one that lasts.
    closing->atEnd(makeModifier(decl({{"call", reopen}}), &d));
    return;
  }
  put(part(popup, "button_play"), K::x, 0);
  setLayout(popup);
  playSound(popup, "sound/gameplay/customer/balloon_open");
  // The click handler is set on every opening and finds its popup from the clicked button, so it
  // holds no reference of its own.
  put(part(popup, "button_play"), K::onClick,
      fn([](Args a) { clickPlay(popupOf(arg(a, 0))); }, "clickPlay"));
  // Starts from the small scale at which closeAnimated ends. The popup becomes visible only now,
  // with the layout done, so the previous level's look is not shown.
  d.scaleX = d.scaleY = 0.01;
  d.visible = true;
  animateSteps(&d, {decl({{"scale", 1}, {"duration", kPopMs}, {"ease", "easeInOvershoot"}})});
}

// Only an endless popup has anything to update per frame: the countdown or spin look and the
// leaderboard, which gets its frames from here.
void onTick(Dialog& d, Args a) {
  Value popup = self(d);
  if (!d.visible) return;
  if (popup["endless"].truthy()) {
    updateEndlessUI(popup);
    call(part(popup, "leaderboardUI"), "onTick", {arg(a, 0)});
  }
}

void onMouseLeftDown(Dialog& d, Args a) {
  if (!d.visible) return;
  double x = arg(a, 0).asNumber(), y = arg(a, 1).asNumber();
  // Turns the screen position into the popup's own coordinates, overwriting x and y, so the limits
  // below hold wherever the popup stands.
  d.toLocal(x, y);
  bool endless = self(d)["endless"].truthy();
  // The endless limit reaches further right to take in the leaderboard around x 960. A press at
  // local x 1000 therefore closes a story popup, as 1000 > 600, but not an endless one.
  double left = -600, right = endless ? 1400 : 600;
  if (x < left || x > right || y < -500 || y > 500) closeAnimated(self(d));
}

}  // namespace

// Declares the tree and registers the hooks by name. "open" has to keep its name because the
// delayed reopening invokes it through the table.
void installLevelPopup() {
  declare();
  scriptClass("MapLevelStatsDialog", "TorDialog")
      .method<Dialog>("init", init)
      .method<Dialog>("open", open)
      .method<Dialog>("closeAnimated", [](Dialog& d, Args) { closeAnimated(self(d)); })
      .method<Dialog>("clickPlay", [](Dialog& d, Args) { clickPlay(self(d)); })
      .method<Dialog>("openStore", [](Dialog& d, Args) { openStore(self(d)); })
      .method<Dialog>("startLevel", [](Dialog&, Args a) { startLevel(arg(a, 0)); })
      .method<Dialog>("setLayout", [](Dialog& d, Args) { setLayout(self(d)); })
      .method<Dialog>("updateEndlessUI", [](Dialog& d, Args) { updateEndlessUI(self(d)); })
      .method<Dialog>("hideDiamonds", [](Dialog& d, Args) { hideDiamonds(self(d)); })
      .method<Dialog>("layout",
                      [](Dialog& d, Args) {
                        // Sets x only, centred or shifted for endless, with the same formula as
                        // setLayout, so a change of screen width does not pull the endless popup
                        // back to the middle.
                        d.x = map::unitWidth() / 2 -
                              (self(d)["endless"].truthy() ? kEndlessShift : 0);
                      })
      .method<Dialog>("onTick", onTick)
      .method<Dialog>("onMouseLeftDown", onMouseLeftDown)
      .method<Dialog>("onKeyDown", [](Dialog& d, Args a) {
        Value popup = self(d);
        if (!popup["endless"].truthy() || !global("isDevelopment").truthy()) return;
        // The key is compared as text, so its argument must print exactly as "81". The spin time
        // is then cut by 10 and the look refreshed at once instead of on the next frame.
        if (toText(arg(a, 0)) != "81") return;
        call(global("player"), "reduceEndlessSpinTime", {Value(10)});
        updateEndlessUI(popup);
      });
}

}  // namespace lo
