// The choosers of product sources, played through the one input path: the browser's row and
// arrows, the group's balloon, and the spinner's dial.
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

using Fields = std::initializer_list<std::pair<const char*, Value>>;

// Builds levels out of declaration tables and drives them with clicks. A test calls play() first,
// since get(), node() and click() work on objects of the level that it stores.
class Choosers : public LevelTest {
 protected:
  // The extra fields are written last, so they replace a default of the same name. The x given
  // serves both the object and its workPos.
  static Value object(const char* cls, const char* name, double x, Fields extra) {
    Ref<Table> d = record({{"class", cls},
                           {"name", name},
                           {"x", x},
                           {"y", 900},
                           {"width", 100},
                           {"height", 100},
                           {"workPos", obj({{"x", x}, {"y", 1000}})}});
    for (const auto& [k, v] : extra) d->rawset(Value(k), v);
    return Value(d);
  }
  static Value source(const char* name, double x, const char* id) {
    return object("IngredientButton", name, x,
                  {{"ingredientName", id}, {"clickable", true}, {"workDuration", 200}});
  }
  // Pushes the names in order, so the table keeps the sequence that the choosers lay out or
  // number.
  static Value names(std::initializer_list<const char*> items) {
    auto t = Table::make();
    for (const char* n : items) t->push(Value(n));
    return Value(t);
  }

  void play(std::vector<Value> objects) { level = playObjects(objects); }

  Value get(const char* name) { return first(invoke(Value(level), "getSpriteExt", name)); }
  // Dereferences without a check, so the name must belong to an object of the level.
  GameNode& node(const char* name) { return *asNode(get(name)); }

  // Converts the target's position to global coordinates, queues the click 16 ms ahead and runs 32
  // ms. The click has thus been handled on return, with about 16 ms gone by since it.
  void click(const Value& target) {
    double x = 0, y = 0;
    asNode(target)->toGlobal(x, y);
    mainLoop().queueClick(mainLoop().now() + 16, x, y);
    mainLoop().runFor(32);
  }

  Ref<Level> level;
};

// --- browser ---

