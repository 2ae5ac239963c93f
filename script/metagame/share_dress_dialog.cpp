// The picture stage `shareDress` (ShareDressDialog): the doll in the profile's outfit on a stage,
// photographed with the logo, and the buttons that share the picture as the build allows.
#include <string>

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/node_builder.h"
#include "platform/core/screen.h"
#include "script/keys.h"
#include "script/metagame/dressup.h"
#include "script/metagame/register.h"
#include "script/ui/declaration.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace {

using namespace dressup;

// How many different tiles can add progress to ACHIEVEMENT_17 by being photographed.
constexpr int kCountedPhotos = 3;

using metagame::sprite;

// Twelve beams in a group that swings as a whole, while wobblingBeam gives each beam its own
// wobble.
Value beams() {
  // Mirrored pairs, from flat to nearly upright. The loop below runs to a fixed 12, so the list
  // and that number must change together.
  static const double angles[] = {-90, 90, -75, 75, -60, 60, -45, 45, -30, 30, -12, 12};
  double w = screen().unitWidth, h = screen().unitHeight;
  Value group = withChildren(decl({{"class", "RotatingObject"},
                                   {"name", "beamParent"},
                                   {"x", w / 2 - 30},
                                   {"y", h / 2 - 1200},
                                   {"alpha", 0.5},
                                   {"rotateType", "Sinus"},
                                   {"rotationSpeed", 0.1},
                                   {"sinAngle", 20}}),
                             {});
  // withChildren with an empty list still leaves a "children" table, which is what the beams are
  // pushed into.
  Table* list = group[Value("children")].asTable();
  // Names run from beam1 to beam12. Only beam2, the one turned by 90 degrees, is shifted by -700
  // in y.
  for (int i = 0; i < 12; ++i)
    list->push(metagame::wobblingBeam(
        "beam" + std::to_string(i + 1), angles[i],
        {{"scaleX", 15}, {"scaleY", 5}, {"blendMode", "additive"}, {"y", i == 1 ? -700 : 0}}));
  return group;
}

// Describes the stage for the screen size at install time. Background, audience, logo, doll and
// spot get their places later from layoutStage, while the effects, the beams and the hidden
// picture keep the coordinates given here. buttonsGroup starts empty and is filled by initStage.
Value stageDeclaration() {
  double w = screen().unitWidth, h = screen().unitHeight;
  Value decoration =
      children({sprite("background", str(kMeta, "bg_share"),
                       {{"width", w}, {"height", h}, {"anchor", "center"}}),
                sprite("logo", "images/gui/screen_start/crv_logo",
                       {{"scale", 0.6}, {"rotation", -10}, {"anchor", "topLeft"}}),
                decl({{"class", "PaperDoll"},
                      {"name", "doll"},
                      {"padding_left", -70},
                      {"padding_right", 80},
                      {"padding_top", 20},
                      {"padding_bottom", 50},
                      {"anchor", "top"}}),
                loopingEffect("bgSparkles", "particles/effectsUI", "splashScreenBg",
                              {{"alpha", 0.5},
                               {"scale", 0.65},
                               {"speedMultiplier", 0.25},
                               {"x", w / 2},
                               {"y", h / 2}}),
                loopingEffect("lightDust", "particles/effectsGeneric", "lightDust",
                              {{"scale", 1}, {"x", w / 2}, {"y", h / 2}}),
                loopingEffect("lightDust2", "particles/effectsGeneric", "lightDust",
                              {{"scale", 1.5}, {"x", w / 2}, {"y", h / 2}}),
                sprite("spot", str(kMeta, "spot"), {{"anchor", "top"}, {"alpha", 0.5}}),
                sprite("imgToShare", str(kMeta, "meta_item"),
                       {{"x", w / 2 - 30}, {"y", h / 2 - 30}, {"scale", 1.65}, {"visible", false}}),
                beams(),
                loopingEffect("groundFog", "particles/effectsGeneric", "smokeLarge",
                              {{"x", w / 2 - 30},
                               {"y", h / 2 + 600},
                               {"alpha", 0.75},
                               {"scale", 2},
                               {"speedMultiplier", 0.5}}),
                loopingEffect("photoFlashFX1", "particles/effectsUI", "photoFlash",
                              {{"scale", 1.5}, {"x", w / 2 - 1300}, {"y", h / 2 + 600}}),
                loopingEffect("photoFlashFX2", "particles/effectsUI", "photoFlash",
                              {{"scale", 1.5}, {"x", w / 2 + 1100}, {"y", h / 2 + 600}}),
                sprite("audience", str(kMeta, "audience"),
                       {{"width", w}, {"height", 400}, {"anchor", "bottom"}, {"y", 1536}}),
                decl({{"class", "GameNode"}, {"name", "buttonsGroup"}, {"anchor", "topLeft"}})});
  return decl({{"class", "ShareDressDialog"},
               {"modal", true},
               {"doDarkenBackground", true},
               {"doShowAnimation", false},
               {"doHideAnimation", false},
               {"anchor", "center"},
               {"components", decoration}});
}

