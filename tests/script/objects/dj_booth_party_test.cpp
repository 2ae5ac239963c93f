// The DJ booth in a playing shift with 16 ms frames: a request's three phases, the green band's
// edges, the song that switches the chances orders are drawn with, and the dancer it serves.
#include <string>
#include <vector>

#include "platform/core/call_log.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene.h"
#include "platform/level/level.h"
#include "platform/level/order_task.h"
#include "tests/script/level/level_test_support.h"

namespace lo::test {
namespace {

// Drives the DJ booth through whole frames of a real level: a click on a song source opens a
// request, time moves its dial, and a click on the disk or the cross fader ends it. The fixture
// builds the level with scripted random numbers and keeps the booth and its timer disk at hand.
// Dancers are plain tables whose operations write to a shared list of calls, so a test can compare
// exactly who was served and in which order. Songs are counted through the log of music
// cross-fades, and chances are read from the running level's product settings.
class DJBooth : public LevelTest {
 protected:
  // A booth with songs A and B (and a third whose source is missing), its DJ, and a dance floor
  // whose occupants a test sets; `songs` orders draw from both songs at equal chances.
  void start(std::vector<double> randoms = {1}, double duration = 60000) {
    // The script has to be in place before the level is built, because the booth draws at level
    // start. The default 1 picks the first song, which starts no music and leaves both chances at
    // 50.
    scriptRandom(randoms);
    globalTable("scenes").rawset(Value("game"), obj({{"class", "Scene"}}));
    scenes().switchTo("game");
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("autoStartShift"), true);
    desc->rawget(Value("values")).asTable()->rawset(Value("levelDuration"), duration);
    desc->rawset(Value("productGroups"), rec({{"songs", Value(list({"#songA", "#songB"}))}}));
    desc->rawset(Value("productSettings"),
                 rec({{"#songA", rec({{"chance", 50}})}, {"#songB", rec({{"chance", 50}})}}));
    auto source = [](const char* name, double x) {
      return obj({{"class", "IngredientButton"},
                  {"name", name},
                  {"ingredientName", "#" + std::string(name)},
                  {"defaultAnimation", name},
                  {"x", x},
                  {"y", 100},
                  {"width", 50},
                  {"height", 50}});
    };
    // The booth names three products, but sources exist for songA and songB alone, which is how
    // the case of a missing source comes into each test.
    desc->rawset(
        Value("objects"),
        Value(list({obj({{"class", "DJBoothParty"},
                         {"name", "booth"},
                         {"x", 500},
                         {"y", 300},
                         {"width", 100},
                         {"height", 100},
                         {"djActor", "dj"},
                         {"djSongs", Value(list({"music/a", "music/b", "music/c"}))},
                         {"partyMoodAnimations", Value(list({"partyA", "partyB", "partyC"}))},
                         {"djProducts", Value(list({"songA", "songB", "songC"}))},
                         {"peopleDancingQueue", "floor"},
                         {"crossFaderPosition", pointValue(500, 450)},
                         {"timerPosition", pointValue(650, 300)}}),
                    obj({{"class", "Character"}, {"name", "dj"}, {"x", 500}, {"y", 250}}),
                    obj({{"class", "Object"}, {"name", "floor"}, {"x", 800}, {"y", 600}}),
                    source("songA", 100), source("songB", 200)})));
    level = build(desc);
    booth = object("booth");
    disk = booth["timerDisk"];
  }
  static Value object(const char* name) {
    return first(invoke(global("level"), "getObject", name));
  }
  static void run(double ms) {
    // Time is rounded up to whole frames: run(1000) makes 63 ticks, or 1008 ms, and run(3000)
    // makes 188, or 3008 ms. Limits that are checked to the frame need multiples of 16.
    for (double t = 0; t < ms; t += 16) mainLoop().tick(16);
  }
  // A dancer on the floor that has ordered `product` (none: no order); what is done to it goes
  // to `calls` as "<name> <operation>".
  Value dancer(const std::string& name, const char* product = nullptr) {
    Value d = obj({{"name", name}});
    auto op = [&](const char* what, Value answer = Value()) {
      // The function outlives this call, so it copies the name, the operation and the answer. It
      // also holds the fixture's address, because the calls go to the member list. Argument 0 is
      // the dancer itself and is left out of the text, which gives lines such as "first
      // finishOrder true 1".
      d.asTable()->set(Value(what), fn([this, name, what, answer](Args a) -> Values {
                         std::string call = name + " " + what;
                         for (size_t i = 1; i < a.size(); ++i) call += " " + toText(a[i]);
                         calls.push_back(call);
                         return answer.isNil() ? Values{} : Values{answer};
                       }));
    };
    d.asTable()->set(Value("hasOrder"),
                     fn([product](Args) -> Values { return {product != nullptr}; }));
    d.asTable()->set(Value("getProductsFromACustomer"), fn([product](Args) -> Values {
                       return {product ? Value(list({product})) : Value(Table::make())};
                     }));
    d.asTable()->set(Value("toGlobal"), fn([](Args) -> Values { return {pointValue(800, 600)}; }));
    op("forceRevokeHint");
    op("finishOrder");
    op("onOrderDelivered");
    return d;
  }
  void dancers(std::initializer_list<Value> ds) {
    object("floor").asTable()->set(Value("occupants"), Value(list(ds)));
  }
  static Value chance(const char* product, const char* key = "chance") {
    return global("level.productSettings")[product][key];
  }
  bool green() const { return first(invoke(disk["timer"], "isGreen")).truthy(); }
  static size_t songsPlayed() { return callCount("scrossFadeToMusic"); }

