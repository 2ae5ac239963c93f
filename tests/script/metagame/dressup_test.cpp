// The dressup: content lists, ownership, tiles and tabs, the popup, equipping, pictures, sharing.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/input.h"
#include "platform/core/main_loop.h"
#include "platform/core/screen.h"
#include "platform/services/social.h"
#include "script/ui/declaration.h"
#include "tests/script/metagame/dressup_fixture.h"

namespace lo {
namespace {

using Dressup = testing::DressupTest;

// Drives the dress-up dialog and its picture stage on a booted game and checks the script tables,
// the player's data and the logged platform calls that result. A test usually sets globals or
// player data first, then opens the dialog, then clicks or invokes its methods and reads tiles,
// tabs and doll back. Prints, assertions and logged calls pile up in shared state, so loops that
// count them reboot or clear before each case. A plain reboot keeps what was saved to the data
// folder, which the restart checks rely on, while a fresh start empties it.
bool printed(const std::string& line) {
  const auto& p = rt().prints;
  return std::find(p.begin(), p.end(), line) != p.end();
}

size_t assertionsWith(const std::string& text) {
  return size_t(std::count_if(rt().assertions.begin(), rt().assertions.end(),
                              [&](const std::string& a) { return a.find(text) != a.npos; }));
}

TEST_F(Dressup, ContentListsAreCompleteAndEveryItemCanBeOwned) {
  const char* slots[] = {"dress", "top", "bottom", "shoes", "accessory", "body"};
  Table* lists = global("dollCategories").asTable();
  ASSERT_NE(lists, nullptr);
  ASSERT_EQ(lists->length(), 6u);
  std::set<std::string> names;
  Value manager = player()["achievementManager"];
  for (size_t i = 1; i <= 6; ++i) {
    // dollCategories holds names of globals, not the lists themselves, so each entry is looked up
    // a second time. Script lists count from 1.
    Table* list = global(toText(lists->get(Value(double(i))))).asTable();
    ASSERT_NE(list, nullptr) << i;
    EXPECT_GE(list->length(), 5u) << i;  // both columns filled, the panel scrolls
    int atStart = 0;
    for (size_t j = 1; j <= list->length(); ++j) {
      Value rec = list->get(Value(double(j)));
      std::string name = toText(rec["name"]);
      SCOPED_TRACE(name);
      // The set spans all six lists: a purchase is stored under the item's name alone, so two
      // slots sharing a name would share ownership.
      EXPECT_TRUE(names.insert(name).second);
      EXPECT_EQ(rec["category"], Value(slots[i - 1]));
      for (const char* k : {"menuImage", "titleID", "descriptionID"})
        EXPECT_TRUE(rec[Value(k)].isString()) << k;
      Value cost = rec["cost"], needs = rec["unlockedWithAchievements"];
      bool start = rec["unlockedAtStartup"].truthy();
      // Exactly one way to own an item: from the start, for diamonds or by achievements. A record
      // with both a cost and an achievement list would sum to 2 and fail.
      EXPECT_EQ(int(start) + int(!cost.isNil()) + int(!needs.isNil()), 1);
      if (start) ++atStart;
      if (!cost.isNil()) {
        EXPECT_TRUE(cost.asNumber() >= 1 && cost.asNumber() <= 20);
      }
      if (!needs.isNil()) {
        ASSERT_TRUE(needs.isTable());
        EXPECT_GE(needs.asTable()->length(), 1u);  // an empty list would own the item
        for (size_t k = 1; k <= needs.asTable()->length(); ++k)
          EXPECT_TRUE(first(invoke(manager, "getAchievement", needs[Value(double(k))])).isTable());
      }
    }
    EXPECT_GE(atStart, 1) << i;  // every slot can be dressed on a new profile
  }
  EXPECT_TRUE(names.count("Model01"));
  EXPECT_TRUE(rt().assertions.empty());
}

TEST_F(Dressup, OwnershipAtStartByDiamondsAndByAchievements) {
  struct Case {
    const char* name;
    bool bought;  // in unlockedDollItems
    std::vector<const char*> achieved;
    bool owned;
  };
  // Dress01 at start, Dress03 for diamonds, Dress08 for ACHIEVEMENT_5 and ACHIEVEMENT_10.
  const Case cases[] = {{"Dress01", false, {}, true},
                        {"Dress03", false, {}, false},
                        {"Dress03", true, {}, true},
                        {"Dress08", false, {"ACHIEVEMENT_5"}, false},
                        {"Dress08", false, {"ACHIEVEMENT_5", "ACHIEVEMENT_10"}, true},
                        {"Dress08", true, {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.bought ? " bought" : ""));
    freshStart();
    if (c.bought) player()["unlockedDollItems"].asTable()->set(Value(c.name), true);
    for (const char* id : c.achieved) achieve(id);
    Value d = dressup();
    Value t = tile(d, 1, c.name);
    ASSERT_TRUE(t.isTable());
    EXPECT_EQ(t["unlocked"].truthy(), c.owned);
    // Frames 0 and 1 are the locked looks, with enough and with too few diamonds; 2 is owned and 3
    // is worn, so 2 and up means owned.
    EXPECT_EQ(t["background"]["frame"].asNumber() >= 2, c.owned);
    // Of the dresses tried here only the priced one carries the overlay while locked; Dress08,
    // locked by achievements, shows none.
    EXPECT_EQ(t["overlay"]["visible"].truthy(), !c.owned && std::string(c.name) == "Dress03");
    // A bought item is owned before any achievement is asked about.
    bool dress08Owned = std::string(c.name) == "Dress08" && c.owned;
    // Opening the dialog checks the other dresses too, so the line about Dress08 is also printed
    // in the Dress01 and Dress03 cases. It appears even when ACHIEVEMENT_5 is missing as well.
    EXPECT_EQ(printed("item Dress08 missing achievement ACHIEVEMENT_10"), !dress08Owned);
  }
}

TEST_F(Dressup, RecordRulesAndTheirAssertions) {
  Value d = dressup();
  // The tile only lends its method; the record judged is the one passed in, not that of Dress01.
  Value t = tile(d, 1, "Dress01");
  struct Case {
    Value record;
    bool unlocked;
    const char* assertion;  // "" none
    const char* print;      // "" none
  };
  // x1: an empty list has nothing missing, so the item is owned. x2: a price without a purchase
  // locks. x3: an unknown achievement counts as missing and is both asserted and printed. x4:
  // price and list together raise the assertion, yet the empty list still makes the item owned.
  // x5: the startup flag does not outweigh a missing achievement.
  const Case cases[] = {
      {decl({{"name", "x1"}, {"unlockedWithAchievements", children({})}}), true, "", ""},
      {decl({{"name", "x2"}, {"cost", 3}}), false, "", ""},
      {decl({{"name", "x3"}, {"unlockedWithAchievements", children({"NOPE"})}}), false,
       "Unknown achievement NOPE for doll item x3", "item x3 missing achievement NOPE"},
      {decl({{"name", "x4"}, {"cost", 2}, {"unlockedWithAchievements", children({})}}), true,
       "dressup item x4 has both 'cost' and 'unlockedWithAchievements' fields; it should have "
       "one or the other",
       ""},
      {decl({{"name", "x5"},
             {"unlockedAtStartup", true},
             {"unlockedWithAchievements", children({"ACHIEVEMENT_1"})}}),
       false, "", "item x5 missing achievement ACHIEVEMENT_1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(toText(c.record["name"]));
    rt().assertions.clear();
    rt().prints.clear();
    EXPECT_EQ(first(invoke(t, "isItemUnlocked", c.record)).truthy(), c.unlocked);
    // The manager gives no record for an unknown id and leaves its report to the dialog.
    EXPECT_EQ(rt().assertions.size(), *c.assertion ? 1u : 0u);
    if (*c.assertion) {
      EXPECT_EQ(assertionsWith(c.assertion), 1u);
    }
    if (*c.print) {
      EXPECT_TRUE(printed(c.print));
    }
  }
}

TEST_F(Dressup, TilesStackInTwoColumnsAndTabsCountOwnedItems) {
  Value d = dressup();
  Value cat = first(invoke(d, "getCategory", 1));
  // Dresses: 1 and 2 owned (no price field), 3 on locked ones.
  Value t1 = tile(d, 1, "Dress01"), t2 = tile(d, 1, "Dress02"), t3 = tile(d, 1, "Dress03");
  // The card height is 520. The first row lies at 10 + 260 + 30 = 300, the second at 300 + 520 +
  // 30 = 850, and Dress05, below a locked tile with its extra 80, at 850 + 520 + 30 + 80 = 1480.
  double card = 420 + 100;
  EXPECT_EQ(t1["x"].asNumber(), 280);
  EXPECT_EQ(t2["x"].asNumber(), 810);
  EXPECT_EQ(t1["y"].asNumber(), 10 + card / 2 + 30);
  EXPECT_EQ(t3["x"].asNumber(), 280);
  EXPECT_EQ(t3["y"].asNumber(), t1["y"].asNumber() + card + 30);  // under an owned tile
  Value t5 = tile(d, 1, "Dress05");
  EXPECT_EQ(t5["y"].asNumber(), t3["y"].asNumber() + card + 30 + 80);  // under a locked one
  EXPECT_EQ(cat["totalItems"].asNumber(), 8);
  EXPECT_EQ(cat["ownedItems"].asNumber(), 2);
  EXPECT_EQ(child(first(invoke(d, "getTab", 1)), "progress")["text"].str(), "2/8");
  EXPECT_EQ(d["items"]["scrollAreaHeight"].asNumber(),
            std::max(cat["totalHeight"].asNumber() + 100, 1236.0) - 60);
  // A body tile shows its banner with its title.
  Value body = tile(d, 6, "Model02");
  EXPECT_TRUE(body["banner"]["visible"].truthy());
  EXPECT_EQ(body["bannerText"]["textId"].str(), "DOLL_MODEL02_TITLE");
  // Tab selection: the same tab again changes nothing, not even the scroll.
  d["items"]["scrollArea"].asTable()->set(Value("y"), -300);
  invoke(d, "selectTab", 1);
  EXPECT_EQ(d["items"]["scrollArea"]["y"].asNumber(), -300);
  invoke(d, "selectTab", 2);
  EXPECT_EQ(d["items"]["scrollArea"]["y"].asNumber(), 0);
  EXPECT_FALSE(cat["visible"].truthy());
  EXPECT_EQ(child(first(invoke(d, "getTab", 1)), "tab_bg")["frame"].asNumber(), 1);
  EXPECT_EQ(child(first(invoke(d, "getTab", 2)), "tab_bg")["frame"].asNumber(), 0);
}

TEST_F(Dressup, ADragScrollsTheItemsUpAndDownWithinTheirHeight) {
  Value d = dressup();
  GameNode* panel = asNode(d["items"]);
  double x = 300, y = 600;
  // Turns the point inside the panel into screen coordinates in place, since queued input is given
  // in those.
  panel->toGlobal(x, y);
  auto drag = [&](double by) {
    double t = mainLoop().now() + 1;
    mainLoop().queueMouseDown(t, x, y);
    mainLoop().queueInput({t + 1, InputEvent::Kind::Move, x, y + by, ""});
    mainLoop().queueInput({t + 2, InputEvent::Kind::Release, x, y + by, ""});
    run(48);
  };
  // The pointer moves in screen units but the scroll is kept in the panel's own, so 400 * s on the
  // screen scrolls by 400.
  double s = asNode(d["collection"])->scaleX;
  drag(-400 * s);
  EXPECT_NEAR(d["items"]["scrollArea"]["y"].asNumber(), -400, 1e-6);
  EXPECT_EQ(d["items"]["scrollArea"]["x"].asNumber(), 0);
  drag(-10000);  // no further than the last row
  EXPECT_NEAR(d["items"]["scrollArea"]["y"].asNumber(),
              1236 - d["items"]["scrollAreaHeight"].asNumber(), 1e-6);
  EXPECT_FALSE(scenes().hasDialog("dressupPopup"));  // a drag is no click
  drag(10000);
  EXPECT_EQ(d["items"]["scrollArea"]["y"].asNumber(), 0);
}

TEST_F(Dressup, AnUnsetListShowsAnEmptyTab) {
  // The list is unset before the dialog opens; the tab then counts 0 of 0 and the scroll height
  // takes its lowest value, 1236 - 60 = 1176.
  setGlobal("dollTops", Value());
  Value d = dressup();
  EXPECT_EQ(child(first(invoke(d, "getTab", 2)), "progress")["text"].str(), "0/0");
  invoke(d, "selectTab", 2);
  EXPECT_EQ(d["items"]["scrollAreaHeight"].asNumber(), 1236 - 60);
}

TEST_F(Dressup, CostLookFollowsTheDiamondsOnTheNextFrame) {
  setDiamonds(2);  // Dress03 costs 3
  Value d = dressup();
  Value t = tile(d, 1, "Dress03");
  EXPECT_EQ(t["background"]["frame"].asNumber(), 1);
  EXPECT_EQ(t["priceIcon"]["frame"].asNumber(), 1);
  EXPECT_EQ(t["priceText"]["color0"].asNumber(), 0xF73939);
  EXPECT_EQ(t["priceText"]["color1"].asNumber(), 0x630036);
  // Writes the player's table directly and calls nothing on the dialog, so the new look can only
  // come from its own update in the next frame. 3 diamonds for a price of 3 are already enough.
  setDiamonds(3);
  run(16);
  EXPECT_EQ(d["diamondCounter"]["text"].str(), "3");
  EXPECT_EQ(t["background"]["frame"].asNumber(), 0);
  EXPECT_EQ(t["priceIcon"]["frame"].asNumber(), 0);
  EXPECT_EQ(t["priceText"]["color0"].asNumber(), 0xFFFFFF);
  EXPECT_EQ(t["priceText"]["color1"].asNumber(), 0x1D1B76);
}

TEST_F(Dressup, PopupVariantsAndThePurchase) {
  struct Case {
    const char* item;
    double diamonds;
    bool buyShown, buyEnabled;
  };
  const Case cases[] = {
      {"Dress03", 3, true, true}, {"Dress03", 2, true, false}, {"Dress08", 100, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + numberText(c.diamonds));
    // The first case leaves Dress03 bought on disk; without an emptied folder the second would
    // start with it owned.
    freshStart();
    setDiamonds(c.diamonds);
    Value d = dressup();
    click(tile(d, 1, c.item));
    Value popup = dialog("dressupPopup");
    ASSERT_TRUE(popup.isTable());
    Value buy = popup["buyButton"];
    EXPECT_EQ(buy["visible"].truthy(), c.buyShown);
    if (!c.buyShown) {
      EXPECT_EQ(popup["closeButton"]["x"].asNumber(), 0);
      continue;
    }
    EXPECT_EQ(buy["enabled"].truthy(), c.buyEnabled);
    EXPECT_EQ(popup["buyLabel"]["text"].str(), "3");
    if (!c.buyEnabled) {
      EXPECT_EQ(popup["moneyIcon"]["image"].str(), "images/gui/common_components/diamond_red");
      EXPECT_EQ(child(buy, "buy_button_image")["frame"].asNumber(), 1);
      EXPECT_EQ(popup["buyLabel"]["color0"].asNumber(), 0xFD7170);
      click(buy);  // disabled: nothing
      EXPECT_EQ(player()["diamonds"].asNumber(), c.diamonds);
      // Too few diamonds at the moment of buying: no purchase, the popup closes.
      invoke(popup, "buyItem", tile(d, 1, c.item));
      EXPECT_EQ(player()["diamonds"].asNumber(), c.diamonds);
      EXPECT_TRUE(player()["unlockedDollItems"]["Dress03"].isNil());
      continue;
    }
    // From here on only the first case is left: 3 - 3 = 0 diamonds, and the tab count goes from
    // the two dresses owned at the start to 3/8.
    click(buy);
    Value t = tile(d, 1, "Dress03");
    EXPECT_EQ(player()["diamonds"].asNumber(), 0);
    EXPECT_EQ(player()["unlockedDollItems"]["Dress03"], Value(true));
    EXPECT_TRUE(t["unlocked"].truthy());
    EXPECT_EQ(t["background"]["frame"].asNumber(), 2);
    EXPECT_FALSE(t["overlay"]["visible"].truthy());
    EXPECT_EQ(child(first(invoke(d, "getTab", 1)), "progress")["text"].str(), "3/8");
    EXPECT_EQ(lastEvent("metagame_purchase"), "&item_name=Dress03&diamonds_left=0");
    EXPECT_TRUE(worn("dress").isNil() || worn("dress") != Value("Dress03"));  // not put on
    // Saved at once: a restart finds it bought.
    quietGame();
    EXPECT_EQ(player()["unlockedDollItems"]["Dress03"], Value(true));
    EXPECT_EQ(player()["diamonds"].asNumber(), 0);
  }
}

TEST_F(Dressup, EquippingPerSlot) {
  player()["unlockedDollItems"].asTable()->set(Value("Model02"), true);
  Value d = dressup();
  Value doll = d["doll"];
  // Asks the doll, while worn() reads the player's outfit table, so both sides of a change can be
  // checked.
  auto inSlot = [&](const char* slot) {
    return toText(first(invoke(doll, "itemInSlot", Value(slot))));
  };
  EXPECT_EQ(inSlot("body"), "Model01");
  click(tile(d, 1, "Dress01"));
  EXPECT_EQ(worn("dress"), Value("Dress01"));
  EXPECT_EQ(lastEvent("clothes_tried"), "&item=Dress01");
  EXPECT_EQ(d["activeItem"], tile(d, 1, "Dress01"));
  EXPECT_EQ(tile(d, 1, "Dress01")["background"]["frame"].asNumber(), 3);
  // A top drops the dress (the doll's rule), read back slot by slot.
  click(child(d, "tab2"));
  click(tile(d, 2, "Top01"));
  EXPECT_EQ(worn("top"), Value("Top01"));
  EXPECT_TRUE(worn("dress").isNil());
  EXPECT_EQ(tile(d, 1, "Dress01")["background"]["frame"].asNumber(), 2);
  // Clicking the worn top takes it off.
  click(tile(d, 2, "Top01"));
  EXPECT_TRUE(worn("top").isNil());
  EXPECT_TRUE(d["activeItem"].isNil());
  EXPECT_EQ(tile(d, 2, "Top01")["background"]["frame"].asNumber(), 2);
  // The worn body stays on; another body replaces it.
  click(child(d, "tab6"));
  // Taken after the tab click, so that only the click on the worn body is measured: it must log no
  // event.
  size_t tried = callCount("trackEvent");
  click(tile(d, 6, "Model01"));
  EXPECT_EQ(inSlot("body"), "Model01");
  EXPECT_EQ(callCount("trackEvent"), tried);
  click(tile(d, 6, "Model02"));
  EXPECT_EQ(worn("body"), Value("Model02"));
  EXPECT_EQ(lastEvent("clothes_tried"), "&item=Model02");
  EXPECT_EQ(toText(first(invoke(d, "createOutfitTrackingString"))),
            "&body=Model02&accessory=&shoes=&dress=&top=&bottom=");
  // Reopened after a restart: the outfit is worn again.
  quietGame();
  Value again = dressup();
  EXPECT_EQ(toText(first(invoke(again["doll"], "itemInSlot", "body"))), "Model02");
  EXPECT_EQ(toText(first(invoke(again["doll"], "itemInSlot", "top"))), "");
  EXPECT_TRUE(worn("top").isNil());
}

TEST_F(Dressup, PictureStageButtonsByBuild) {
  struct Case {
    bool usingFacebook;
    Value doFacebook;
    bool windows, vanilla, arcade;
    bool share, facebook, save;  // shown
    bool facebookMade;
    Value doFacebookAfter;
  };
  const Value t(true), f(false), unset;
  // The Facebook button is made if the build uses Facebook, but shown only if doFacebook is also
  // true. Windows adds the save button. Vanilla hides share and Facebook and turns doFacebook to
  // false, though the Facebook button is still made; Arcade cancels the effect of vanilla, as the
  // last row shows against the fifth.
  const Case cases[] = {
      {true, t, false, false, false, true, true, false, true, t},
      {true, unset, false, false, false, true, false, false, true, unset},
      {false, t, true, false, false, true, false, true, false, t},
      {false, t, false, false, false, true, false, false, false, t},
      {true, t, false, true, false, false, false, false, true, f},
      {false, t, true, true, false, false, false, true, false, f},
      {true, t, false, true, true, true, true, false, true, t},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    quietGame();
    scenes().switchTo("map");
    // The flags are set after the boot and before the stage is created, since the buttons are
    // checked right after its creation.
    social().usingFacebook = c.usingFacebook;
    setGlobal("doFacebook", c.doFacebook);
    setGlobal("Windows", Value(c.windows));
    setGlobal("isVanilla", Value(c.vanilla));
    setGlobal("isAppleArcade", Value(c.arcade));
    Value stage = first(invoke(global("scene"), "createDialog", "shareDress"));
    ASSERT_TRUE(stage.isTable());
    EXPECT_TRUE(stage["buttonBack"]["visible"].truthy());
    EXPECT_EQ(stage["buttonShare"]["visible"].truthy(), c.share);
    EXPECT_EQ(stage["buttonFacebook"].isTable(), c.facebookMade);
    // When the button was not made this indexes nil, which reads as not visible.
    EXPECT_EQ(stage["buttonFacebook"]["visible"].truthy(), c.facebook);
    EXPECT_EQ(stage["buttonSave"]["visible"].truthy(), c.save);
    EXPECT_EQ(global("doFacebook"), c.doFacebookAfter);
  }
}

TEST_F(Dressup, PhotoAchievementCountsThreeNewItemsOnce) {
  Value manager = player()["achievementManager"];
  // The real method is kept and called with the same arguments, so steps are counted without
  // changing how progress works. Argument 0 is the manager and 1 the id.
  Value original = manager["addProgress"];
  int steps = 0;
  manager.asTable()->set(Value("addProgress"), fn([&](Args a) -> Values {
                           if (toText(arg(a, 1)) == "ACHIEVEMENT_17") ++steps;
                           return original.call(a);
                         }));
  scenes().switchTo("map");
  run(16);
  // The doll is made before the stage opens, and frames run between opening and closing since the
  // stage shows and stores its picture only on its first update.
  auto photograph = [](const Value& tile) {
    Value stage = first(invoke(global("scene"), "createDialog", "shareDress"));
    invoke(stage, "createDollForScreenShot", tile);
    invoke(global("scene"), "openDialog", stage);
    run(32);
    invoke(stage, "close");
    run(32);
  };
  auto item = [](const char* name) { return Value(record({{"name", name}})); };
  photograph(Value());  // no current tile: nothing
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(player()["achievement17"].asTable()->count(), 0u);
  // Five different names among six pictures: the second Dress01 adds no record. Only three steps
  // are made, so some new items are recorded without progress.
  for (const char* name : {"Dress01", "Top01", "Dress01", "Shoes01", "Model01", "Bottom01"})
    photograph(item(name));
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(player()["achievement17"].asTable()->count(), 5u);
  EXPECT_EQ(player()["achievement17"]["Model01"], Value(true));
}

TEST_F(Dressup, PictureIsTakenShownAndStoredOnTheFirstUpdate) {
  for (bool kindle : {false, true}) {
    SCOPED_TRACE(kindle ? "kindle" : "desktop");
    quietGame();
    setGlobal("isKindleStore", Value(kindle));
    scenes().switchTo("map");
    run(16);
    Value stage = first(invoke(global("scene"), "createDialog", "shareDress"));
    invoke(stage, "createDollForScreenShot", Value());
    invoke(global("scene"), "openDialog", stage);
    // No frame has been run since the opening, so the request belongs to the opening itself, and
    // showing and storing wait for the first update. A Kindle build requests nothing, yet both
    // later calls are still made.
    EXPECT_EQ(callCount("requestScreenshot"), kindle ? 0u : 1u);
    EXPECT_EQ(callCount("showScreenshot"), 0u);
    run(16);
    EXPECT_EQ(callCount("showScreenshot"), 1u);
    EXPECT_EQ(callCount("saveScreenshot"), 1u);
    EXPECT_FALSE(stage["imgToShare"]["visible"].truthy());
    EXPECT_EQ(stage["imgToShare"]["hasPicture"].truthy(), !kindle);
    run(400);
    EXPECT_TRUE(stage["spotLight"]["visible"].truthy());
    EXPECT_DOUBLE_EQ(stage["spotLight"]["alpha"].asNumber(), 0.5);
  }
}

TEST_F(Dressup, SharingGoesNowhereAndFacebookAsksForALogin) {
  struct Case {
    bool connected, internet;
    size_t notices, logins;
  };
  // No login and no internet brings up the notice, no login with internet starts a login, and a
  // connected player gets neither.
  const Case cases[] = {{false, false, 1, 0}, {false, true, 0, 1}, {true, true, 0, 0}};
  for (const Case& c : cases) {
    quietGame();
    social().usingFacebook = true;
    social().connected = c.connected;
    social().internet = c.internet;
    setGlobal("doFacebook", Value(true));
    scenes().switchTo("map");
    run(16);
    Value stage = first(invoke(global("scene"), "createDialog", "shareDress"));
    // The stage is created without the dress-up dialog, so the text for the event is given by
    // hand; the click passes it on unchanged.
    stage.asTable()->set(Value("outfitTrackingString"), Value("&body=Model01"));
    invoke(global("scene"), "openDialog", stage);
    run(16);
    click(stage["buttonFacebook"]);
    EXPECT_EQ(lastEvent("facebook_share"), "&body=Model01");
    EXPECT_EQ(scenes().findDialog("yes_no") != nullptr, c.notices > 0);
    EXPECT_EQ(callCount("facebookLogin"), c.logins);
    EXPECT_EQ(callCount("shareImageOnFacebook"), 1u);
    // Called after the count above, which this extra call might raise; the answer is the same even
    // when connected is true.
    EXPECT_EQ(first(global("QF.shareImageOnFacebook")()), Value("not connected"));
  }
}

TEST_F(Dressup, AudienceFollowsTheScreenThroughResizes) {
  scenes().switchTo("map");
  run(16);
  Value stage = open("shareDress");
  for (auto [w, h] : {std::pair{2048.0, 1536.0}, {2962.0, 1366.0}, {2304.0, 1536.0}}) {
    resizeScreen(w, h);
    // The ratio becomes a fraction of the way between the screen's limits: y is 1636 at the lowest
    // ratio, 1716 half way and 1796 at the highest. It is read with no frame run by the test after
    // the resize.
    double r = w / h, lo = screen().minAspectRatio, hi = screen().maxAspectRatio;
    EXPECT_DOUBLE_EQ(stage["backgroundAudience"]["y"].asNumber(),
                     1536 + 100 + 160 * (r - lo) / (hi - lo));
  }
}

}  // namespace
}  // namespace lo