// A round button of the stage; a caption text id gives it the caption and the sheen.
Value stageButton(const char* name, double x, double y, const char* image, const char* icon,
                  const char* caption) {
  // The empty child list gives the button a "children" table for the parts pushed below.
  Value b = withChildren(decl({{"class", "Button"},
                               {"name", name},
                               {"setup", "btn"},
                               {"frame", 0},
                               {"anchor", "center"},
                               {"image", str(kCommon, image)},
                               {"width", 200},
                               {"height", 200},
                               {"x", x},
                               {"y", y}}),
                         {});
  Table* parts = b[Value("children")].asTable();
  // A null icon adds no sprite, as for the Facebook button, which passes only its round image.
  if (icon) parts->push(sprite("icon", str(kCommon, icon)));
  // Without a caption the button ends here, with neither label nor sheen; the back button is made
  // this way.
  if (!caption) return b;
  parts->push(decl({{"class", "Label"},
                    {"name", "back"},
                    {"textId", caption},
                    {"y", 140},
                    {"maxWidth", 300},
                    {"wrapStyle", "word"},
                    {"setup", "txt_title_straight"},
                    {"textSize", 42}}));
  parts->push(decl({{"class", "ParticleEffect"},
                    {"name", "buttonSheen"},
                    {"library", "particles/effectsUI"},
                    {"emitter", "buttonSheen"},
                    {"loop", true}}));
  return b;
}

// Files the buttons under the names that addButton hands to addChild. The names must be filed
// before a stage is initialised. layoutStage sets the positions of share, save and Facebook again,
// so moving one of them means changing both places; the back button is placed only here.
void fileBlueprints() {
  // ar lies between 0 and 100 depending on the aspect ratio and moves the back and share buttons
  // inwards: the back button's x goes from 150 to 250.
  double w = screen().unitWidth, h = screen().unitHeight, ar = lerpBasedOnAR(0, 100);
  Table& bp = globalTable("blueprints");
  bp.rawset(Value("button_backShare"),
            stageButton("button_back", 150 + ar, h - 140, "btn_round_purple", "back_icon_purple",
                        nullptr));
  bp.rawset(Value("button_share"),
            stageButton("button_share", w - 200 - ar, h - 240, "btn_round_green_large",
                        "share_icon_green_large", "SHARE_DIALOG_SHAREDESC"));
  bp.rawset(Value("button_facebook"), stageButton("button_facebook", w - 500, h - 240,
                                                  "btn_round_fb_large", nullptr, "BTN_FACEBOOK"));
  bp.rawset(Value("button_save"),
            stageButton("button_save", w - 200, h - 300, "btn_round_green_large",
                        "download_icon_green_large", "SHARE_DIALOG_SAVEDESC"));
}

// Returns the new button so that the caller can store it and set its click. The buttonsGroup field
// has to be filled before this is called.
Value addButton(const Value& self, const char* blueprint) {
  return call(self["buttonsGroup"], "addChild", {Value(blueprint)});
}

// Calls the QF function of that name without arguments and reads its first result as yes or no.
bool qf(const char* query) {
  return first(global(std::string("QF.") + query)()).truthy();
}

