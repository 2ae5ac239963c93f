// The secondary-archive download dialogs: "data_dl" (`DataDownloadDialog`) starts the download,
// shows its progress and failures and, once the archive is there, closes and runs its
// continuation; "download_confirm" (`DownloadConfirmDialog`) asks before a download off Wi-Fi.
#include <string>

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "script/keys.h"
#include "script/ui/declaration.h"
#include "script/ui/register.h"
#include "script/ui/world_dialog.h"

namespace lo {

namespace {

// The full length of the bar, shared by its back plate, the fill's left edge and the width set on
// each tick. Change it here only, or the fill and the plate no longer match.
constexpr double kBarWidth = 1000;
// The progress label's two colours: setError switches to the second, and tickDownload puts the
// first back when no fault is reported.
constexpr double kProgressColour = 0x023753, kErrorColour = 0xA625AE;

// The picture is a child with the button's own 500 x 125 size, so a change of size must be made in
// both places. No y is given, since layOut sets it once the dialog's height is known; `name` is
// the key that layOut and wire look up.
Value button(const char* name, double x, const char* bar, const char* textId) {
  return withChildren(decl({{"class", "Button"},
                            {"name", name},
                            {"x", x},
                            {"setup", "btn"},
                            {"width", 500},
                            {"height", 125}}),
                      {decl({{"class", "BorderSprite"},
                             {"image", commonImage(bar)},
                             {"width", 500},
                             {"height", 125},
                             {"border", 50},
                             {"anchor", "center"}}),
                       decl({{"class", "Label"},
                             {"textId", textId},
                             {"setup", "outline"},
                             {"textSize", 55},
                             {"anchor", "center"}})});
}

// The plate is centred on 0 and so spans -500 to 500. The fill is anchored by its left edge at
// -500 and starts with no width, so it grows to the right only: at a width of 250 it ends at -250.
// The group is one node so that showDownload can move it below the message in one step.
Value progressParts() {
  return withChildren(decl({{"class", "GameNode"}, {"name", "PROGRESS_NODE"}, {"anchor", "top"}}),
                      {decl({{"class", "BorderSprite"},
                             {"name", "progressBarBack"},
                             {"image", "images/game_scene/progressbar_fix"},
                             {"width", kBarWidth},
                             {"y", 40},
                             {"anchor", "center"},
                             {"borderLeft", 22},
                             {"borderRight", 22}}),
                       decl({{"class", "BorderSprite"},
                             {"name", "progressBar"},
                             {"image", "images/game_scene/progressbar_fix_fill"},
                             {"anchor", "left"},
                             {"x", -kBarWidth / 2},
                             {"y", 40},
                             {"width", 0},
                             {"borderLeft", 22},
                             {"borderRight", 22}}),
                       decl({{"class", "Label"},
                             {"name", "progress"},
                             {"x", 0},
                             {"y", 65},
                             {"anchor", "top"},
                             {"setup", "txt_number_small"},
                             {"textSize", 38},
                             {"color0", kProgressColour},
                             {"alpha", 0.5},
                             {"maxWidth", 1000},
                             {"wrapStyle", "word"},
                             {"align", "center"},
                             {"textId", "DATA_DOWNLOAD_DL_PROGRESS"}})});
}

// Builds both dialogs: `left` names the left button, while the right one is BUTTON_OK in each. The
// heights and positions given here are starting values that layOut replaces when the dialog is
// shown.
Value declaration(const char* cls, double height, const char* header, const char* message,
                  bool progress, const char* left, const char* leftText) {
  // isPhone is read while the declaration is built, so it must be set before
  // installDownloadDialogs runs. On a phone the size is 48 * 1.3 = 62.4.
  Value messageLabel = decl({{"class", "Label"},
                             {"name", "MESSAGE"},
                             {"y", 50},
                             {"anchor", "top"},
                             {"maxWidth", 1150},
                             {"align", "center"},
                             {"wrapStyle", "word"},
                             {"setup", "txt"},
                             {"textSize", global("isPhone").truthy() ? 48 * 1.3 : 48},
                             {"textId", message}});
  Value box = decl({{"class", "BorderSprite"},
                    {"name", "MESSAGE_BOX"},
                    {"image", commonImage("group_box")},
                    {"border", 55},
                    {"anchor", "top"},
                    {"y", 230},
                    {"width", 1250},
                    {"height", 300}});
  // The child list is filled by hand because the progress parts are optional, which a fixed braced
  // list cannot express.
  Ref<Table> inBox = Table::make();
  inBox->push(messageLabel);
  if (progress) inBox->push(progressParts());
  box.asTable()->rawset(Value("children"), Value(inBox));
  Value frame = messageFrame(1400, height,
                             {box, button(left, -300, "btn_rect_purple", leftText),
                              button("BUTTON_OK", 300, "btn_rect_green", "BTN_OK")});
  // Indices count from 1: messageFrame puts the shadow first and the HEADER label second, ahead of
  // the parts passed in. Another order there would give the title to the wrong node.
  put(frame["children"][2], K::textId, header);
  return withChildren(
      decl({{"class", cls},
            {"minWidth", 1400},
            {"minHeight", height},
            {"autoCenter", true},
            {"scale", 1},
            {"doDarkenBackground", true},
            {"modal", true}}),
      {withChildren(decl({{"class", "GameNode"}, {"name", "DIALOG_NODE"}, {"y", -height / 2}}),
                    {frame})});
}

Value self(Dialog& d) {
  return Value(static_cast<Table*>(&d));
}

// Starts at the node itself and climbs through its parents to the nearest Dialog; the result is an
// empty Value when there is none.
Value dialogOf(const Value& node) {
  for (GameNode* n = asNode(node); n; n = n->parent())
    if (dynamic_cast<Dialog*>(n)) return Value(static_cast<Table*>(n));
  return {};
}

bool qf(const char* query) {
  return first(global(std::string("QF.") + query)()).truthy();
}

// Anything that is not a table, or has no numeric height, counts as 0, so layOut can add up
// heights without checking each part.
double height(const Value& node) {
  return node.isTable() ? node[K::height].asNumber(0) : 0;
}

// The handler keeps the method's name, not the dialog: the dialog is found from the clicked node
// and the method is looked up at the click. No closure therefore holds a reference back to the
// dialog that owns the button.
void wire(const Value& dialog, const char* buttonName, const char* method) {
  std::string m = method;
  put(child(dialog, buttonName), K::onClick,
      fn([m](Args a) { invoke(dialogOf(arg(a, 0)), Value(m)); }, m));
}

// The measured layout: the frame, the message box and the buttons from the header's and the
// message's heights; `extra` is the height that the progress parts add.
void layOut(const Value& d, double extra) {
  double header = height(child(d, "HEADER")), message = height(child(d, "MESSAGE"));
  // With a header of 100, a message of 150 and no extra, h is 630: the node goes to -315, which
  // centres the frame, and the box starts at 230 with a height of 250. The box's height always
  // comes to message + extra + 100, and 150 remains below it for the buttons.
  double h = message + header + extra + 380;
  put(child(d, "DIALOG_NODE"), K::y, -(h / 2));
  put(child(d, "DIALOG"), K::height, h);
  put(child(d, "HEADER"), K::y, header / 2 + 60);
  put(child(d, "HEADER_SHADOW"), K::y, header / 2 + 90);
  put(child(d, "MESSAGE_BOX"), K::height, h - header - 280);
  put(child(d, "MESSAGE_BOX"), K::y, header + 130);
  // The list covers both dialogs; each declares BUTTON_OK and just one of the other two.
  for (const char* b : {"BUTTON_STOP", "BUTTON_LATER", "BUTTON_OK"}) put(child(d, b), K::y, h - 20);
  put(d, Value("dialogHeight"), h);
}

// Heights are read at show time, when the labels have their texts. A message of 150 and a progress
// label of 40 put the progress node at 220 and add 140 to the layout.
void showDownload(Dialog& d, Args) {
  Value s = self(d);
  double progressNode = 100 + height(child(s, "progress"));
  put(child(s, "PROGRESS_NODE"), K::y, height(child(s, "MESSAGE")) + 70);
  layOut(s, progressNode);
}

void setError(const Value& d, const std::string& text) {
  Value label = child(d, "progress");
  // The id is dropped before the literal text is set, so that the label no longer names the
  // progress text.
  put(label, K::textId, Value());
  put(label, K::text, text);
  put(label, K::alpha, 1);
  put(label, Value("color0"), kErrorColour);
}

std::string getText(const char* id) {
  return toText(first(global("QF.getText")(Value(id))));
}

// "DATA_DOWNLOAD_FULL_MSG" holds one "%s" (or "{0}") for the megabytes still needed.
std::string spaceMessage(double megabytes) {
  // Reads the raw text so that the slot can be filled here. Without a table or a string entry, the
  // id itself serves as the text.
  Value texts = global("texts");
  Value format = texts.isTable() ? texts[Value("DATA_DOWNLOAD_FULL_MSG")] : Value();
  std::string text = format.isString() ? format.str() : "DATA_DOWNLOAD_FULL_MSG";
  std::string amount = toText(Value(megabytes));
  // Only the first slot found is filled, trying the kinds in this order; a text without a slot is
  // returned unchanged.
  for (const char* slot : {"%s", "{0}", "%d"})
    if (size_t at = text.find(slot); at != std::string::npos)
      return text.replace(at, std::string(slot).size(), amount);
  return text;
}

void tickDownload(Dialog& d, Args) {
  Value s = self(d);
  // The finished check comes first and returns, so a closed dialog's labels are not touched again.
  if (qf("secondaryArchiveDownloadFinished")) {
    closeDialog(d);
    // The continuation is taken off the dialog before it is called, so a further tick cannot run
    // it twice, and one that sets a new on_finish does not have it wiped afterwards.
    Value then = s[K::on_finish];
    put(s, K::on_finish, Value());
    if (then.isCallable()) then();
    return;
  }
  double fraction = first(global("QF.secondaryArchiveDownloadProgress")()).asNumber();
  put(child(s, "progressBar"), K::width, fraction * kBarWidth);
  // The first condition that holds picks the message, so lack of space hides an unstable
  // connection, which in turn hides a failure.
  if (qf("secondaryArchiveDownloadInsufficientSpace")) {
    setError(s, spaceMessage(
                    first(global("QF.secondaryArchiveDownloadExtraSpaceNeededMB")()).asNumber()));
  } else if (qf("secondaryArchiveDownloadUnstable")) {
    setError(s, getText("DATA_DOWNLOAD_UNSTABLE_CONNECTION"));
  } else if (qf("secondaryArchiveDownloadFailed")) {
    setError(s, getText("DATA_DOWNLOAD_FAILED"));
  } else {
    // A fault reported on an earlier tick may have cleared, so the normal look and text are
    // written again on each tick without one.
    Value label = child(s, "progress");
    put(label, K::alpha, 0.5);
    put(label, Value("color0"), kProgressColour);
    put(label, K::text, getText("DATA_DOWNLOAD_DL_PROGRESS"));
  }
}

}  // namespace

// The class names in the declarations must equal those given to scriptClass below, and the button
// names must equal those passed to wire.
void installDownloadDialogs() {
  Table& dialogs = globalTable("dialogs");
  dialogs.rawset(Value("data_dl"),
                 declaration("DataDownloadDialog", 650, "DATA_DOWNLOAD_DOWNLOADING",
                             "DATA_DOWNLOAD_REST_OF_LEVELS", true, "BUTTON_STOP",
                             "DATA_DOWNLOAD_DL_STOP_DOWNLOAD"));
  dialogs.rawset(Value("download_confirm"),
                 declaration("DownloadConfirmDialog", 1000, "BTN_DOWNLOAD", "DATA_DOWNLOAD_CONFIRM",
                             false, "BUTTON_LATER", "BTN_LATER"));
  scriptClass("DataDownloadDialog", "TorDialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args) {
                        wire(self(d), "BUTTON_STOP", "cancel");
                        // OK goes to "close" and so skips the cancel call that BUTTON_STOP makes.
                        wire(self(d), "BUTTON_OK", "close");
                      })
      .method<Dialog>("onShow", showDownload)
      .method<Dialog>("begin",
                      [](Dialog&, Args) {
                        // A download already running is left alone, so beginning again only shows
                        // its progress.
                        if (!qf("secondaryArchiveDownloadInProgress"))
                          global("QF.triggerSecondaryArchiveDownload")();
                      })
      .method<Dialog>("cancel",
                      [](Dialog& d, Args) {
                        global("QF.cancelSecondaryArchiveDownload")();
                        closeDialog(d);
                      })
      .method<Dialog>("setError", [](Dialog& d, Args a) { setError(self(d), toText(arg(a, 0))); })
      .method<Dialog>("onTick", tickDownload);
  scriptClass("DownloadConfirmDialog", "TorDialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args) {
                        wire(self(d), "BUTTON_OK", "finish");
                        wire(self(d), "BUTTON_LATER", "close");
                      })
      .method<Dialog>("onShow", [](Dialog& d, Args) { layOut(self(d), 0); })
      .method<Dialog>("finish",
                      [](Dialog& d, Args) {
                        // Only BUTTON_OK leads here. The continuation is cleared before it runs,
                        // as in tickDownload, but here it runs while this dialog is still open and
                        // the close follows.
                        Value then = self(d)[K::on_finish];
                        put(self(d), K::on_finish, Value());
                        if (then.isCallable()) then();
                        closeDialog(d);
                      })
      .method<Dialog>("onTick", [](Dialog&, Args) {});
}

}  // namespace lo
