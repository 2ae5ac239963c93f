/*
 * Declares a leaderboard panel with an optional Facebook login and registers the hooks that run
 * it. init stores the named children as fields on the panel, and the other hooks reach them there,
 * so it has to run first. SetLevelInfo hands over the level and loads the list, onTick follows the
 * loading state and checks the connection at intervals, and onFacebookResult updates the button,
 * list and message after a login result. The button's visibility is shared state: init, the timer,
 * a click and a result all set it.
 */
#include "script/ui/leaderboard_ui.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/node.h"
#include "script/keys.h"
#include "script/ui/declaration.h"
#include "script/ui/register.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace {

// Time between two connection checks, in the unit of onTick's first argument.
constexpr double kCheckMs = 500;

// A query that is missing or not callable counts as false, so the panel then acts as if there were
// no Facebook and no connection.
bool qf(const char* query) {
  Value f = global(std::string("QF.") + query);
  return f.isCallable() && first(f()).truthy();
}

void show(const Value& node, bool visible) {
  put(node, K::visible, visible);
}

// An x of -265 with a left anchor and a width of 530 centres the button on the panel, from -265 to
// 265. sheen adds a looping particle effect beside the face. The button's name is the one init
// looks up.
Value loginButton(bool sheen) {
  Value face = withChildren(decl({{"class", "BorderSprite"},
                                  {"image", commonImage("btn_rect_fb")},
                                  {"width", 530},
                                  {"height", 114},
                                  {"border", 50},
                                  {"borderLeft", 100}}),
                            {decl({{"class", "Label"},
                                   {"name", "FACEBOOK_LOGIN"},
                                   {"setup", "outline"},
                                   {"textId", "FACEBOOK_LOGIN"},
                                   {"color1", "0x0b2c9d"},
                                   {"textSize", 50}})});
  Value button = decl({{"class", "Button"},
                       {"name", "facebookButton"},
                       {"setup", "btn"},
                       {"anchor", "left"},
                       {"x", -265},
                       {"y", 530},
                       {"width", 530},
                       {"height", 114}});
  Ref<Table> parts = Table::make();
  parts->push(face);
  if (sheen)
    parts->push(decl({{"class", "ParticleEffect"},
                      {"name", "buttonSheenFX"},
                      {"library", "particles/effectsUI"},
                      {"emitter", "buttonSheen"},
                      {"x", -200},
                      {"width", 27},
                      {"height", 2},
                      {"speedMultiplier", 3},
                      {"additive", true},
                      {"loop", true}}));
  button.asTable()->rawset(Value("children"), Value(parts));
  return button;
}

}  // namespace

// Returns a declaration, not a live node; the caller picks the panel's name and places it. The
// inner names leaderboard, facebookButton, loadIndicator and message_no_connection are looked up
// by init, so they have to change in both places.
Value leaderboardPanel(const char* name, bool sheen) {
  // Anchored at its top left corner, the list covers x -410 to 310 and y -352 to 352. That leaves
  // the right side of the 820 wide field to the scrollbar at x 360.
  Value list = decl({{"class", "Leaderboard"},
                     {"name", "leaderboard"},
                     {"x", -410},
                     {"y", -352},
                     {"width", 720},
                     {"height", 704},
                     {"anchor", "topLeft"},
                     {"contentClipping", true},
                     {"scrollLockY", true},
                     {"scrollTickDistance", 20},
                     {"outOfBoundsMultiplier", 0}});
  Value scrollbar = withChildren(decl({{"class", "Slider"},
                                       {"name", "scrollbar"},
                                       {"x", 360},
                                       {"height", 710},
                                       {"minY", 0},
                                       {"maxY", 640}}),
                                 {decl({{"class", "Button"},
                                        {"name", "scrollbar_button"},
                                        {"image", commonImage("btn_scrollv_purple")},
                                        {"setup", "btn"}})});
  Value field = withChildren(decl({{"class", "BorderSprite"},
                                   {"image", commonImage("scroll_field")},
                                   {"width", 820},
                                   {"height", 720},
                                   {"border", 52}}),
                             {list,
                              decl({{"class", "BorderSprite"},
                                    {"image", commonImage("scroll_field_shdw")},
                                    {"width", 810},
                                    {"y", -352},
                                    {"borderBottom", 10}}),
                              decl({{"class", "BorderSprite"},
                                    {"image", commonImage("scroll_field_shdw_bottom")},
                                    {"width", 810},
                                    {"y", 352},
                                    {"borderTop", 10}}),
                              decl({{"class", "BorderSprite"},
                                    {"image", commonImage("scrollbarv")},
                                    {"x", 360},
                                    {"height", 712},
                                    {"borderTop", 30},
                                    {"borderBottom", 30}}),
                              scrollbar,
                              decl({{"class", "RotatingObject"},
                                    {"name", "loadIndicator"},
                                    {"image", "images/gui/dialog_score/loading_star"},
                                    {"scale", 1.5}}),
                              decl({{"class", "Label"},
                                    {"name", "message_no_connection"},
                                    {"setup", "txt_small"},
                                    {"textSize", 42},
                                    {"wrapStyle", "word"},
                                    {"align", "left"},
                                    {"maxWidth", 700},
                                    {"textId", "FB_NO_CONNECTION_ENDLESS"},
                                    {"visible", false}})});
  return withChildren(decl({{"class", "LeaderboardUI"}, {"name", name}}),
                      {withChildren(decl({{"class", "BorderSprite"},
                                          {"image", commonImage("pu_bg_purpleb")},
                                          {"width", 1000},
                                          {"height", 900},
                                          {"border", 50}}),
                                    {field}),
                       loginButton(sheen)});
}