void facebookClicked(const Value& self) {
  // Tracked before the connection is looked at, so a click counts even when there is no
  // connection.
  track("facebook_share", toText(self["outfitTrackingString"]));
  if (!qf("hasConnectionToFacebook")) {
    if (!qf("hasInternetConnection")) {
      Value notice = call(global("scene"), "createYesNoDialog", {Value("NO_INTERNET_CONNECTION")});
      // Turns the yes/no dialog into a plain notice before it is opened.
      call(notice, "setupOkDialog");
      invoke(global("scene"), "openDialog", notice);
    } else {
      global("QF.facebookLogin")();
    }
  }
  global("QF.shareImageOnFacebook")();
}

// Stores the stage's nodes as fields, adds the buttons that fit the build and wires their clicks.
// The other methods read these fields, so init comes first.
void initStage(Dialog& d) {
  Value self = nodeValue(d);
  // The field comes first, the node's name second; they differ for the audience and the spot.
  // buttonsGroup must be stored by this loop before the first addButton.
  for (auto [key, name] : {std::pair{"background", "background"},
                           {"backgroundAudience", "audience"},
                           {"logo", "logo"},
                           {"buttonsGroup", "buttonsGroup"},
                           {"imgToShare", "imgToShare"},
                           {"spotLight", "spot"},
                           {"doll", "doll"}})
    put(self, Value(key), sub(self, name));
  ensureTable("achievement17");
  // Stays hidden until createDollForScreenShot fades it in.
  put(self["spotLight"], K::visible, false);
  Value back = addButton(self, "button_backShare"), share = addButton(self, "button_share");
  put(self, Value("buttonBack"), back);
  put(self, Value("buttonShare"), share);
  put(back, K::onClick, fn([self](Args) { call(self, "close"); }));
  put(share, K::onClick, fn([self](Args) {
        track("native_share_click", toText(self["outfitTrackingString"]));
        global("QF.shareImageNative")();
      }));
  // Remains nil unless the build uses Facebook, which is why the last line checks for a table
  // before hiding the button.
  Value facebook;
  if (qf("IsUsingFacebook")) {
    facebook = addButton(self, "button_facebook");
    put(self, Value("buttonFacebook"), facebook);
    // The save button is the alternative to Facebook: it is added only on Windows and only when
    // Facebook is not in use.
    put(facebook, K::onClick, fn([self](Args) { facebookClicked(self); }));
  } else if (global("Windows").truthy()) {
    Value save = addButton(self, "button_save");
    put(self, Value("buttonSave"), save);
    Value doll = self["doll"];
    put(save, K::onClick, fn([doll](Args) { call(doll, "copyScreenshotToDesktop"); }));
  }
  if (global("isVanilla").truthy() && !global("isAppleArcade").truthy()) {
    // Must come before the test of doFacebook below, so that a vanilla build outside Apple Arcade
    // hides the Facebook button along with the share button.
    setGlobal("doFacebook", Value(false));
    put(share, K::visible, false);
  }
  if (!global("doFacebook").truthy() && facebook.isTable()) put(facebook, K::visible, false);
}

// Places the parts for the current screen. It runs as the layout method and again at the start of
// createDollForScreenShot. buttonSave and buttonFacebook are nil when initStage did not add them.
void layoutStage(const Value& self) {
  double w = screen().unitWidth, h = screen().unitHeight, r = w / h;
  double rmin = screen().minAspectRatio, rmax = screen().maxAspectRatio;
  Value bg = self["background"];
  // The background is declared as wide as the screen at install time. With that width unchanged it
  // is stretched to at least 2600 units: a width of 2000 gives a scale of 1.3, and from 2600 on it
  // stays 1.
  put(bg, Value("scaleX"), std::max(1.0, 2600 / w));
  put(bg, K::x, w / 2);
  put(bg, K::y, h / 2);
  // Moves the audience down as the screen gets wider, from 100 at the smallest aspect ratio to 260
  // at the largest; halfway it is 180, so y is 1716. Equal limits would divide by zero and take
  // 100 instead.
  double offset = rmax > rmin ? 100 + (260 - 100) * (r - rmin) / (rmax - rmin) : 100;
  put(self["backgroundAudience"], K::x, w / 2);
  put(self["backgroundAudience"], K::y, 1536 + offset);
  put(self["logo"], K::x, w / 2 - 530);
  put(self["logo"], K::y, h / 6 - 195);
  Value doll = self["doll"];
  put(doll, K::x, w / 2 - 200);
  put(doll, K::y, h / 6);
  // Read back from the doll, so the doll's x has to be set first. The result is w / 2.
  put(self["spotLight"], K::x, doll[K::x].asNumber() + 200);
  put(self["buttonSave"], K::x, w - 200);
  put(self["buttonSave"], K::y, h - 300);
  put(self["buttonShare"], K::x, w - 200 - lerpBasedOnAR(0, 100));
  put(self["buttonShare"], K::y, h - 240);
  put(self["buttonFacebook"], K::x, w - 500);
  put(self["buttonFacebook"], K::y, h - 240);
}