TEST_F(Choosers, TheBrowserLaysOutItsRowAndBrowsesToBothEnds) {
  struct Slot {
    double x;
    bool clickable;
  };
  // The slots are the expected results in the order of the sources: slot i belongs to source i.
  struct Case {
    std::vector<const char*> sources;
    std::vector<Slot> slots;
    bool leftArrow, rightArrow;
  };
  // Left store 100, right store 900, offsets 5 and -5: the middle one halfway between the slots
  // beside it, the others squeezed at their slots.
  const Case cases[] = {
      {{"s1"}, {{500, true}}, false, false},
      {{"s1", "s2", "s3", "s4", "s5"},
       {{100, false}, {495, true}, {890, false}, {895, false}, {900, false}},
       true,
       true},
  };
  for (const Case& c : cases) {
    // Sets the fixture up again for each case, so the second level does not start from the state
    // the first one left.
    SetUp();
    std::vector<Value> objects{object("Sprite", "left", 50, {}),
                               object("Sprite", "right", 950, {})};
    auto ids = Table::make();
    for (size_t i = 0; i < c.sources.size(); ++i) {
      objects.push_back(source(c.sources[i], 200 + 100 * double(i), "#s1"));
      ids->push(Value(c.sources[i]));
    }
    objects.push_back(object("IngredientButtonBrowser", "browser", 0,
                             {{"browseButtonLeft", "left"},
                              {"browseButtonRight", "right"},
                              {"ingredientButtonIds", Value(ids)},
                              {"storeLocationLeft", obj({{"x", 100}, {"y", 500}})},
                              {"storeLocationRight", obj({{"x", 900}, {"y", 500}})}}));
    play(objects);
    // With five sources the browser starts on the second. The first is stacked at 100 and the
    // other three at 890, 895 and 900, so the middle one stands at (100 + 890) / 2 = 495. A lone
    // source has only the store points beside it: (100 + 900) / 2 = 500.
    for (size_t i = 0; i < c.slots.size(); ++i) {
      GameNode& s = node(c.sources[i]);
      EXPECT_EQ(s.x, c.slots[i].x) << c.sources.size() << " sources, " << i;
      EXPECT_EQ(s.clickable, c.slots[i].clickable) << i;
      EXPECT_EQ(s.scaleX, c.slots[i].clickable ? 1 : 0.2) << i;
      EXPECT_EQ(s["ingredientButtonBrowser"], get("browser"));
    }
    EXPECT_EQ(node("left").clickable, c.leftArrow);
    // Frame 0 is the arrow that can be used and frame 1 the one that cannot, as with a single
    // source, where there is nothing to browse to.
    EXPECT_EQ(node("left").frame, c.leftArrow ? 0 : 1);
    EXPECT_EQ(node("right").clickable, c.rightArrow);
  }
  // Two browses right through the arrow: the 4th in the middle, the 3rd joins the left stack.
  click(get("right"));
  // Gives the first browse time to finish before the next click; the middle goes from 2 to 3 and
  // then to 4.
  mainLoop().runFor(600);
  click(get("right"));
  mainLoop().runFor(600);
  EXPECT_EQ(get("browser")["middleId"], Value(4));
  // The left stack now runs 100, 105, 110 and only the fifth source is left at 900, so the middle
  // is (110 + 900) / 2 = 505.
  EXPECT_EQ(node("s4").x, (110 + 900) / 2.0);
  EXPECT_TRUE(node("s4").clickable);
  EXPECT_EQ(node("s3").x, 110);
  EXPECT_EQ(node("s3").scaleX, 0.2);
  EXPECT_FALSE(node("s3").clickable);
  // Both arrows stay usable, as there is still one source to the right and three to the left.
  EXPECT_TRUE(node("right").clickable);
  EXPECT_TRUE(node("left").clickable);
  EXPECT_EQ(node("s1").x, 100);  // the first stays at the left store point
}

// --- group ---

TEST_F(Choosers, TheGroupBalloonHoldsAGridSizedByItsSources) {
  // The name "missing" belongs to no object. It takes up no cell: "c" follows "b" directly and
  // begins the second row.
  play({source("a", 200, "#s1"), source("b", 300, "#s2"), source("c", 400, "#s3"),
        object("IngredientButtonGroup", "group", 1000,
               {{"ingredients", names({"a", "b", "missing", "c"})},
                {"balloonPosition", obj({{"x", 0}, {"y", -50}})}})});
  Value group = get("group");
  GameNode& balloon = *asNode(group["groupBalloon"]);
  EXPECT_EQ(balloon.image, "searchbin2");
  // The balloon adds 60 to the width of the content and 120 to its height: 250 + 60 = 310 and 250
  // + 120 = 370.
  EXPECT_EQ(balloon.width, 310);  // content 250 by 250
  EXPECT_EQ(balloon.height, 370);
  EXPECT_EQ(balloon.anchor, Value("bottom"));
  EXPECT_EQ(group["balloonRoot"]["floor"], Value(9999999999.0));
  EXPECT_EQ(asNode(group["balloonRoot"])->x, 1000);
  // The group's y of 900 plus the balloonPosition's -50.
  EXPECT_EQ(asNode(group["balloonRoot"])->y, 850);
  // Half the content width to the left, which centres the grid on the balloon root.
  EXPECT_EQ(asNode(group["ingredientsContainer"])->x, -125);
  EXPECT_EQ(asNode(group["ingredientsContainer"])->y, -340);
  const std::tuple<const char*, double, double> cells[] = {
      {"a", 57.5, 57.5}, {"b", 192.5, 57.5}, {"c", 57.5, 192.5}};
  // Cell centres are 135 apart and 57.5 from the edges, and 57.5 + 135 + 57.5 gives the content
  // size of 250. The sources also take over the group's workPos, replacing the one built from
  // their own x.
  for (const auto& [name, x, y] : cells) {
    GameNode& s = node(name);
    EXPECT_EQ(s.x, x) << name;
    EXPECT_EQ(s.y, y) << name;
    EXPECT_EQ(s["workPos"], group["workPos"]);
    EXPECT_FALSE(s.visible);  // closed at once
  }
  EXPECT_TRUE(asNode(group)->clickable);
  EXPECT_FALSE(balloon.visible);
}