  Ref<Level> level;
  Value booth, disk;
  std::vector<std::string> calls;
};

TEST_F(DJBooth, ARequestRunsThroughItsPhasesAndOnlyTheGreenDialPlays) {
  start();
  EXPECT_EQ(booth["products"].asTable()->length(), 2u);  // the missing songC is left out
  Value a = object("songA"), b = object("songB"), fader = booth["crossFader"];
  EXPECT_TRUE(a["clickable"].truthy());
  EXPECT_FALSE(disk["visible"].truthy());
  // The count is taken after the start, so the later checks measure just the songs this test
  // plays.
  size_t played = songsPlayed();
  invoke(a, "onClick");
  EXPECT_TRUE(booth["active"].truthy());
  EXPECT_TRUE(disk["visible"].truthy());
  EXPECT_TRUE(fader["visible"].truthy());
  EXPECT_FALSE(fader["enabled"].truthy());
  EXPECT_EQ(fader["image"], Value("songA_prepare"));
  run(1000);
  invoke(disk, "onClick");  // the wait phase: nothing
  EXPECT_TRUE(booth["active"].truthy());
  EXPECT_FALSE(booth["blinked"].truthy());
  EXPECT_FALSE(disk["timer"]["enabled"].truthy());
  // The request is now 3008 ms old, 1008 ms into the available phase that began at 2000 ms.
  run(2000);
  EXPECT_TRUE(booth["blinked"].truthy());
  EXPECT_TRUE(disk["timer"]["enabled"].truthy());
  EXPECT_TRUE(fader["enabled"].truthy());
  // A second song asked for meanwhile: the DJ shakes his head, the request stays.
  invoke(b, "onClick");
  run(32);
  EXPECT_EQ(first(invoke(object("dj"), "getAnimation")), Value("shakeno"));
  EXPECT_EQ(booth["currentProduct"], a);
  invoke(fader, "onClick");
  EXPECT_FALSE(booth["active"].truthy());
  EXPECT_FALSE(disk["visible"].truthy());
  EXPECT_FALSE(fader["visible"].truthy());
  ASSERT_EQ(songsPlayed(), played + 1);
  // This relies on the cross-fade being the last call logged, so nothing that logs may be put
  // between the click and this line.
  EXPECT_EQ(callLog().back().args[0], Value("music/a"));
  // A request left alone lapses after 7000 ms, unplayed; the next click starts a new one.
  invoke(b, "onClick");
  // 6992 ms is exactly 437 frames, the last frame before the limit; the next one brings the
  // request to 7008 ms.
  run(6992);
  EXPECT_TRUE(booth["active"].truthy());
  run(16);
  EXPECT_FALSE(booth["active"].truthy());
  EXPECT_FALSE(disk["visible"].truthy());
  EXPECT_EQ(songsPlayed(), played + 1);
  invoke(b, "onClick");
  EXPECT_TRUE(booth["active"].truthy());
  // The blink flag must be cleared by the new request, or the cross fader would not blink a second
  // time.
  EXPECT_FALSE(booth["blinked"].truthy());
}

TEST_F(DJBooth, TheCrossFaderBlinksOnceAtTheStartOfTheAvailablePhase) {
  start();
  Value fader = booth["crossFader"];
  // The second round proves that the blink is armed again for each request.
  for (int request = 0; request < 2; ++request) {
    invoke(object("songA"), "onClick");
    double first = -1, last = -1;
    for (double t = 16; t <= 5000; t += 16) {
      run(16);
      // A fader without an alpha counts as fully opaque. What remains are the frames in which it
      // is partly faded, and the first and last of them bound the blink.
      if (fader["alpha"].asNumber(1) >= 1) continue;
      if (first < 0) first = t;
      last = t;
    }
    EXPECT_GE(first, 2000) << request;
    EXPECT_LE(first, 2016) << request;
    EXPECT_LE(last, 2000 + 600 + 32) << request;  // four fades out and in of 75 ms each
    // The loop stops at 4992 ms, where the dial stands at (1 + 2992 / 4000) / 3 = 0.583. That is
    // inside the green band, so this click ends the request.
    invoke(disk, "onClick");
    EXPECT_FALSE(booth["active"].truthy());
  }
}

TEST_F(DJBooth, TheGreenBandLiesStrictlyBetweenItsEdges) {
  start();
  invoke(object("songA"), "onClick");
  struct Case {
    double time;
    bool green;
  };
  // f = time / 6000 in the wait phase, (1 + (time - 2000) / 4000) / 3 in the available one.
  for (Case c : {Case{1000, false}, Case{1970, false}, Case{1990, true}, Case{3000, true},
                 Case{5910, true}, Case{5930, false}, Case{6500, false}}) {
    // The time is written directly and the dial refreshed with a step of 0, which tests exact
    // moments without frames. For example 1970 / 6000 = 0.328 is too early and 1990 / 6000 = 0.332
    // is green, while 5930 gives (1 + 0.9825) / 3 = 0.661, just too late.
    booth.asTable()->set(Value("time"), c.time);
    invoke(booth, "setTimerRotation", 0);
    EXPECT_EQ(green(), c.green) << c.time;
  }
  Value dial = disk["timer"];
  // Setting the fraction directly checks the edges themselves: 0.33 and 0.66 are both outside the
  // band.
  for (auto [f, g] : {std::pair{0.33, false}, {0.3301, true}, {0.6599, true}, {0.66, false}}) {
    invoke(dial, "setFraction", f);
    EXPECT_EQ(first(invoke(dial, "isGreen")).truthy(), g) << f;
  }
}

TEST_F(DJBooth, APlayedSongLeavesNewOrdersAndServesOnlyTheFirstDancerWithAnOrder) {
  start();
  Value step = rec({{"order", rec({{"mandatory", Value(list({"songs"}))}})}});
  auto drawn = [&] {
    return toText(drawOrder(Value(Table::make()), step).asTable()->rawget(Value(1)));
  };
  EXPECT_EQ(drawn(), "#songA");  // the scripted draw answers its lower bound
  dancers({dancer("idle"), dancer("first", "#songB"), dancer("second", "#songA")});
  invoke(object("songA"), "onClick");
  // The hint is revoked when the request is made, not when the song plays. It goes to the first
  // dancer with an order even though that one wants the other song; "idle" is passed over and
  // "second" is left alone.
  EXPECT_EQ(calls, std::vector<std::string>{"first forceRevokeHint #songB"});
  run(3000);
  invoke(disk, "onClick");
  // Song A plays: it is no longer ordered, B is; the first dancer wanted B and still waits.
  EXPECT_EQ(chance("#songA"), Value(0));
  EXPECT_EQ(chance("#songA", "endlessStartChance"), Value(0));
  EXPECT_EQ(chance("#songB"), Value(100));
  EXPECT_EQ(global("levelDesc")["productSettings"], global("level.productSettings"));
  EXPECT_EQ(drawn(), "#songB");
  // Still just the revoked hint: the first dancer's order does not match, and the booth does not
  // go on to the second, who did want song A.
  EXPECT_EQ(calls.size(), 1u);
  invoke(object("songB"), "onClick");
  run(3000);
  invoke(disk, "onClick");
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "first forceRevokeHint #songB", "first forceRevokeHint #songB",
                       "first finishOrder true 1", "first onOrderDelivered 1"}));
  EXPECT_EQ(chance("#songA"), Value(100));
  EXPECT_EQ(chance("#songB"), Value(0));
  EXPECT_EQ(drawn(), "#songA");
}

