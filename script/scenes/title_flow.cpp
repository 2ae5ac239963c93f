// The start scene's part of the title screen: the title laid out at once and taking the input
// while it is shown, its play button leading to the world map, and the privacy panel on every
// start until the player accepts it; the panel's links open the legal site's pages.
#include "script/scenes/title_flow.h"

#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/scene.h"
#include "script/ui/front_end/front_end.h"

namespace lo {

namespace {

using namespace front_end;

Value titleDialog(GameNode* clicked) {
  return ownerOf(clicked, "StartDialog");
}

// While the privacy panel is up, the play button, the avatar and its caption, which share its
// column, make way for it.
void showPanel(const Value& title, bool shown) {
  put(title["privacy_container"], "visible", shown);
  for (const char* field : {"play_button", "play_button_fx", "profileButton", "change_label"})
    put(title[Value(field)], "visible", !shown);
}

void closePanel(const Value& title) {
  showPanel(title, false);
}

Value legalPage(const char* path) {
  std::string site = toText(global("legalSiteURL"));
  return fn([site, p = std::string(path)](Args) { qfCall("openInBrowser", {Value(site + p)}); },
            "legalPage");
}

void wire(Dialog& d) {
  Value title(static_cast<Table*>(&d));
  // The title lies over the live map: nothing beneath it takes a press while it is shown.
  put(title, "modal", true);
  invoke(title, "layout");
  put(title["play_button"], "onClick",
      fn(
          [](Args a) {
            if (Dialog* t = asDialog(titleDialog(asNode(arg(a, 0))))) closeDialog(*t);
            qfCall("setTransition", {Value("splashTransition")});
            qfCall("createAndGotoScene", {Value("map")});
          },
          "play"));
  put(title["accept_button"], "onClick",
      fn(
          [](Args a) {
            Value settings = global("QF.settings");
            put(settings, "privacyAccepted", true);
            settings["saveToRegistry"]();
            closePanel(titleDialog(asNode(arg(a, 0))));
          },
          "accept"));
  put(title["decline_button"], "onClick",
      fn([](Args a) { closePanel(titleDialog(asNode(arg(a, 0)))); }, "decline"));
  put(title["link_button"], "onClick", legalPage("/static/privacy-policy.html"));
  put(title["terms_button"], "onClick", legalPage("/static/terms-of-service.html"));
  // The two links one below the other under the message.
  const std::pair<const char*, double> places[] = {
      {"link_button", 300}, {"link_line", 340}, {"terms_button", 400}, {"terms_line", 440}};
  for (const auto& [field, y] : places) put(title[Value(field)], "y", y);
  if (!global("QF.settings.privacyAccepted").truthy()) showPanel(title, true);
}

}  // namespace

void installTitleFlow() {
  scenes().setTitleFlow(wire);
}

}  // namespace lo
