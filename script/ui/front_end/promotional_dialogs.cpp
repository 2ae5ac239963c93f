// DialogStayInTouch ("dialog_stay_in_touch"), a logo over a full-screen backdrop with a framed
// title and message that grows with them; AdvertisementDialog ("advertisement"), one advert
// picture whose click opens the advert's link. The picture is a path under the asset root only.
#include <algorithm>
#include <string>

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "script/ui/declaration.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/register.h"

namespace lo {

namespace {

using namespace front_end;

// Shown until setAdImage is given an acceptable path.
const char* const kAdPlaceholder = "images/gui/dialog_advert/placeholder";
// The scale is used twice, on the picture itself in init and in advertLayout's sums. Both must use
// the same value or the close button leaves the picture's corner.
constexpr double kAdScale = 1.41, kCornerInset = 75;

Value stayInTouchDeclaration() {
  // The heights of DIALOG_BOX and MESSAGE_BOX and the y positions of the box and both buttons are
  // only starting values; stayInTouchInit replaces them once the heights of the texts can be read.
  // The node names are the keys it looks up, so renaming one means changing both places.
  Value content =
      withChildren(decl({{"class", "GameNode"}, {"name", "content"}, {"x", 0}, {"y", 230}}),
                   {withChildren(decl({{"class", "Sprite"}, {"name", "background"}}),
                                 {decl({{"class", "Sprite"},
                                        {"name", "background_overlay"},
                                        {"image", "images/gui/screen_loading/background"},
                                        {"anchor", "topLeft"}}),
                                  decl({{"class", "ParticleEffect"},
                                        {"name", "Confetti"},
                                        {"library", "particles/effects"},
                                        {"emitter", "confetti_rain"},
                                        {"play", true},
                                        {"loop", true},
                                        {"scale", 1.5},
                                        {"initialTime", 500},
                                        {"speedMultiplier", 1},
                                        {"alpha", 0.9},
                                        {"y", -600}})}),
                    decl({{"class", "Sprite"},
                          {"name", "logo"},
                          {"scale", 1.2},
                          {"y", -620},
                          {"image", "images/gui/screen_start/crv_logo"}}),
                    decl({{"class", "BorderSprite"},
                          {"name", "DIALOG_BOX"},
                          {"width", 1400},
                          {"height", 760},
                          {"border", 52},
                          {"anchor", "center"},
                          {"image", commonImage("pu_bg_blueb")}}),
                    decl({{"class", "Sprite"},
                          {"name", "HEADER_SHADOW"},
                          {"y", -250},
                          {"image", commonImage("title_shadow")},
                          {"tag", 31338}}),
                    decl({{"class", "Label"},
                          {"name", "HEADER"},
                          {"x", 0},
                          {"y", -280},
                          {"anchor", "center"},
                          {"maxWidth", 1250},
                          {"wrapStyle", "word"},
                          {"align", "center"},
                          {"setup", "txt_title"},
                          {"tag", 31337},
                          {"textId", "DIALOG_STAY_IN_TOUCH_TITLE"},
                          {"textSize", 72}}),
                    withChildren(decl({{"class", "BorderSprite"},
                                       {"name", "MESSAGE_BOX"},
                                       {"x", 0},
                                       {"y", -170},
                                       {"anchor", "top"},
                                       {"width", 1250},
                                       {"height", 410},
                                       {"border", 55},
                                       {"image", commonImage("group_box")}}),
                                 {decl({{"class", "Label"},
                                        {"name", "MESSAGE"},
                                        {"y", 50},
                                        {"anchor", "top"},
                                        {"maxWidth", 1150},
                                        {"wrapStyle", "word"},
                                        {"align", "center"},
                                        {"setup", "txt"},
                                        {"textSize", messageTextSize()},
                                        {"textId", "DIALOG_STAY_IN_TOUCH_MESSAGE"}})}),
                    withChildren(decl({{"class", "Button"},
                                       {"name", "button_continue"},
                                       {"x", 675},
                                       {"y", -355},
                                       {"width", 120},
                                       {"height", 120},
                                       {"image", commonImage("btn_x")},
                                       {"setup", "btn"},
                                       {"anchor", "center"}}),
                                 {decl({{"class", "Label"},
                                        {"name", "button_continue_text"},
                                        {"setup", "outline"},
                                        {"visible", false},
                                        {"textId", "DIALOG_STAY_IN_TOUCH_CONTINUE"}})}),
                    decl({{"class", "Button"},
                          {"name", "button_like"},
                          {"x", 0},
                          {"y", 320},
                          {"scale", 0.8},
                          {"width", 300},
                          {"height", 120},
                          {"image", commonImage("fb_like")},
                          {"anchor", "center"},
                          {"setup", "btn"}})});
  // The minimum size equals the declared size of DIALOG_BOX, 1400 by 760. It stays fixed when init
  // changes the height of the box.
  return withChildren(decl({{"class", "DialogStayInTouch"},
                            {"name", "dialog_stay_in_touch"},
                            {"minWidth", 1400},
                            {"minHeight", 760},
                            {"scale", 1},
                            {"autoCenter", true}}),
                      {content});
}

// Fits the frame to the title and message. The lookups come first, as the sums and the assignments
// after them go through the fields they fill.
void stayInTouchInit(Dialog& d, Args) {
  Value me = self(d);
  lookUp(me, {{"background_overlay", "background_overlay"},
              {"logo", "logo"},
              {"MESSAGE_BOX", "MESSAGE_BOX"},
              {"MESSAGE", "MESSAGE"},
              {"DIALOG_BOX", "DIALOG_BOX"},
              {"button_like", "button_like"},
              {"button_continue", "button_continue"},
              {"HEADER", "HEADER"},
              {"HEADER_SHADOW", "HEADER_SHADOW"}});
  // h is the height everything else derives from: both text heights plus 470 for the fixed parts.
  // A title of 80 and a message of 300 give h = 850, a frame 770 high and a message box of 380.
  double h = number(me["HEADER"], "height") + number(me["MESSAGE"], "height") + 470;
  put(me["DIALOG_BOX"], "height", h - 80);
  // With a height of h - 80 around a centre at -40, the frame reaches from -h/2 to h/2 - 80. For h
  // = 850 that is -425 to 345, and the two button positions below rely on these edges.
  put(me["DIALOG_BOX"], "y", -40);
  // Comes out as title height plus message height, so the title's height serves as the room around
  // the message.
  put(me["MESSAGE_BOX"], "height", h - 470);
  // Keeps the button's centre 30 units above the frame's lower edge: 315 for h = 850.
  put(me["button_like"], "y", h / 2 - 110);
  // Keeps the close button's centre 25 units below the frame's upper edge: -400 for h = 850.
  put(me["button_continue"], "y", -(h / 2) + 25);
  // The shadow follows the width of the title, which differs with the language.
  put(me["HEADER_SHADOW"], "width", number(me["HEADER"], "width"));
}

// Neither button is given a position here, because advertLayout computes both from the screen and
// picture sizes. The 1000 by 700 size is before scaling.
Value advertDeclaration() {
  return withChildren(
      decl({{"class", "AdvertisementDialog"}, {"doDarkenBackground", true}, {"modal", true}}),
      {decl({{"class", "Button"},
             {"name", "ad_image"},
             {"anchor", "center"},
             {"visible", true},
             {"doHighlight", false},
             {"width", 1000},
             {"height", 700},
             {"image", kAdPlaceholder}}),
       decl({{"class", "Button"},
             {"name", "close_button"},
             {"anchor", "center"},
             {"visible", true},
             {"width", 120},
             {"height", 120},
             {"image", commonImage("btn_x")},
             {"setup", "btn"}})});
}

// A picture path the advert may show: relative, inside the asset root, without a scheme.
bool isAssetPath(const std::string& path) {
  // The empty test must come first, since front() on an empty string is undefined.
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  // Refusing a colon anywhere rules out schemes as well as drive letters. Refusing backslashes
  // leaves '/' as the one separator the loop has to split at.
  if (path.find(':') != std::string::npos || path.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // The comparison includes size() so that a trailing slash is noticed: for "ads/" the last round
  // starts at 4, finds an empty piece and refuses the path.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    // Without a further slash, npos is passed as the length and substr takes the rest of the
    // string.
    std::string piece = path.substr(start, end == std::string::npos ? end : end - start);
    // Whole pieces are compared, so "ads/../x" and "ads//x" are refused while a name such as
    // "a..b" passes.
    if (piece.empty() || piece == "." || piece == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// Centres the picture and puts the close button at its upper right corner. Coordinates count from
// the screen's upper left corner, so the centre is half the width and half the height.
void advertLayout(Dialog& d, Args) {
  Value me = self(d);
  double w = unitWidth(), h = unitHeight();
  Value picture = me["adImage"];
  put(picture, "x", w / 2);
  put(picture, "y", h / 2);
  // These are the unscaled sizes, which is why kAdScale is multiplied in below.
  double pw = number(picture, "width"), ph = number(picture, "height");
  // The corner of the picture is used unless it lies too near the screen's edge. For a picture
  // 1000 wide, a screen of 2000 gives min(1925, 1630) = 1630, while one of 1400 gives min(1325,
  // 1330) = 1325 and the edge decides.
  put(me["closeButton"], "x", std::min(w - kCornerInset, w / 2 + pw * kAdScale / 2 - kCornerInset));
  // The same rule for the upper edge, where max keeps the button at least 75 units down. A picture
  // 700 high on a screen of 1500 gives 750 - 493.5 + 75 = 331.5.
  put(me["closeButton"], "y", std::max(kCornerInset, h / 2 - ph * kAdScale / 2 + kCornerInset));
}

// A refused path is reported and changes nothing: the current picture and its layout stay.
void setAdImage(Dialog& d, Args a) {
  std::string path = toText(arg(a, 0));
  if (!isAssetPath(path)) {
    qfAssert(false, "AdvertisementDialog: '" + path + "' is not a picture under the asset root");
    return;
  }
  put(self(d)["adImage"], "image", path);
  // Must follow the new image, because the layout reads the picture's width and height to place
  // the close button.
  invoke(self(d), "layout");
}

}  // namespace

void installPromotionalDialogs() {
  scriptClass("DialogStayInTouch", "TorDialog")
      .method<Dialog>("init", stayInTouchInit)
      .method<Dialog>("onShow", [](Dialog& d, Args) {
        // The backdrop takes the screen size at the moment of showing and not the one at init.
        Value overlay = self(d)["background_overlay"];
        put(overlay, "width", unitWidth());
        put(overlay, "height", unitHeight());
      });
  scriptClass("AdvertisementDialog", "TorDialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args) {
                        Value me = self(d);
                        // The script fields and the declared nodes are spelled differently here:
                        // the field adImage holds the node "ad_image", and closeButton holds
                        // "close_button".
                        lookUp(me, {{"adImage", "ad_image"}, {"closeButton", "close_button"}});
                        put(me["adImage"], "scale", kAdScale);
                        // Stays true until onLoadComplete clears it.
                        put(me, "loading", true);
                        onClick(me["closeButton"], "AdvertisementDialog", "close");
                        onClick(me["adImage"], "AdvertisementDialog", "onAdClick");
                        // The address a click opens as long as setAdUrl has not replaced it.
                        put(me, "adUrl", global("defaultAdURL"));
                        put(me, "adId", Value());
                      })
      .method<Dialog>("layout", advertLayout)
      .method("onShow", [](Args) {})
      .method<Dialog>("setAdImage", setAdImage)
      .method<Dialog>("setAdUrl", [](Dialog& d, Args a) { put(self(d), "adUrl", arg(a, 0)); })
      .method<Dialog>("setAdId", [](Dialog& d, Args a) { put(self(d), "adId", arg(a, 0)); })
      .method<Dialog>("onLoadComplete",
                      [](Dialog& d, Args) {
                        Value me = self(d);
                        put(me, "loading", false);
                        // The indicator is optional: neither the declaration nor init provides
                        // one, so its presence is tested before it is hidden.
                        if (me["loadIndicator"].isTable())
                          put(me["loadIndicator"], "visible", false);
                        put(me["adImage"], "visible", true);
                        put(me["closeButton"], "visible", true);
                      })
      .method<Dialog>("onAdClick", [](Dialog& d, Args) {
        // Reads the address at the time of the click, so the latest setAdUrl counts. The dialog
        // closes straight afterwards, whatever the call returned.
        qfCall("openInBrowser", {self(d)["adUrl"]});
        closeDialog(d);
      });
  Table& dialogs = globalTable("dialogs");
  // These keys are the names the dialogs are registered under; the declarations refer to their
  // script classes by the class names used above.
  dialogs.rawset(Value("dialog_stay_in_touch"), stayInTouchDeclaration());
  dialogs.rawset(Value("advertisement"), advertDeclaration());
}

}  // namespace lo