// About 930 ms pass after the opening click, just under the limit of 1000, before the tray click
// sets the open time back to 0. Another 900 ms then leaves the group open, and 200 more takes it
// past the limit.
TEST_F(Choosers, TheGroupOpensOnAClickAndClosesByTimeByPickOrByAClickElsewhere) {
  play({source("a", 200, "#s1"),
        object("IngredientButtonGroup", "group", 1000,
               {{"ingredients", names({"a"})}, {"balloonMaxOpenTime", 1000}})});
  Value group = get("group");
  GameNode& balloon = *asNode(group["groupBalloon"]);
  click(group);
  mainLoop().runFor(400);
  EXPECT_TRUE(group["groupIsOpen"].truthy());
  EXPECT_EQ(balloon.scaleX, 1);
  EXPECT_EQ(node("a").scaleX, 1);
  // A click on the tray keeps it open and restarts its time.
  mainLoop().runFor(500);
  Value tray = first(invoke(Value(level), "getDefaultTray"));
  // Handed to the group directly with the tray as the clicked object, so no position on the screen
  // matters.
  invoke(group, "onClicked", tray, 0, 0);
  EXPECT_EQ(group["groupOpenTime"], Value(0));
  mainLoop().runFor(900);
  EXPECT_TRUE(group["groupIsOpen"].truthy());
  mainLoop().runFor(200);
  EXPECT_FALSE(group["groupIsOpen"].truthy());  // open time ran out
  // The balloon is still being hidden after groupIsOpen turns false, so its visibility is checked
  // later.
  mainLoop().runFor(500);
  EXPECT_FALSE(balloon.visible);
  // With balloonCloseOnPick the same click closes it; a click on the group itself closes it too.
  invoke(group, "openGroup", true);
  group.asTable()->set(Value("balloonCloseOnPick"), true);
  invoke(group, "onClicked", tray, 0, 0);
  // Checked without running a frame: the flag changes within the call itself.
  EXPECT_FALSE(group["groupIsOpen"].truthy());
  invoke(group, "openGroup", true);
  click(group);
  EXPECT_FALSE(group["groupIsOpen"].truthy());
}

// The group names the object it depends on, and the product to look for comes from that object:
// "needed" gives "#d1".
TEST_F(Choosers, AGroupWhoseProductIsNotOnTheTrayStaysClosedAndBlinksItsDependency) {
  play({source("a", 200, "#s1"), source("needed", 400, "#d1"),
        object("IngredientButtonGroup", "group", 1000,
               {{"ingredients", names({"a"})}, {"dependsOnIngredientButtonId", "needed"}})});
  Value group = get("group");
  EXPECT_EQ(group["dependsOnIngredientName"], Value("#d1"));
  get("needed").asTable()->rawset(Value("doAttentionBlink"), recorder("blink"));
  EXPECT_FALSE(first(invoke(group, "tryOpen")).truthy());
  EXPECT_EQ(calls, std::vector<std::string>{"blink"});
  Value hero = global("hero");
  // Puts the product on the heroine's tray directly, without a click or a walk.
  invoke(first(invoke(Value(level), "getTray", hero)), "commitProduct", hero, "#d1",
         pointValue(0, 0), Value());
  EXPECT_TRUE(first(invoke(group, "tryOpen")).truthy());
  // Still the one blink of the refused attempt; the successful one adds none.
  EXPECT_EQ(calls.size(), 1u);
}

