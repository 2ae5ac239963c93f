// The vending machine: icon bands, the bouncing pointer and its choice, the time-out, and the
// second work handed to the chosen product source.
#include <string>
#include <vector>

#include "platform/core/audio.h"
#include "platform/core/main_loop.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Builds a level with a vending machine and three product sources, then drives it with script
// calls and simulated time. A click starts the machine's own work, after which the chooser opens
// and its pointer spins; a second click stops the pointer on a product and queues another work,
// whose start that product may refuse. machine() builds the level that source() searches, so it
// has to be called first. The tests write pointerPosition and direction themselves to fix the
// choice, and learn which product was worked on from callbacks set on the sources.
class Vending : public LevelTest {
 protected:
  Value machine(std::initializer_list<std::pair<Value, Value>> extra = {}) {
    Ref<Table> m = record({{"class", "VendingMachine"},
                           {"name", "vend"},
                           {"ingredientButtons", Value(list({"a", "b", "c"}))},
                           {"pointerTime", 10},
                           {"closeSound", "close"},
                           {"giveSound", "give"}});
    // These come after the defaults, so an extra field with the same key replaces the default
    // instead of adding to it.
    for (const auto& [k, v] : extra) m->rawset(k, v);
    std::vector<Value> objects{Value(m)};
    for (const char* n : {"a", "b", "c"})
      objects.push_back(
          obj({{"class", "Object"}, {"name", n}, {"image", std::string("img_") + n}}));
    playObjects(objects);
    return first(invoke(global("level"), "getObject", "vend"));
  }
  static Value source(const char* n) { return first(invoke(global("level"), "getObject", n)); }
};

TEST_F(Vending, BandsIconsAndThePointersChoice) {
  Value vend = machine();
  EXPECT_EQ(vend["productCount"].asNumber(), 3);
  Value icons = vend["productIcons"];
  for (int i = 1; i <= 3; ++i) {
    // The bar is 200 units long and each icon sits in the middle of its band: for i = 1, 2, 3 that
    // is 33.3, 100 and 166.7.
    EXPECT_NEAR(icons[i]["y"].asNumber(), (2 * i - 1) * 100.0 / 3, 1e-9);
    EXPECT_EQ(icons[i]["x"].asNumber(), 80);
  }
  EXPECT_EQ(icons[2]["image"], Value("img_b"));
  EXPECT_FALSE(source("a")["visible"].truthy());
  struct Case {
    double position, expected;
  };
  // A band is 200 / 3 = 66.7 units, so the choice changes between 66 and 67 and again between 133
  // and 134. Positions beyond either end, such as 205 and -3, still give the nearest product.
  for (const Case& c : {Case{0, 1}, Case{66, 1}, Case{67, 2}, Case{133, 2}, Case{134, 3},
                        Case{200, 3}, Case{205, 3}, Case{-3, 1}}) {
    vend.asTable()->set(Value("pointerPosition"), c.position);
    invoke(vend, "updateCurrentChoice");
    EXPECT_EQ(vend["currentChoice"].asNumber(), c.expected) << c.position;
  }
}

TEST_F(Vending, StartingUpAtZeroBouncesAtOnceAndMaxLoopsClosesAtTheThirdBounce) {
  Value vend = machine({{"startUp", true}, {"maxLoops", 2}});
  invoke(vend, "showChooser");
  mainLoop().runFor(250);
  ASSERT_TRUE(vend["spinning"].truthy());
  EXPECT_EQ(vend["totalLoops"].asNumber(), 1) << "the first tick goes up past 0";
  EXPECT_EQ(vend["direction"].asNumber(), 1);
  mainLoop().runFor(3000);  // 200 units take 2 s at 10 units per 100 ms
  EXPECT_EQ(vend["totalLoops"].asNumber(), 2);
  EXPECT_TRUE(vend["spinning"].truthy());
  // The second bounce comes about 2 s after the first and the third about 4 s after it, so the
  // checks at 3250 ms and 5250 ms fall on either side of the third.
  mainLoop().runFor(2000);
  EXPECT_FALSE(vend["spinning"].truthy());
  EXPECT_EQ(vend["totalLoops"].asNumber(), 3);
  EXPECT_EQ(audio().samples.back(), "close");
}

