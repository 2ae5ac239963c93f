// The dress-up dialog opened over the map of a booted game with a data folder of its own.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "engine/data_reader.h"
#include "engine/keys.h"
#include "platform/core/call_log.h"
#include "tests/script/ui/front_end/front_end_fixture.h"

namespace lo::testing {

class DressupTest : public FrontEndTest {
 protected:
  // A first start: the data folder emptied, the game booted anew.
  void freshStart() {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    quietGame();
  }
  // The profile of the fixture file as the player, with that many diamonds, saved.
  static void loadProfile(const char* name, double diamonds) {
    std::ifstream in(std::string("tests/fixtures/") + name + ".cfg");
    std::stringstream text;
    text << in.rdbuf();
    setGlobal("player",
              first(Value(getClass("TorPlayer"))[K::new_](Value(readData(text.str(), name)))));
    setDiamonds(diamonds);
    invoke(player(), "saveToDisk");
  }
  static Value player() { return global("player"); }
  static void setDiamonds(double d) { player().asTable()->set(Value("diamonds"), d); }
  static Value dressup() {
    openMapPastTitle();
    run(16);
    return open("dressup");
  }
  static Value tile(const Value& dressup, int tab, const char* name) {
    return child(first(invoke(dressup, "getCategory", tab)), name);
  }
  // The doll that the map's dress-up button opens, with the map hidden beneath it.
  static Value dressupFromMap() {
    openMapPastTitle();
    run(100);
    Value map = dialog("map_world");
    if (!map.isTable()) return Value();
    click(map["dressupButton"]);
    EXPECT_FALSE(map["visible"].truthy());
    return dialog("dressup");
  }
  // Buys the item through the popup of its locked tile, then puts it on with a second click.
  static void buyAndWear(const Value& dressup, int tab, const char* name) {
    click(tile(dressup, tab, name));
    Value popup = dialog("dressupPopup");
    ASSERT_TRUE(popup.isTable());
    click(popup["buyButton"]);
    run(400);
    EXPECT_FALSE(scenes().hasDialog("dressupPopup"));
    click(tile(dressup, tab, name));
    EXPECT_TRUE(first(invoke(dressup["doll"], "isEquipped", name)).truthy()) << name;
  }
  static Value worn(const char* slot) { return player()["equippedDollItems"][Value(slot)]; }
  // Adds steps until the achievement is achieved, whatever its target.
  static void achieve(const char* id) {
    Value manager = player()["achievementManager"];
    for (int i = 0; i < 100; ++i) {
      if (first(invoke(manager, "getAchievement", id))["achieved"].truthy()) return;
      invoke(manager, "addProgress", id);
    }
  }
  // The parameters of the latest analytics event of that name, or "(none)".
  static std::string lastEvent(const std::string& name) {
    const auto& calls = callLog().recent();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == "trackEvent" && !it->args.empty() && toText(it->args[0]) == name)
        return it->args.size() > 1 ? toText(it->args[1]) : "";
    return "(none)";
  }
};

}  // namespace lo::testing
