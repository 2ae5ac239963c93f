// TorLevel: trigger shuffles, product settings, the fan-out to nodes, hooks, delivery, listeners.
#include "engine/table_ops.h"
#include "level_test_support.h"

namespace lo::test {
namespace {

using TorLevel = LevelTest;

// The id lets a test see which entry moved. A nil group, the default, leaves the entry out of any
// shuffle.
Ref<Table> entry(const char* id, double delay, Value group = Value()) {
  return record({{"id", id}, {"trigger", "spawn"}, {"delay", delay}, {"shuffleGroup", group}});
}

// Script lists count from 1, hence the loop bounds. A space follows each entry, the last one too,
// so expected strings must end in a space.
std::string idsAndDelays(const Value& triggers) {
  std::string out;
  for (size_t i = 1; i <= triggers.asTable()->length(); ++i) {
    Value e = triggers[i];
    out += e["id"].str() + ":" + numberText(e["delay"].asNumber()) + " ";
  }
  return out;
}

TEST_F(TorLevel, ShuffleKeepsDelaysWithPositionsInOnePassPerGroup) {
  Ref<Table> desc = baseDesc();
  desc->rawset(
      Value("triggers"),
      Value(list({Value(entry("p1", 10)), Value(entry("A", 1000, "g")), Value(entry("p3", 30)),
                  Value(entry("p4", 40)), Value(entry("B", 2000, "g")), Value(entry("p6", 60)),
                  Value(entry("p7", 70)), Value(entry("p8", 80)), Value(entry("C", 3000, "g"))})));
  // The group's positions 2, 5, 9: Random(3) -> 1 swaps 9 and 2, Random(2) -> 2 keeps.
  scriptRandom({1, 2});
  Ref<Level> level = build(desc);
  // The ids in the group change places while the delays stay: C now comes at 1000 and A at 3000.
  // Entries outside the group keep both, even those standing between its members.
  EXPECT_EQ(idsAndDelays(level->get(Value("triggers"))),
            "p1:10 C:1000 p3:30 p4:40 B:2000 p6:60 p7:70 p8:80 A:3000 ");
  // draws holds the arguments of each random call. Three members take two draws, with ranges 3 and
  // then 2; a further draw over a single entry would shift the results of whatever draws next.
  EXPECT_EQ(draws, (std::vector<std::vector<double>>{{3}, {2}}));
}

TEST_F(TorLevel, SingleEntryGroupsAndLevelsWithoutTriggersDrawNothing) {
  Ref<Table> desc = baseDesc();
  desc->rawset(
      Value("triggers"),
      Value(list({Value(entry("a", 1, "x")), Value(entry("b", 2, "y")), Value(entry("c", 3))})));
  // Nothing is scripted, because no draw is expected: "x" and "y" hold one entry each and "c" has
  // no group. The check at the end covers both builds.
  scriptRandom({});
  Ref<Level> level = build(desc);
  EXPECT_EQ(idsAndDelays(level->get(Value("triggers"))), "a:1 b:2 c:3 ");
  build(baseDesc());
  EXPECT_TRUE(draws.empty());
}

TEST_F(TorLevel, ProductSettingsCompletion) {
  // Held by the test so that the table's identity can be compared after the build, which tells a
  // copy from a shared table.
  Ref<Table> nested = record({{"n", 1}});
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("defaultProductSettings"),
               obj({{"points", 10}, {"chance", 1}, {"nested", Value(nested)}}));
  desc->rawset(Value("productSettings"), obj({{"#a", obj({{"chance", 5}, {"extra", "x"}})}}));
  // "#b" is a known product without settings of its own, so it shows what a product gets purely
  // from the defaults. For "#a" the defaults only fill gaps: its chance stays 5 and does not
  // become 1.
  global("productManager").asTable()->rawset(Value("products"), Value(list({"#a", "#b"})));
  Ref<Level> level = build(desc);
  Value ps = level->get(Value("productSettings"));
  EXPECT_EQ(ps["#a"]["points"].asNumber(), 10);
  EXPECT_EQ(ps["#a"]["chance"].asNumber(), 5);
  EXPECT_EQ(ps["#a"]["extra"].str(), "x");
  EXPECT_NE(ps["#a"]["nested"].asTable(), nested.get());  // deep copy
  EXPECT_EQ(ps["#b"]["nested"].asTable(), nested.get());  // one level: shared
  EXPECT_EQ(ps["#b"]["points"].asNumber(), 10);
  // The description gives no closeDelay, so the level supplies 4000.
  EXPECT_EQ(level->get(Value("closeDelay")).asNumber(), 4000);