TEST_F(Vending, ABarClickChoosesAndTheNextWorkIsTheProducts) {
  Value vend = machine();
  std::vector<std::string> calls;
  bool accept = false;
  for (const char* n : {"a", "b", "c"}) {
    std::string name = n;
    // name is copied because it ends with this pass of the loop, while calls and accept are held
    // by reference: setting accept later changes the answer of callbacks already in place.
    source(n).asTable()->set(Value("onWorkStart"), fn([&, name](Args) -> Values {
                               calls.push_back("start " + name);
                               return {accept};
                             }));
    source(n).asTable()->set(Value("onWorkFinish"), fn([&, name](Args) -> Values {
                               calls.push_back("finish " + name);
                               return {};
                             }));
  }
  invoke(vend, "onClick");
  mainLoop().runFor(3000);  // the machine's own work, then the chooser opens
  ASSERT_TRUE(vend["spinning"].truthy());
  vend.asTable()->set(Value("pointerPosition"), 100);
  // Direction 0 holds the pointer at 100, the middle of b's band, so the choice does not depend on
  // how long the loop runs before the click.
  vend.asTable()->set(Value("direction"), 0);
  mainLoop().runFor(20);
  Value back = vend["chooserBack"];
  invoke(back, "onClick");
  EXPECT_FALSE(vend["spinning"].truthy());
  EXPECT_TRUE(vend["choosing"].truthy());
  mainLoop().runFor(3000);
  EXPECT_EQ(calls, (std::vector<std::string>{"start b"})) << "refused: the chooser stays";
  EXPECT_TRUE(vend["choosing"].truthy());
  accept = true;
  // The refusal kept b chosen, so this click needs no new spin. calls is not cleared, which is why
  // the list below still begins with the refused start.
  invoke(vend, "onClick");
  mainLoop().runFor(3000);
  EXPECT_EQ(calls, (std::vector<std::string>{"start b", "start b", "finish b"}));
  EXPECT_FALSE(vend["choosing"].truthy());
  EXPECT_EQ(audio().samples.back(), "give");
}

// Clicks while the chooser opens: the second work at the machine started before a product was
// chosen, so its end gives nothing and leaves the chooser on the choice; the work queued by the
// stopping click is the product's, and gives it once.
TEST_F(Vending, AMachineWorkEndingOverAChoiceGivesNothingAndKeepsIt) {
  Value vend = machine();
  std::vector<std::string> calls;
  for (const char* n : {"a", "b", "c"}) {
    std::string name = n;
    source(n).asTable()->set(Value("onWorkStart"), fn([&, name](Args) -> Values {
                               calls.push_back("start " + name);
                               return {true};
                             }));
    source(n).asTable()->set(Value("onWorkFinish"), fn([&, name](Args) -> Values {
                               calls.push_back("finish " + name);
                               return {};
                             }));
  }
  invoke(vend, "onClick");
  // Stops at the first step that shows the chooser, after at most 300 * 16 = 4800 ms. The next
  // click has to land before the pointer spins, or it would choose a product.
  for (int i = 0; i < 300 && !vend["chooser"]["visible"].truthy(); ++i) mainLoop().runFor(16);
  ASSERT_FALSE(vend["spinning"].truthy()) << "still opening";
  invoke(vend, "onClick");  // a work of the machine: no product is chosen yet
  mainLoop().runFor(250);
  ASSERT_TRUE(vend["spinning"].truthy());
  vend.asTable()->set(Value("pointerPosition"), 100);
  vend.asTable()->set(Value("direction"), 0);
  mainLoop().runFor(20);
  invoke(vend, "onClick");
  ASSERT_TRUE(vend["choosing"].truthy());
  mainLoop().runFor(3000);
  EXPECT_EQ(calls, (std::vector<std::string>{"start b", "finish b"}));
  EXPECT_FALSE(vend["choosing"].truthy());
  // The streamed message is evaluated only if the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

}  // namespace
}  // namespace lo::test