// Prepares the stage for one picture: lays it out, counts the tile for the achievement, dresses
// the doll, requests the screenshot and leaves showing and saving it to an animation step. Without
// a tile only the counting is skipped.
void createDollForScreenShot(const Value& self, const Value& tile) {
  layoutStage(self);
  if (tile.isTable()) {
    Value photographed = ensureTable("achievement17");
    Value name = tile[K::name];
    // Each name counts once, so photographing the same tile again adds no progress.
    if (photographed[name] != Value(true)) {
      put(photographed, name, true);
      // The count already includes the name just added: the first three names give 1, 2 and 3 and
      // add progress, the fourth gives 4 and does not.
      if (photographed.asTable()->count() <= size_t(kCountedPhotos))
        call(player()["achievementManager"], "addProgress", {Value("ACHIEVEMENT_17")});
    }
  }
  Value doll = self["doll"];
  // The base body goes on before the profile's items, so the doll is dressed starting from it.
  call(doll, "equipItem", {Value(kBaseBody)});
  loadEquippedItems(doll);
  if (!global("isKindleStore").truthy()) call(doll, "requestScreenshot", {self["logo"]});
  // Passed to the dialog's animation as a step and not called here, so the screenshot request
  // above comes first. The function holds the dialog and the doll by value because it can outlive
  // this call.
  Value show = fn(
      [self, doll](Args) {
        Value picture = self["imgToShare"], spot = self["spotLight"];
        call(doll, "showScreenshot", {picture});
        // The sprite only carries the picture for saveScreenshot and is not meant to be seen on
        // the stage.
        put(picture, K::visible, false);
        call(doll, "saveScreenshot", {picture, Value("screenshot_facebook")});
        // Starts the spot at 0 so that it fades in to 0.5, its declared opacity, within 300 ms.
        // The step also makes it visible, undoing the hiding in initStage.
        put(spot, K::alpha, 0);
        if (GameNode* s = asNode(spot))
          animateSteps(s, {decl({{"alpha", 0.5}, {"duration", 300}, {"visible", true}})});
      },
      "showScreenshot");
  animateSteps(asNode(self), {decl({{"call", show}})});
}

}  // namespace

// Registers the stage's script methods; the two loading methods pass the work on to the doll, and
// onTick has an empty body. The blueprints are filed before the dialog, as initStage adds its
// buttons by their names.
void installShareDressDialog() {
  scriptClass("ShareDressDialog", "TorDialog")
      .method<Dialog>("init", [](Dialog& d, Args) { initStage(d); })
      .method<Dialog>("createDollForScreenShot",
                      [](Dialog& d, Args a) { createDollForScreenShot(nodeValue(d), arg(a, 0)); })
      .method<Dialog>("layout", [](Dialog& d, Args) { layoutStage(nodeValue(d)); })
      .method<Dialog>("onTick", [](Dialog&, Args) {})
      .method<Dialog>("loadEquippedItems",
                      [](Dialog& d, Args) { loadEquippedItems(nodeValue(d)["doll"]); })
      .method<Dialog>("loadEquippedItem",
                      [](Dialog& d, Args a) { loadEquippedItem(nodeValue(d)["doll"], arg(a, 0)); });
  fileBlueprints();
  globalTable("dialogs").rawset(Value("shareDress"), stageDeclaration());
}

}  // namespace lo