TEST_F(DJBooth, TheDrawAtLevelStartPlaysASongOtherThanTheFirst) {
  struct Case {
    double r;
    size_t songs;
    double chanceA, chanceB;
  };
  for (Case c : {Case{1, 0, 50, 50}, Case{2, 1, 100, 0}}) {
    // Both logs are emptied for each case, this one before the start and the draws at the end of
    // the loop. Otherwise the first draw and the song count would still include the previous case.
    callLog().clear();
    start({c.r});
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.front(), (std::vector<double>{1, 2}));  // over the two sources found
    EXPECT_EQ(songsPlayed(), c.songs) << c.r;
    EXPECT_EQ(chance("#songA"), Value(c.chanceA)) << c.r;
    EXPECT_EQ(chance("#songB"), Value(c.chanceB)) << c.r;
    draws.clear();
  }
  EXPECT_EQ(callLog().back().args[0], Value("music/b"));
}

TEST_F(DJBooth, ARequestRunningAtTheShiftsEndLapses) {
  start({1}, 10000);
  run(9000);
  invoke(object("songA"), "onClick");
  // The shift ends at 10000 ms, when the request is about 1000 ms old. That is far from its own
  // 7000 ms limit, so the end of the shift must be what closes it.
  run(1500);
  ASSERT_TRUE(level->shiftFinished);
  EXPECT_FALSE(booth["active"].truthy());
  EXPECT_FALSE(disk["visible"].truthy());
  EXPECT_EQ(songsPlayed(), 0u);
}

}  // namespace
}  // namespace lo::test