// Not a pure query: with isVanilla set it also writes the global doFacebook, which other code can
// see. The last test asks for an actual false, so a doFacebook that was never set still allows
// Facebook.
bool panelUsesFacebook() {
  if (global("isVanilla").truthy()) setGlobal("doFacebook", false);
  return qf("IsUsingFacebook") && !global("doFacebook").isFalse();
}

namespace {

// The login button shows exactly while the player is not connected to Facebook.
void followConnection(const Value& self) {
  show(self["facebookButton"], !qf("hasConnectionToFacebook"));
}

// Clears the old scores before asking for the new list, so that rows of the previous one don't
// stay behind. Both callers pass true for local when Facebook is connected or the login succeeded.
// levelInfo is nil until SetLevelInfo has run.
void switchList(const Value& self, bool local) {
  Value list = self["leaderboard"];
  call(list, "clearScores");
  call(list, "switchLeaderboardType",
       {Value(local ? "local" : "no_connection"), self["levelInfo"], Value(local)});
}

// Climbs from the node through its parents, starting with the node itself, to the nearest
// LeaderboardUI or a class derived from it. Gives nil if there is none. clickLogin needs this
// because it gets the clicked node, not the panel.
Value panelOf(const Value& node) {
  for (GameNode* n = asNode(node); n; n = n->parent())
    if (derivesFrom(Value(static_cast<Table*>(n)), "LeaderboardUI"))
      return Value(static_cast<Table*>(n));
  return {};
}

void clickLogin(Args a) {
  Value self = panelOf(arg(a, 0));
  if (!self.isTable()) return;
  // Hidden at once so that it can't be clicked again right away. If the player stays unconnected,
  // the timer check in onTick shows it again, which also covers the way out without internet
  // below.
  show(self["facebookButton"], false);
  if (!qf("hasInternetConnection")) {
    Value notice = call(global("scene"), "createYesNoDialog", {Value("NO_CONNECTION")});
    if (!notice.isTable()) return;
    // Turned into a plain notice with an OK button before it is opened.
    call(notice, "setupOkDialog");
    invoke(global("scene"), "openDialog", notice);
    return;
  }
  global("QF.facebookLogin")();
}

void init(GameNode& n, Args) {
  Value self(static_cast<Table*>(&n));
  // Stored on the panel so that the hooks can read self["leaderboard"] and the rest without
  // searching each time.
  for (const char* part :
       {"leaderboard", "facebookButton", "loadIndicator", "message_no_connection"})
    put(self, Value(part), child(self, part));
  put(self, K::timer, kCheckMs);
  bool facebook = panelUsesFacebook();
  if (facebook) {
    followConnection(self);
    // Shown from the start when Facebook is in use; setLevelInfo takes it away once the list has
    // been asked for.
    show(self["message_no_connection"], true);
  } else {
    show(self["facebookButton"], false);
    show(self["message_no_connection"], false);
  }
  put(self["facebookButton"], K::onClick, fn(clickLogin, "clickLogin"));
  // Has to come after the visibility is settled, since a hidden button stands for two cases here:
  // Facebook is not in use, or the player is already connected.
  if (!self["facebookButton"][K::visible].truthy()) global("QF.mistLinkLogin")();
}

void onTick(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  // Follows the list on each tick, unlike the connection, which is checked at intervals.
  show(self["loadIndicator"], self["leaderboard"]["isLoading"].truthy());
  double timer = self[K::timer].asNumber() - arg(a, 0).asNumber();
  // The timer has to fall below 0, not just reach it. With ticks of 16 it goes from 500 to 4 after
  // 31 ticks and to -12 at the 32nd, which checks and starts again from 500; the 12 left over are
  // dropped.
  if (timer < 0) {
    timer = kCheckMs;
    // Without Facebook the button is left alone and keeps the hidden state that init gave it.
    if (panelUsesFacebook()) followConnection(self);
  }
  put(self, K::timer, timer);
}

void setLevelInfo(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  // Stored before switchList, which reads levelInfo from the panel and would otherwise load the
  // list for the previous level.
  put(self, Value("levelInfo"), arg(a, 0));
  switchList(self, qf("hasConnectionToFacebook"));
  if (qf("IsUsingFacebook")) show(self["message_no_connection"], false);
}

void onFacebookResult(GameNode& n, Args a) {
  Value self(static_cast<Table*>(&n));
  // The first argument tells whether the login succeeded. After a failure the button comes back,
  // but only if the panel uses Facebook; the list is left as it was.
  bool ok = arg(a, 0).truthy(), facebook = panelUsesFacebook();
  show(self["facebookButton"], facebook && !ok);
  if (ok) switchList(self, true);
  // Asks for the connection itself instead of trusting ok, so the message can appear even after a
  // reported success. It is not hidden here; setLevelInfo does that.
  if (facebook && !qf("hasConnectionToFacebook")) show(self["message_no_connection"], true);
}

}  // namespace