  // Defaults without points: the recorded product gets "defaultProductValue", the other none.
  desc = baseDesc();
  desc->rawset(Value("defaultProductSettings"), obj({{"chance", 1}}));
  desc->rawset(Value("productSettings"), obj({{"#a", obj({{"chance", 5}})}}));
  // Zero is a value, not a missing one, and must survive the build without being replaced by the
  // default.
  desc->rawset(Value("closeDelay"), 0);
  level = build(desc);
  ps = level->get(Value("productSettings"));
  EXPECT_EQ(ps["#a"]["points"].asNumber(), 7);
  EXPECT_EQ(ps["#a"]["chance"].asNumber(), 5);
  EXPECT_TRUE(ps["#b"]["points"].isNil());
  EXPECT_EQ(ps["#b"]["chance"].asNumber(), 1);
  EXPECT_EQ(level->get(Value("closeDelay")).asNumber(), 0);
}

// Probes on the game layer record every hook they receive; a probe may run an extra action.
class FanOut : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The class is registered after the base set-up and before any level is built, since the
    // descriptions name it as "Probe".
    ClassDef probe = scriptClass("Probe", "GameNode");
    for (const char* hook :
         {"onProductsInitialized", "onLevelInitialized", "onLevelStart", "onLevelEnd"}) {
      std::string h = hook;
      probe.method(hook, [this, h](Args a) -> Values {
        Value self = arg(a, 0);
        log.push_back(h + " " + self["name"].str());
        // Read raw, so only an action set on this very node counts. It runs after the log entry,
        // so a probe is always logged ahead of any probe its action brings in.
        Value action = self.asTable()->rawget(Value("action"));
        if (action.isFunction()) action(self, h);
        return {};
      });
    }
  }
  // The probes are listed in the description, so they exist by the time the level initializes and
  // have already logged hooks when this returns. Tests that count a later call look at one hook or
  // clear the log first.
  Ref<Level> buildWith(std::initializer_list<const char*> names) {
    Ref<Table> objects = Table::make();
    for (const char* n : names) objects->push(obj({{"class", "Probe"}, {"name", n}}));
    Ref<Table> desc = baseDesc();
    desc->rawset(Value("objects"), Value(objects));
    return build(desc);
  }
  // Matches the hook name together with the space after it, then cuts both off: "onLevelStart a"
  // yields "a". Call order is kept.
  std::vector<std::string> only(const std::string& hook) const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind(hook + " ", 0) == 0) out.push_back(l.substr(hook.size() + 1));
    return out;
  }
  // One entry per call, as the hook name, a space and the node's name.
  std::vector<std::string> log;
};

TEST_F(FanOut, ObsoleteSkippedAddedNotCalledMarkedMidwayStillCalled) {
  Ref<Level> level = buildWith({"a", "b", "c"});
  EXPECT_EQ(only("onLevelInitialized"), (std::vector<std::string>{"a", "b", "c"}));
  Value a = first(invoke(Value(level), "getSpriteExt", "a"));
  Value b = first(invoke(Value(level), "getSpriteExt", "b"));
  Value c = first(invoke(Value(level), "getSpriteExt", "c"));
  // Marked before the fan-out starts, so c is left out; b is marked only while it runs.
  c.asTable()->set(Value("obsolete"), true);
  // a adds a new probe and marks b obsolete during the fan-out.
  a.asTable()->rawset(Value("action"), fn([&](Args) {
                        invoke(Value(level), "add", obj({{"class", "Probe"}, {"name", "late"}}));
                        b.asTable()->set(Value("obsolete"), true);
                      }));
  invoke(Value(level), "onLevelStart");
  // The nodes to call are settled before the first hook runs. That is why b is still called though
  // a has just marked it obsolete, and why "late" has to wait for the next fan-out.
  EXPECT_EQ(only("onLevelStart"), (std::vector<std::string>{"a", "b"}));
  log.clear();
  // Without this, a would add another "late" probe during onLevelEnd.
  a.asTable()->rawset(Value("action"), Value());
  invoke(Value(level), "onLevelEnd");
  EXPECT_EQ(only("onLevelEnd"), (std::vector<std::string>{"a", "late"}));
}

TEST_F(FanOut, ProductsInitializedCallsAsTheWalkMeetsEachNode) {
  Ref<Level> level = buildWith({"a"});
  Value a = first(invoke(Value(level), "getSpriteExt", "a"));
  // The action is set after the build, so the child is created only by the explicit call below.
  // The child has no action of its own, which ends the chain after one step.
  a.asTable()->rawset(
      Value("action"), fn([&](Args) {
        Value child = first(invoke(a, "newChild", obj({{"class", "Probe"}, {"name", "child"}})));
      }));
  log.clear();
  invoke(Value(level), "onProductsInitialized");
  // Unlike the start and end hooks, this walk has no fixed list: a child added under a node during
  // its own hook is met and called in the same pass.
  EXPECT_EQ(only("onProductsInitialized"), (std::vector<std::string>{"a", "child"}));
}