// --- spinner ---

TEST_F(Choosers, TheSpinnerPicksTheSourceUnderItsPointer) {
  // Four products make sectors of 90 degrees, and the pointer needs about a second for each.
  // Stopping it after some 1.5 seconds leaves it near 135 degrees, the middle of the second
  // sector, so "p2" with "#s2" is collected.
  std::vector<Value> objects;
  const char* ids[] = {"#s1", "#s2", "#s3", "#s4"};
  for (int i = 0; i < 4; ++i)
    objects.push_back(source(("p" + std::to_string(i + 1)).c_str(), 200 + 100 * i, ids[i]));
  objects.push_back(object("IngredientButtonSpinner", "spinner", 1000,
                           {{"ingredientButtons", names({"p1", "p2", "p3", "p4"})},
                            {"productsLocation", obj({{"x", 1000}, {"y", 880}})}}));
  play(objects);
  Value spinner = get("spinner");
  GameNode& dial = *asNode(spinner["chooser"]);
  EXPECT_FALSE(dial.visible);
  EXPECT_EQ(spinner["productCount"], Value(4));
  GameNode& icon1 = *dial.findChild("icon1");
  // The middle of the first sector is 45 degrees at a radius of 75, which gives about 53 to the
  // right and, with y growing downwards, 53 up.
  EXPECT_NEAR(icon1.x, 75 * std::cos(-std::numbers::pi / 4), 1e-9);  // middle of the 1st sector
  EXPECT_NEAR(icon1.y, -75 * std::sin(std::numbers::pi / 4), 1e-9);
  EXPECT_FALSE(node("p1").visible);
  EXPECT_EQ(node("p1").x, 1000);
  // Works out at 22: the bottom edges are 900 + 50 for the spinner and 880 + 50 for the products,
  // and 2 is added to their difference.
  EXPECT_EQ(node("p1")["floor"], Value(0 + (950 - (880 + 50)) + 2));
  click(spinner);
  // click() already ran about 16 ms past the click, hence the subtraction.
  mainLoop().runFor(200 - 16);  // the dial has grown: the pointer turns from 0
  EXPECT_TRUE(spinner["choosing"].truthy());
  mainLoop().runFor(1500 - 16);
  EXPECT_NEAR(asNode(spinner["chooserPointer"])->rotation, 135, 2);
  click(spinner);
  EXPECT_FALSE(spinner["choosing"].truthy());
  // Time for the heroine to walk over and collect the choice.
  mainLoop().runFor(2000);
  EXPECT_EQ(tray, std::vector<std::string>{"lorisa + #s2"});
  EXPECT_FALSE(dial.visible);
}

TEST_F(Choosers, ASpinnerOfOneCircleHidesAfterATurnWithoutChoosing) {
  play({source("p1", 200, "#s1"), source("p2", 300, "#s2"),
        object("IngredientButtonSpinner", "spinner", 1000,
               {{"ingredientButtons", names({"p1", "p2"})}, {"oneCircle", true}})});
  Value spinner = get("spinner");
  click(spinner);
  // 200 ms for the dial to grow and 1900 of a turn that takes about 2000 with two products, so the
  // pointer is late in the second sector.
  mainLoop().runFor(200 + 1900);
  EXPECT_TRUE(spinner["choosing"].truthy());
  EXPECT_EQ(spinner["currentChoice"], Value(2));
  // Carries the pointer past the full turn, which ends the choice with nothing picked.
  mainLoop().runFor(200);
  EXPECT_FALSE(spinner["choosing"].truthy());
  mainLoop().runFor(300);
  EXPECT_FALSE(asNode(spinner["chooser"])->visible);
  EXPECT_TRUE(tray.empty());
}

}  // namespace
}  // namespace lo::test