// Scripts call the level hook as SetLevelInfo, with a capital S. The blueprint added here is for a
// single row; the panel comes from leaderboardPanel instead.
void installLeaderboardUI() {
  scriptClass("LeaderboardUI", "Sprite")
      .method<GameNode>("init", init)
      .method<GameNode>("onTick", onTick)
      .method<GameNode>("SetLevelInfo", setLevelInfo)
      .method<GameNode>("onFacebookResult", onFacebookResult);
  Table& bp = globalTable("blueprints");
  bp.rawset(
      Value("leaderboardItemUI"),
      withChildren(
          decl({{"class", "LeaderboardItemUI"},
                {"contentHeight", 155},
                {"unevenImage", commonImage("list_bg")}}),
          {decl({{"class", "BorderSprite"},
                 {"name", "background"},
                 {"image", commonImage("list_bg")},
                 {"width", 710},
                 {"height", 145},
                 {"border", 40},
                 {"frame", 0}}),
           decl({{"class", "Sprite"},
                 {"name", "place_img"},
                 {"image", commonImage("list_rank_gold")},
                 {"visible", false}}),
           decl({{"class", "Label"},
                 {"name", "place"},
                 {"setup", "txt_title"},
                 {"textSize", 42},
                 {"color0", 0xFFFFFF},
                 {"color1", 0x00447F}}),
           decl({{"class", "Sprite"},
                 {"name", "profile_pic"},
                 {"image", "images/gui/character_pictures/facebook"},
                 {"scale", 0.71}}),
           decl({{"class", "BorderSprite"},
                 {"name", "profile_pic_border"},
                 {"image", commonImage("picframe_magenta")},
                 {"border", 30},
                 {"frame", 0}}),
           decl({{"class", "Label"}, {"name", "name"}, {"setup", "txt_title"}, {"textSize", 38}}),
           withChildren(decl({{"class", "GameNode"}, {"name", "score_gutter"}}),
                        {decl({{"class", "Label"}, {"name", "score"}, {"setup", "outline"}})}),
           decl({{"class", "Button"},
                 {"name", "shareButton"},
                 {"image", commonImage("btn_list_share")}})}));
}

}  // namespace lo