TEST_F(FanOut, LevelInitializedFinishesLevelAndLocksHero) {
  Ref<Level> level = buildWith({});
  EXPECT_TRUE(level->get(Value("initialized")).truthy());
  Value hero = global("hero");
  // Building the level is enough to lock the hero, and the lock is placed where she already
  // stands.
  EXPECT_TRUE(hero["doWalkToLock"].truthy());
  EXPECT_EQ(hero["positionLock"]["x"], hero["x"]);
  EXPECT_EQ(hero["positionLock"]["y"], hero["y"]);
}

TEST_F(TorLevel, DescriptionHooksBecomeLevelMethods) {
  Ref<Table> desc = baseDesc();
  // A function in the description takes the place of the class method of the same name. It has to
  // call the class version itself, with the level as first argument, or the class's part of the
  // work is not done.
  desc->rawset(Value("onLevelInitialized"), fn([this](Args a) {
                 calls.push_back("level's own");
                 Value(getClass("TorLevel"))["onLevelInitialized"](arg(a, 0));
               }));
  desc->rawset(Value("handleTrigger"), fn([this](Args a) -> Values {
                 calls.push_back("handle " + arg(a, 1).str());
                 // Passes the arguments on whole and returns the result, so the class handler
                 // still sees the trigger and can start the shift.
                 return Value(getClass("TorLevel"))["handleTrigger"].call(a);
               }));
  Ref<Level> level = build(desc);
  EXPECT_TRUE(level->get(Value("initialized")).truthy());  // the class hook ran from its body
  invoke(Value(level), "fireTrigger", "startShift");
  // An exact list: each override ran once, and the build sent no trigger through handleTrigger.
  // The trigger name is argument 1 because the level is argument 0.
  EXPECT_EQ(calls, (std::vector<std::string>{"level's own", "handle startShift"}));
  EXPECT_TRUE(level->shiftStarted);
}

TEST_F(TorLevel, DeliveryGoesToTheRunningEventFirst) {
  Ref<Level> level = build(baseDesc());
  Value self(level);
  // Three cases in turn: with no event the result is empty, an event that answers false does not
  // claim the delivery and leaves it empty too, and any other answer, here "took", is handed back
  // to the caller.
  EXPECT_TRUE(invoke(self, "onDeliver", 1, 2, 3).empty());
  setGlobal("event", obj({{"onDeliver", recorder("event", false)}}));
  EXPECT_TRUE(invoke(self, "onDeliver", 1, 2, 3).empty());
  setGlobal("event", obj({{"onDeliver", recorder("event", "took")}}));
  EXPECT_EQ(first(invoke(self, "onDeliver", 1, 2, 3)).str(), "took");
  // The event itself comes first, followed by the three values, so the last value sits at index 3.
  EXPECT_EQ(lastArgs.size(), 4u);
  EXPECT_EQ(lastArgs[3].asNumber(), 3);
}

TEST_F(TorLevel, ClickListenersInRegistrationOrder) {
  Ref<Table> given = list({obj({{"onClicked", recorder("given")}})});
  Ref<Table> desc = baseDesc();
  desc->rawset(Value("onClickListeners"), Value(given));
  Ref<Level> level = build(desc);
  Value self(level);
  // The level uses the description's own list and does not copy it, so listeners added later show
  // up in "given" as well.
  EXPECT_EQ(level->get(Value("onClickListeners")).asTable(), given.get());
  invoke(self, "addOnClickListener", obj({{"onClicked", recorder("second")}}));
  invoke(self, "addOnClickListener", obj({{"name", "silent"}}));
  // Three listeners were offered in all, but "silent" has no onClicked and is not added.
  EXPECT_EQ(given->length(), 2u);
  invoke(self, "handleClick", "button", 10, 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"given", "second"}));
  // The arguments are those of the last listener called: the listener, "button", then the
  // position, so x is at index 2 and y at 3.
  EXPECT_EQ(lastArgs[2].asNumber(), 10);
  EXPECT_EQ(lastArgs[3].asNumber(), 20);
  // Both exist after a plain build; the description asks for neither.
  EXPECT_TRUE(level->get(Value("miniGameQueue")).isTable());
  EXPECT_TRUE(global("Tray").isTable());
}

}  // namespace
}  // namespace lo::test
