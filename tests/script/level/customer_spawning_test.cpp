// Customer spawning: members from traits, variants, values, group declarations, payment helpers.
#include "level_test_support.h"

namespace lo::test {
namespace {

// Spawns groups through the level's spawnCustomerGroup, called as the script calls it, and looks
// at the tables that come back. A spawn that fails returns nil, so a test that expects a group
// reads its fields only after a good spawn.
class Spawning : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    level = build(baseDesc());
    self = Value(level);
  }
  Value spawn(Value entry) { return first(invoke(self, "spawnCustomerGroup", entry)); }
  // Members are numbered from 1, as in the script's own list.
  static Value member(const Value& group, int i) { return group["customers"][i]; }
  // "traits/kind" of each member.
  static std::vector<std::string> kinds(const Value& group) {
    std::vector<std::string> out;
    for (size_t i = 1; i <= group["customers"].asTable()->length(); ++i) {
      Value m = member(group, int(i));
      out.push_back(m["traits"].str() + "/" + m["kind"].str());
    }
    return out;
  }
  Ref<Level> level;
  Value self;
};

using Kinds = std::vector<std::string>;

TEST_F(Spawning, MembersFromTraitsAndGroupSize) {
  // Two scripted draws have to last for the whole test. Only the group of four uses them, which
  // the checks on draws confirm.
  scriptRandom({1, 2});
  // A list: member i takes entry (i mod L) + 1; the second member takes the male variant.
  Value g =
      spawn(obj({{"behaviourID", "b"}, {"traits", Value(list({"T", "U"}))}, {"groupSize", 3}}));
  EXPECT_EQ(kinds(g), (Kinds{"U/U", "T/Tman", "U/U"}));
  EXPECT_TRUE(draws.empty());  // U has no male variant, member 3 draws nothing
  // The first member keeps the given type and the second is male without a draw. Members 3 and 4
  // each draw from 1 to 2: the 1 gives Tman, the 2 leaves T.
  g = spawn(obj({{"behaviourID", "b"}, {"traits", "T"}, {"groupSize", 4}}));
  EXPECT_EQ(kinds(g), (Kinds{"T/T", "T/Tman", "T/Tman", "T/T"}));
  EXPECT_EQ(draws, (std::vector<std::vector<double>>{{1, 2}, {1, 2}}));
  g = spawn(
      obj({{"behaviourID", "b"}, {"traits", "T"}, {"groupSize", 2}, {"mixedGenders", false}}));
  EXPECT_EQ(kinds(g), (Kinds{"T/T", "T/T"}));
  // Still the two draws of the group before: with mixedGenders off no variant is chosen, not even
  // for the second member.
  EXPECT_EQ(draws.size(), 2u);
  EXPECT_TRUE(rt().assertions.empty());
}

TEST_F(Spawning, FlamingoVariantReplacesTheTypeWhereOneExists) {
  setGlobal("UseFlamingoEasterEgg", true);
  Value g = spawn(obj({{"behaviourID", "b"}, {"traits", "T"}, {"groupSize", 2}}));
  // The second member is a flamingo too, so the male variant doesn't apply on top of the replaced
  // type.
  EXPECT_EQ(kinds(g), (Kinds{"T_flamingo/flamingo", "T_flamingo/flamingo"}));
  g = spawn(obj({{"behaviourID", "b"}, {"traits", "U"}}));
  EXPECT_EQ(kinds(g), (Kinds{"U/U"}));
  // One line for each of the three members spawned, U's included, although U has no flamingo type
  // and stays as it was.
  EXPECT_EQ(rt().prints, (std::vector<std::string>{"Flamingo!!!", "Flamingo!!!", "Flamingo!!!"}));
}

TEST_F(Spawning, MemberValuesFromRecordsDefaultsTypesAndEntry) {
  Ref<Table> nested = record({{"n", 1}});
  Ref<Table> given = record({{"traits", "T"}, {"orderSize", 3}, {"nested", Value(nested)}});
  Value entry = obj({{"customers", Value(list({Value(given), "U"}))},
                     {"orderSize", 1},
                     {"orderProducts", Value(list({"#a"}))},
                     {"defaultValues", obj({{"thinkTime", 500}})}});
  Value g = spawn(entry);
  ASSERT_TRUE(g.isTable());
  EXPECT_TRUE(rt().assertions.empty());  // no behaviourID needed with customers
  Value m1 = member(g, 1), m2 = member(g, 2);
  // A member's own record goes before the entry: the first keeps its 3, while the second, given
  // only as a type name, takes the entry's 1.
  EXPECT_EQ(m1["orderSize"].asNumber(), 3);
  EXPECT_EQ(m2["orderSize"].asNumber(), 1);
  EXPECT_EQ(m1["thinkTime"].asNumber(), 500);  // defaultValues beat the type's 800
  EXPECT_EQ(m2["thinkTime"].asNumber(), 500);
  EXPECT_EQ(m1["both"].str(), "T");  // the type beats `default`
  EXPECT_EQ(m1["shared"].str(), "default");
  EXPECT_EQ(m2["kind"].str(), "U");
  // Compares the tables themselves, not their contents: the member shares the entry's list of
  // products rather than getting a copy.
  EXPECT_EQ(m2["orderProducts"].asTable(), entry["orderProducts"].asTable());
  // The given record is copied one level: its own keys stay, nested tables are shared.
  EXPECT_TRUE(given->rawget(Value("__used")).isNil());
  EXPECT_TRUE(given->rawget(Value("kind")).isNil());
  EXPECT_EQ(m1["nested"].asTable(), nested.get());
  EXPECT_EQ(m1["className"].str(), "Customer");
}

