// The counters: happenings by name, bad products, leaving groups, timed dirty stations and calls
// of named functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/script/events/event_fixture.h"

namespace lo::test {
namespace {

// Checks events that count happenings, each in a small level of its own. The usual path is to
// build a level with one event named "count", send happenings to it by name through the event
// manager, and compare the steps it passed, failed or removed. The event starts with 100 steps,
// far more than a test uses up, so it does not complete while it is being counted. The function
// counter is the exception: there the steps come from calls to functions of the level's own
// objects.
class Counters : public EventFixture {
 protected:
  Value counter(std::initializer_list<std::pair<Value, Value>> keys,
                const char* cls = "GamePlayEvents") {
    // The given keys are written after these defaults and can replace them. t1 and t2 stand in
    // each such level, ready to serve as target stations.
    Value decl = declare(cls, "count", 0, 0, {{"eventSteps", 100}});
    for (const auto& [k, v] : keys) decl.asTable()->rawset(k, v);
    build({declare("Object", "t1", 300, 300), declare("Object", "t2", 500, 300), decl});
    return get("count");
  }
  // Goes through the manager and not to the event directly, so a count also proves that the event
  // listens for that name.
  static void happen(const char* name, const Value& arg = Value()) {
    invoke(global("eventManager"), "eventTrigger", name, arg);
  }
  // Writes passed/failed/removed. The event keeps no count of failures here: they are the added
  // steps that did not pass. Removed steps are those missing from the initial 100, so this holds
  // only for events declared with 100. With 0 passed, 1 added and 99 steps left it gives "0/1/1".
  static std::string counts(const Value& e) {
    double passed = e["eventStepsPassed"].asNumber(), added = e["eventStepsAdded"].asNumber();
    return numberText(passed) + "/" + numberText(added - passed) + "/" +
           numberText(100 - e["eventSteps"].asNumber());
  }
};

TEST_F(Counters, TheGeneralCounterActsOnTheFirstRuleOfItsName) {
  // The same table is sent twice in the first case, so the second happening is a repeat and adds
  // nothing.
  Value group = rec({{"name", "group"}});
  struct Case {
    const char* what;
    std::vector<std::pair<Value, Value>> keys;
    std::vector<std::pair<const char*, Value>> happenings;
    const char* counts;  // passed/failed/removed
  };
  // In the optional value case the number 3 and the text "3" both match, while 4 and a missing
  // argument do not, so four happenings give two passes. Where one name serves both pass and fail,
  // both happenings pass and none fails.
  const std::vector<Case> cases = {
      {"each argument once",
       {{"triggerTypePass", "EntertainStation"}, {"uniqueValues", true}},
       {{"EntertainStation", group}, {"EntertainStation", group}},
       "1/0/0"},
      {"no argument counts every time",
       {{"triggerTypePass", "PickupFeather"}, {"uniqueValues", true}},
       {{"PickupFeather", Value()}, {"PickupFeather", Value()}},
       "2/0/0"},
      {"a name for two rules acts for the first",
       {{"triggerTypePass", "DirtyStation"}, {"triggerTypeFail", "DirtyStation"}},
       {{"DirtyStation", Value()}, {"DirtyStation", Value()}},
       "2/0/0"},
      {"an optional value compares as text",
       {{"triggerTypePass", "Minigame"}, {"optionalValuePass", "3"}},
       {{"Minigame", Value(3)},
        {"Minigame", Value("3")},
        {"Minigame", Value(4)},
        {"Minigame", Value()}},
       "2/0/0"},
      {"fail and remove",
       {{"triggerTypeFail", "CustomerGroupLeave"}, {"triggerTypeRemove", "CleanStation"}},
       {{"CustomerGroupLeave", Value()}, {"CleanStation", Value()}, {"Other", Value()}},
       "0/1/1"},
  };
  for (const Case& c : cases) {
    // Built by hand because `counter` takes an initializer list, while a case holds its keys in a
    // vector. A new level for each case starts the counts at zero.
    Value decl = declare("GamePlayEvents", "count", 0, 0, {{"eventSteps", 100}});
    for (const auto& [k, v] : c.keys) decl.asTable()->rawset(k, v);
    build({decl});
    for (const auto& [name, arg] : c.happenings) happen(name, arg);
    EXPECT_EQ(counts(get("count")), c.counts) << c.what;
  }
}

TEST_F(Counters, BadProductsAndLeavingGroups) {
  Value none = counter({}, "BadProductEvent");
  happen("CheckIfBadProduct", "#b1");
  EXPECT_EQ(counts(none), "0/0/0");  // an empty list fails nothing

  Value bad = counter({{"badProduct", names({"#b1"})}}, "BadProductEvent");
  happen("CheckIfBadProduct", "#b1");
  happen("CheckIfBadProduct", "#ok");
  happen("CheckIfBadProduct");
  // Only "#b1" is on the list; "#ok" and the happening without a product leave the counts alone.
  EXPECT_EQ(counts(bad), "0/1/0");
  std::vector<std::string> finished;
  auto customer = [&](const char* first) {
    // Copied into a string that each closure holds by value, since the functions run after this
    // lambda has returned. `finished` is held by reference and outlives them.
    std::string f = first;
    return rec({{"getFirstProductNameInOrder", fn([f](Args) -> Values { return {Value(f)}; })},
                {"finishOrder", fn([&finished, f](Args a) -> Values {
                   // Argument 0 is the customer itself, so 1 and 2 are the values the event
                   // passes.
                   finished.push_back(f + " " + toText(arg(a, 1)) + " " + toText(arg(a, 2)));
                   return {};
                 })}});
  };
  happen("CheckLastProduct", customer("#b1"));
  happen("CheckLastProduct", customer("#ok"));
  // The event finishes the order only for the customer whose first product is bad; the other one's
  // function is not called.
  EXPECT_EQ(finished, (std::vector<std::string>{"#b1 true 1"}));

  Value endless = counter({}, "EndlessLevelEvent");
  happen("CustomerGroupLeave");
  happen("CustomerGroupLeave", rec({}));
  happen("DirtyStation");
  // A leaving group counts with or without an argument, and a dirty station does not count.
  EXPECT_EQ(counts(endless), "2/0/0");
}

TEST_F(Counters, ATimedStationPassesWhenCleanedInTimeOrOnceAWorkerWasSent) {
  struct Case {
    const char* what;
    double assignAfter;  // ms after turning dirty; negative: never
    double cleanAfter;
    double passed;
  };
  // The first two cases enclose the time limit: 15000 ms is within it and 25000 ms is not. The
  // third cleans even later but still passes, because the worker was sent at 15000 ms.
  const Case cases[] = {{"cleaned in time", -1, 15000, 1},
                        {"cleaned too late", -1, 25000, 0},
                        {"a worker sent in time", 15000, 45000, 1}};
  for (const Case& c : cases) {
    Value e = counter({{"targetObjects", names({"t1"})}}, "TimedTriggerEvent");
    Value t1 = get("t1"), t2 = get("t2");
    for (const Value& t : {t1, t2})
      t.asTable()->set(Value("orderBalloon"),
                       first(invoke(t, "addChild", rec({{"class", "OrderBalloon"}}))));
    happen("DirtyStation", t1);
    happen("DirtyStation", t2);  // not a target
    // One timer for two dirty stations: t2 is not among the targets and starts none.
    EXPECT_EQ(e["timers"].asTable()->length(), 1u);
    double waited = 0;
    if (c.assignAfter >= 0) {
      run(c.assignAfter);
      waited = c.assignAfter;
      happen("onCharacterWorkAssigned", t1);
    }
    // Both times count from turning dirty, so the part already waited is taken off: the third case
    // runs 15000 ms, then another 30000.
    run(c.cleanAfter - waited);
    happen("CleanStation", t1);
    happen("CleanStation", t2);
    EXPECT_EQ(e["eventStepsPassed"].asNumber(), c.passed) << c.what;
    // A station that passed has given up its timer, while one cleaned too late still has its
    // entry.
    EXPECT_EQ(e["timers"].asTable()->length(), c.passed > 0 ? 0u : 1u) << c.what;
  }
}

TEST_F(Counters, AFunctionCounterCountsAfterTheTargetsOwnFunction) {
  std::vector<std::string> calls;
  Value decl = declare("FunctionEvent", "count", 0, 0,
                       {{"eventSteps", 100},
                        {"targetObjects", names({"lamp", "guest", "ghost"})},
                        {"targetPassFunction", "ring"},
                        {"targetFailFunction", "drop"},
                        {"addExclamationMark", true},
                        {"keepExclamationBetweenSteps", true}});
  // Each target's own function notes the steps passed so far when it runs.
  auto own = [&](const char* name) {
    std::string n = name;
    return fn([&calls, n](Args a) -> Values {
      // Looked up at call time, since these functions are made before the level and its event
      // exist.
      Value e = first(invoke(global("level"), "getObject", "count"));
      calls.push_back(n + " " + toText(arg(a, 1)) + " at " + toText(e["eventStepsPassed"]));
      return {};
    });
  };
  // The functions are part of the declarations, so the objects already have them when the event
  // attaches itself. Nothing called "ghost" is declared.
  build({declare("Object", "lamp", 300, 300, {{"ring", own("lamp")}}),
         declare("TorCharacter", "guest", 500, 300, {{"ring", own("guest")}}), decl});
  Value e = get("count");
  // A missing target gives one message and does not keep the event from serving the other two.
  EXPECT_EQ(rt().assertions, (std::vector<std::string>{
                                 "target object ghost could not be found in the level for function "
                                 "event 'count'."}));
  for (const char* name : {"lamp", "guest"}) {
    Value target = get(name);
    EXPECT_TRUE(target["overhead"].isTable()) << name;  // the mark is up before the start
  }
  Value lamp = get("lamp"), guest = get("guest");
  invoke(lamp, "ring", 1);
  invoke(guest, "ring", 2);
  invoke(guest, "drop");  // no own function: only the step
  // The lamp's function still reads 0 passed steps, so the step is counted after it returns; the
  // guest's then reads the 1 left by the lamp. The argument reaches both unchanged.
  EXPECT_EQ(calls, (std::vector<std::string>{"lamp 1 at 0", "guest 2 at 1"}));
  // Two rings pass and one drop fails, out of three added steps.
  EXPECT_EQ(counts(e), "2/1/0");
  EXPECT_TRUE(lamp["overhead"].isTable());  // put up again after the step
}

}  // namespace
}  // namespace lo::test
