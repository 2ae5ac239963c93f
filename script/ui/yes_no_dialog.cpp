// YesNoDialog: the one confirmation and notice dialog "yes_no". Its height follows the measured
// header and message; the notice form has a single OK button, and an arrow may point from any of
// eight sides of the frame.
#include <algorithm>
#include <string>

#include "engine/fields.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "script/keys.h"
#include "script/ui/declaration.h"
#include "script/ui/register.h"

namespace lo {

namespace {

// Builds the dialog's widget tree once, files it by name and gives its script class four methods.
// init turns named children into fields on the dialog table, and the other methods reach the
// widgets through those fields, so they depend on init having run. onShow computes the frame
// height from the measured texts and writes it to the frame. setupArrow reads that height back, so
// an arrow set up before onShow is placed against the height held until then.
constexpr double kMinWidth = 1400, kDeclaredHeight = 1000;
const char* const kStraight = "images/gui/common_components/pu_bg_blueb_arrow_straight";
const char* const kDiagonal = "images/gui/common_components/pu_bg_blueb_arrow_diagonal";

// The label gets its own name so that setupOkDialog can find it inside the button later. The y of
// 980 is the declared height of 1000 less 20, the same distance onShow keeps when it moves the
// buttons.
Value button(const char* name, double x, const char* bar, const char* label, const char* textId,
             double outline) {
  return withChildren(decl({{"class", "Button"},
                            {"name", name},
                            {"x", x},
                            {"y", 980},
                            {"setup", "btn"},
                            {"width", 600},
                            {"height", 125}}),
                      {decl({{"class", "BorderSprite"},
                             {"image", bar},
                             {"width", 600},
                             {"height", 125},
                             {"border", 50},
                             {"anchor", "center"}}),
                       decl({{"class", "Label"},
                             {"name", label},
                             {"textId", textId},
                             {"setup", "outline"},
                             {"color1", outline},
                             {"textSize", 55},
                             {"anchor", "center"}})});
}

Value declaration() {
  // Read once while the tree is built, so isPhone must be set before installYesNoDialog runs; a
  // later change does not alter the text size. A phone gets 48 * 1.3 = 62.4.
  Value isPhone = global("isPhone");
  Value message = decl({{"class", "Label"},
                        {"name", "MESSAGE"},
                        {"y", 30},
                        {"anchor", "top"},
                        {"maxWidth", 1150},
                        {"align", "center"},
                        {"wrapStyle", "word"},
                        {"setup", "txt"},
                        {"textSize", isPhone.truthy() ? 48 * 1.3 : 48}});
  Value frame = messageFrame(
      kMinWidth, kDeclaredHeight,
      {withChildren(decl({{"class", "BorderSprite"},
                          {"name", "MESSAGE_BOX"},
                          {"image", "images/gui/common_components/group_box"},
                          {"border", 55},
                          {"anchor", "top"},
                          {"x", 0},
                          {"y", 230},
                          {"width", 1250},
                          {"height", 300}}),
                    {message}),
       decl({{"class", "Sprite"}, {"name", "ARROW"}, {"image", kStraight}, {"visible", false}}),
       button("BUTTON_NO", -330, "images/gui/common_components/btn_rect_purple", "BUTTON_LABEL_NO",
              "DIALOG_YESNO_NO", 0x911399),
       button("BUTTON_YES", 330, "images/gui/common_components/btn_rect_green", "BUTTON_LABEL_YES",
              "DIALOG_YESNO_YES", 0x6200)});
  // The y of -500 is half the declared height, negated, as onShow computes it for the real height.
  return withChildren(
      decl({{"class", "YesNoDialog"},
            {"minWidth", kMinWidth},
            {"minHeight", kDeclaredHeight},
            {"autoCenter", true},
            {"scale", 1}}),
      {withChildren(decl({{"class", "GameNode"}, {"name", "DIALOG_NODE"}, {"x", 0}, {"y", -500}}),
                    {frame})});
}

void init(Dialog& d, Args a) {
  Value self(static_cast<Table*>(&d));
  const std::pair<const Value*, const char*> parts[] = {{&K::dialogNode, "DIALOG_NODE"},
                                                        {&K::dialog, "DIALOG"},
                                                        {&K::headerShadow, "HEADER_SHADOW"},
                                                        {&K::header, "HEADER"},
                                                        {&K::messageBox, "MESSAGE_BOX"},
                                                        {&K::message, "MESSAGE"},
                                                        {&K::buttonNo, "BUTTON_NO"},
                                                        {&K::buttonYes, "BUTTON_YES"},
                                                        {&K::arrow, "ARROW"}};
  for (const auto& [field, name] : parts)
    self.asTable()->set(*field, first(invoke(self, "findChild", Value(name))));
}

// The frame, message box and buttons placed from the measured header and message.
void onShow(Dialog& d, Args a) {
  Value self(static_cast<Table*>(&d));
  // Both texts must have their final size by now, since the layout below derives from these two
  // heights. With a header of 100 and a message of 200 the frame is 620 high, the node sits at
  // -310, the box starts at 220 and is 260 high, and the buttons go to 600.
  double header = number(self[K::header], K::height), message = number(self[K::message], K::height);
  double height = message + header + 320;
  self.asTable()->set(K::dialogHeight, height);
  put(self[K::dialogNode], K::y, -(height / 2));
  put(self[K::dialog], K::height, height);
  put(self[K::header], K::y, header / 2 + 60);
  put(self[K::headerShadow], K::y, header / 2 + 90);
  // This comes to message + 60, because 320 - 260 is left over: twice the message's own y of 30
  // inside the box.
  put(self[K::messageBox], K::height, height - header - 260);
  put(self[K::messageBox], K::y, header + 120);
  put(self[K::buttonNo], K::y, height - 20);
  put(self[K::buttonYes], K::y, height - 20);
}

// Turns the two-button form into the notice by editing the widgets in place: the yes button moves
// from x 330 to 0 and takes over as OK. The changes stay on this instance.
void setupOkDialog(Dialog& d, Args a) {
  Value self(static_cast<Table*>(&d));
  self.asTable()->set(K::autoCenter, false);
  self.asTable()->set(K::doDarkenBackground, false);
  put(self[K::buttonNo], K::visible, false);
  put(self[K::buttonYes], K::x, 0);
  // init keeps no field for the label, so it is looked up here.
  if (Value label = first(invoke(self[K::buttonYes], "findChild", Value("BUTTON_LABEL_YES")));
      label.isTable())
    put(label, K::textId, "BTN_OK");
}

struct ArrowPlace {
  const char* side;
  bool straight;
  // Degrees from the image as drawn: the straight arrow fits the right side at 0, the diagonal one
  // the top right corner.
  double rotation;
  // x and y from the dialog's width w and the frame's height h; a null x keeps the declared one.
  double (*x)(double w, double h);
  // Must be set in each row, since setupArrow calls it without the null check that x gets.
  double (*y)(double w, double h);
};

// x counts from the middle of the frame and y from its top. For w = 1400 and h = 620, right gives
// (745, 310) and bottom_left gives (-697, 620).
const ArrowPlace kArrowPlaces[] = {
    {"bottom", true, 90, [](double, double) { return 0.0; },
     [](double, double h) { return h + 98; }},
    {"top", true, -90, nullptr, [](double, double) { return -45.0; }},
    {"right", true, 0, [](double w, double) { return w / 2 + 45; },
     [](double, double h) { return h / 2; }},
    {"left", true, 180, [](double w, double) { return -(w / 2) - 45; },
     [](double, double h) { return h / 2; }},
    {"bottom_left", false, 180, [](double w, double) { return -(w / 2) + 3; },
     [](double, double h) { return h; }},
    {"bottom_right", false, 90, [](double w, double) { return w / 2 + 1; },
     [](double, double h) { return h - 4; }},
    {"top_left", false, -90, [](double w, double) { return -(w / 2); },
     [](double, double) { return 4.0; }},
    {"top_right", false, 0, [](double w, double) { return w / 2 - 2; },
     [](double, double) { return 0.0; }},
};

void setupArrow(Dialog& d, Args a) {
  Value self(static_cast<Table*>(&d));
  Value arrow = self[K::arrow];
  if (!arrow.isTable()) return;
  std::string side = toText(arg(a, 0));
  // Takes the larger of the current width and minWidth, so a width still at 0 gives the declared
  // 1400.
  double w = std::max(number(self, K::width), self[K::minWidth].asNumber(kMinWidth));
  double h = number(self[K::dialog], K::height);
  for (const ArrowPlace& p : kArrowPlaces) {
    if (side != p.side) continue;
    put(arrow, K::visible, true);
    put(arrow, K::image, p.straight ? kStraight : kDiagonal);
    put(arrow, K::rotation, p.rotation);
    if (p.x) put(arrow, K::x, p.x(w, h));
    put(arrow, K::y, p.y(w, h));
    return;
  }
  // A side name outside the table ends here and hides the arrow, including one shown by an earlier
  // call.
  put(arrow, K::image, kDiagonal);
  put(arrow, K::visible, false);
}

}  // namespace

void installYesNoDialog() {
  scriptClass("YesNoDialog", "TorDialog")
      .method<Dialog>("init", init)
      .method<Dialog>("onShow", onShow)
      .method<Dialog>("setupOkDialog", setupOkDialog)
      .method<Dialog>("setupArrow", setupArrow);
  globalTable("dialogs").rawset(Value("yes_no"), declaration());
}

}  // namespace lo