TEST_F(Spawning, GroupDeclarationNamesAndCopiedKeys) {
  Value e = obj({{"trigger", "spawn"},
                 {"delay", 100},
                 {"params", "{}"},
                 {"behaviourID", "b"},
                 {"traits", "T"},
                 {"orderSize", 2},
                 {"groupSize", 2},
                 {"extra", obj({{"k", 1}})}});
  // The same entry is spawned three times, so the number in the names below must come from the
  // level's running count and not from the entry.
  spawn(e);
  spawn(e);
  Value g = spawn(e);
  EXPECT_EQ(g["name"].str(), "CustomerGroup 3");
  EXPECT_EQ(member(g, 2)["name"].str(), "Group 3, Customer #2");
  EXPECT_EQ(g["className"].str(), "CustomerGroup");
  EXPECT_TRUE(g["quickBonus"].truthy());
  EXPECT_EQ(g["size"].asNumber(), 2);
  EXPECT_EQ(g["startMood"].asNumber(), 3);
  EXPECT_EQ(g["main"], member(g, 1));
  // The keys that say when the trigger fires stay behind in the entry, while those that describe
  // the customers are carried over to the group.
  for (const char* k : {"delay", "trigger", "params"}) EXPECT_TRUE(g[k].isNil()) << k;
  for (const char* k : {"behaviourID", "traits", "orderSize"}) EXPECT_FALSE(g[k].isNil()) << k;
  // Unlike the products above, a table among the entry's other keys is copied: a different table
  // with the same contents, so a change in the group doesn't reach the entry.
  EXPECT_NE(g["extra"].asTable(), e["extra"].asTable());
  EXPECT_EQ(g["extra"]["k"].asNumber(), 1);
  EXPECT_EQ(member(g, 1)["group"], g);

  Value named =
      spawn(obj({{"behaviourID", "b"}, {"traits", "T"}, {"name", "VIPs"}, {"startMood", 5}}));
  EXPECT_EQ(named["name"].str(), "VIPs");
  EXPECT_EQ(named["startMood"].asNumber(), 5);
  // A name given to the group doesn't reach its members: they still use the running number, 4
  // after the three groups above.
  EXPECT_EQ(member(named, 1)["name"].str(), "Group 4, Customer #1");
}

TEST_F(Spawning, AssertionTextsOfBadEntries) {
  // An entry, the assertion texts it must raise in this order, and whether a group still comes out
  // of it. An assertion doesn't by itself stop the spawn: the first and third cases raise some and
  // still make their group.
  struct Case {
    Value entry;
    std::vector<std::string> asserts;
    bool made;
  };
  std::vector<Case> cases = {
      {obj({{"traits", "T"}}), {"Please set a behaviour for this customer group"}, true},
      {obj({{"customers", Value(list({"T", 5}))}}), {"assertion failed!"}, false},
      {obj({{"behaviourID", "b"}, {"traits", "X"}}),
       {"Customer type not found: 'X'", "Could not find character traits type: 'X'"},
       true},
  };
  size_t groups = 0;
  for (const Case& c : cases) {
    // Cleared for each case, since the texts pile up otherwise and the comparison is with the full
    // list.
    rt().assertions.clear();
    Value g = spawn(c.entry);
    EXPECT_EQ(rt().assertions, c.asserts);
    EXPECT_EQ(g.isTable(), c.made);
    groups += c.made;
  }
  rt().assertions.clear();
  // With neither traits nor customers there is nobody to create. The spawn returns nil, and its
  // message writes out the entry it was given.
  Value g = spawn(obj({{"behaviourID", "b"}, {"groupSize", 1}}));
  EXPECT_TRUE(g.isNil());
  ASSERT_EQ(rt().assertions.size(), 1u);
  EXPECT_EQ(rt().assertions[0],
            "Could not create the customers with this data: meta = {\n\tbehaviourID = \"b\",\n"
            "\tgroupSize = 1,\n}");
  // Only the groups that were made are in the layer, 2 of the 4 tries. The counter checked next
  // has moved on for all four.
  EXPECT_EQ(level->systemLayer->children().size(), groups);
  EXPECT_EQ(level->get(Value("customerGroupId")).asNumber(), 4);  // failed spawns count too
}

TEST_F(Spawning, PaymentHelpers) {
  Value g = spawn(obj({{"behaviourID", "b"}, {"traits", "T"}, {"groupSize", 2}}));
  Value second = member(g, 2);
  // The task is put on the second member and waits for the first, the group's main customer. Its
  // function returns false until that one has paid and true from then on.
  global("addWaitForMainPayTask")(Value(), second);
  Value task = first(invoke(global("taskSystem"), "getTasksFor", second))[1];
  ASSERT_TRUE(task.isTable());
  EXPECT_EQ(task["className"].str(), "UpdateFuncTask");
  EXPECT_FALSE(first(task["func"](task)).truthy());
  // Called with the second member, yet the mark lands on the first: the helper finds the main
  // customer through the member's group.
  global("setMainHasPaid")(Value(), second);
  EXPECT_TRUE(member(g, 1)["hasPaid"].truthy());
  EXPECT_TRUE(first(task["func"](task)).truthy());
  // A table that belongs to no group has no main customer to mark, which raises the test's single
  // assertion.
  global("setMainHasPaid")(Value(), obj({}));
  EXPECT_EQ(rt().assertions.size(), 1u);
}

}  // namespace
}  // namespace lo::test
