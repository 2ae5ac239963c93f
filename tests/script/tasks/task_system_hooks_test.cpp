// The task system hooks: animation trees, macros, the loading rule, actors, and the level hooks.
#include "script/tasks/task_system_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content_loader.h"
#include "platform/core/main_loop.h"
#include "platform/level/level.h"
#include "script/tasks/animation_loader.h"
#include "tests/script/game_test_support.h"

namespace lo::testing {
namespace {

using Lines = std::vector<std::string>;

// Builds descriptors by hand from keyed waits and trees of those keys, so that a test can state
// the exact log an order of play must give. It stands on the plain timeline, without the level
// that the story fixture builds.
class AnimationTrees : public GameTimeline {
 protected:
  // Records keyed 1..n, each a wait of the given length.
  static Value waits(std::initializer_list<std::pair<int, double>> keyed) {
    // Raw keys rather than pushes, because cases need lists that start at 2 or have gaps; tree
    // entries refer to records by these keys.
    Ref<Table> list = Table::make();
    for (auto [key, ms] : keyed) list->rawset(Value(key), wait(ms));
    return Value(list);
  }
  static Value tree(std::initializer_list<Value> entries) { return Value(list(entries)); }
  // Calls a task system method by name through the script side and keeps its first result.
  // Arguments not given are passed as nil.
  Value call(const char* method, Value a = Value(), Value b = Value()) {
    return first(invoke(Value(ts), Value(method), a, b));
  }
};

TEST_F(AnimationTrees, TreesPlayInTheirOrder) {
  Value disabled = waits({{4, 100}, {5, 100}, {6, 100}});
  // The flag is set on the record itself while the tree still names it, so the walk has to step
  // over key 5 and let 6 follow 4 at 100 ms.
  disabled.asTable()->rawget(Value(5)).asTable()->set(Value("taskEnabled"), false);
  Value firstDisabled = waits({{2, 100}, {3, 100}});
  firstDisabled.asTable()->rawget(Value(2)).asTable()->set(Value("taskEnabled"), false);
  struct Case {
    const char* name;
    Value list;
    Value tree;
    Lines lines;
  };
  // Entries at the top of a tree follow one another, while the entries of a nested table start
  // together and the next top entry waits for the longest of them. In the second case 1 and 2 both
  // start at 0, 2 ends at 200, and only then does 3 start. The expected times are plain sums of
  // the waits.
  std::vector<Case> cases = {
      {"1, 2, {3, 4}",
       waits({{1, 100}, {2, 100}, {3, 100}, {4, 50}}),
       tree({1, 2, tree({3, 4})}),
       {"0 start 1", "100 end 1", "100 start 2", "200 end 2", "200 start 3", "200 start 4",
        "250 end 4", "300 end 3"}},
      {"a group first",
       waits({{1, 100}, {2, 200}, {3, 100}}),
       tree({tree({1, 2}), 3}),
       {"0 start 1", "0 start 2", "100 end 1", "200 end 2", "200 start 3", "300 end 3"}},
      {"a disabled entry",
       disabled,
       tree({4, 5, 6}),
       {"0 start 4", "100 end 4", "100 start 6", "200 end 6"}},
      {"the first entry disabled", firstDisabled, tree({2, 3}), {"0 start 3", "100 end 3"}},
      {"tree order, not key order",
       waits({{2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}}),
       tree({5, 6, 3, 2, 4}),
       {"0 start 5", "10 end 5", "10 start 6", "20 end 6", "20 start 3", "30 end 3", "30 start 2",
        "40 end 2", "40 start 4", "50 end 4"}},
      {"two walks, then one after another",
       waits({{9, 300}, {3, 200}, {6, 100}, {4, 100}, {5, 100}}),
       tree({tree({9, 3}), tree({6}), 4, 5}),
       {"0 start 9", "0 start 3", "200 end 3", "300 end 9", "300 start 6", "400 end 6",
        "400 start 4", "500 end 4", "500 start 5", "600 end 5"}},
      {"missing keys pass over", waits({{1, 100}}), tree({7, 1, 8}), {"0 start 1", "100 end 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    fileDescriptor(c.name, c.list, c.tree);
    ASSERT_TRUE(play(c.name).isTable());
    runAll(16);
    EXPECT_EQ(lines, c.lines);
  }
  // Disabled records and keys without a record must be passed over silently; only the entry below,
  // which is not a number, is reported, with its position in the tree.
  EXPECT_TRUE(rt().assertions.empty());

  fileDescriptor("odd", waits({{1, 0}}), tree({Value("x"), 1}));
  play("odd");
  EXPECT_EQ(rt().assertions, (Lines{"This is not a number: x (1)"}));
}

// A tree that holds itself, at once or further down, or nests thousands of levels deep: the
// entry that would recurse without end is skipped with an assertion naming the descriptor, and
// the rest plays.
TEST_F(AnimationTrees, HostileTreesAreCutWhereTheyRecurse) {
  // Wraps the innermost {2} the given number of times and puts it behind record 1. With 98 that
  // makes 1 outer, 98 wrapping and 1 innermost table, exactly the 100 levels allowed, so record 2
  // still plays. With 5000 the limit cuts the branch before record 2 is reached.
  auto nestedDeep = [](int levels) {
    Value t = tree({2});
    for (int i = 0; i < levels; ++i) t = tree({t});
    return tree({1, t});
  };
  Value self = tree({1});
  self.asTable()->push(self);
  Value inner = tree({2});
  Value loop = tree({1, tree({inner})});
  // Closes the longer cycle: loop holds a group, the group holds inner, and inner's second entry
  // is loop again. The cut therefore comes after record 2 has been taken from inner, and both
  // records play.
  inner.asTable()->push(loop);
  struct Case {
    const char* id;
    Value tree;
    std::string assertion;
    Lines lines;
  };
  std::vector<Case> cases = {
      {"holds itself",
       self,
       "Animation 'holds itself': the tree entry 2 holds its own tree; the entry is skipped",
       {"0 start 1", "100 end 1"}},
      {"loops back further down",
       loop,
       "Animation 'loops back further down': the tree entry 2 holds its own tree; the entry is "
       "skipped",
       {"0 start 1", "100 end 1", "100 start 2", "150 end 2"}},
      {"5000 levels deep",
       nestedDeep(5000),
       "Animation '5000 levels deep': the tree entry 1 nests deeper than 100 levels; the entry is "
       "skipped",
       {"0 start 1", "100 end 1"}},
      {"100 levels deep",
       nestedDeep(98),
       "",
       {"0 start 1", "100 end 1", "100 start 2", "150 end 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    lines.clear();
    rt().assertions.clear();
    fileDescriptor(c.id, waits({{1, 100}, {2, 50}}), c.tree);
    ASSERT_TRUE(play(c.id).isTable());
    runAll(10);
    // A cut entry must not leave the animation waiting for a task that was never made.
    EXPECT_TRUE(ts->idle());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(rt().assertions, c.assertion.empty() ? Lines{} : Lines{c.assertion});
  }
}

TEST_F(AnimationTrees, MacroSpawnConscienceAngelDevil) {
  loadSceneAnimations("", "");
  Table* list = global("animationsList").asTable();
  ASSERT_NE(list, nullptr);
  // These are the nine macros that the descriptor test below goes through one by one.
  EXPECT_EQ(list->length(), 9u);
  list->forEach([](const Value&, const Value& d) {
    EXPECT_EQ(d["class"].str(), "TasksAnimation");
    EXPECT_EQ(d["name"].str(), "");
  });
  // The conscience and focus tasks are story tasks of their own; here they stand in as plain
  // tasks of their records' durations.
  ts->standInUnknownClasses = true;
  // Nesting alternates between one after another and side by side. This tree is {2,3,{4,{5,6}}}: 4
  // starts at 500 together with the inner pair, but inside that pair 6 waits for 5, from 500 to
  // 800. The last end is 500 + 300 + 500 = 1300, later than that of 4 at 1000.
  Value anim = play("SpawnConscienceAngelDevil");
  ASSERT_TRUE(anim.isTable());
  runAll(16);
  EXPECT_EQ(lines, (Lines{"0 start 2", "0 end 2", "0 start 3", "500 end 3", "500 start 4",
                          "500 start 5", "800 end 5", "800 start 6", "1000 end 4", "1300 end 6"}));
  TasksAnimation& a = *asAnimation(anim);
  EXPECT_EQ(a.endTime - a.startTime, 1300);
  // The macro names the heroine by her level object's name: the stand-in actor of that name.
  Value lorisa = first(invoke(anim, "getActors"))[1];
  EXPECT_EQ(lorisa["name"].str(), "lorisa");

  lines.clear();
  // The order comes from the tree {2,4,3,5}, so record 4 with its 500 ms runs before record 3.
  play("removeConscienceAngelDevil");
  runAll(16);
  EXPECT_EQ(lines, (Lines{"0 start 2", "0 end 2", "0 start 4", "500 end 4", "500 start 3",
                          "500 end 3", "500 start 5", "500 end 5"}));
}

// Every macro: its key, actors and tree, and how long it plays with timed stand-ins for the story
// tasks and a kitty whose apron animations have 8 and 4 frames and whose idle has 2 of 100 ms.
TEST_F(AnimationTrees, MacroDescriptorsAndTheirLengths) {
  loadSceneAnimations("", "");
  ts->standInUnknownClasses = true;
  ts->onStandIn = [](Task& task, Table& record) {
    double fade = 0;
    for (const char* key : {"fadeIn", "fadeDelay", "fadeOut"})
      fade += record.get(Value(key)).asNumber(0);
    if (fade > 0) task.set(Value("duration"), fade);
  };
  // The actor must have its animations before the apron macros are played, as their lengths depend
  // on the frame counts given here.
  Value kitty = ts->standInActor("kitty");
  kitty.asTable()->set(Value("animations"), rec({{"putonapron", rec({{"frames", 8}})},
                                                 {"putonapron_loop", rec({{"frames", 4}})},
                                                 {"idle", rec({{"frames", 2}})}}));
  struct Case {
    const char* id;
    int idx;
    const char* actors;
    const char* tree;
    double length;
  };
  const Case cases[] = {
      {"SpawnConscienceAngel", 84139, "{\"lorisa\"}", "{2,3,4}", 1000},
      {"SpawnConscienceDevil", 82438, "{\"lorisa\"}", "{2,3,4}", 1000},
      {"SpawnConscienceAngelDevil", 10105, "{\"lorisa\"}", "{2,3,{4,{5,6}}}", 1300},
      {"removeConscienceAngel", 5848, "{}", "{2,3}", 0},
      {"removeConscienceDevil", 23110, "{}", "{2,3}", 0},
      {"removeConscienceAngelDevil", 97408, "{}", "{2,4,3,5}", 500},
      {"kittyPutOnApron", 41388, "{\"kitty\"}", "{1,3,2,4}", 1000 + 1000 + 200},
      {"kittyTakeOffApron", 20367, "{\"kitty\"}", "{5,6,4}", 1000 + 1000},
      {"defaultFadeScreen", 53727, "{}", "{3,2}", 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Value desc = call("getAnimationDesc", c.id);
    ASSERT_TRUE(desc.isTable());
    EXPECT_EQ(desc["idx"].asInt(), c.idx);
    // The descriptor found by its id must be the same one that the description table holds under
    // its idx.
    EXPECT_EQ(global("animationsDesc")[c.idx], desc);
    EXPECT_EQ(shown(desc["actors"]), c.actors);
    EXPECT_EQ(shown(desc["tree"]), c.tree);
    Value anim = play(c.id);
    runAll(5);
    // The difference is used because the clock is not set back between the macros.
    EXPECT_EQ(asAnimation(anim)->endTime - asAnimation(anim)->startTime, c.length);
    // Record 2 is the focus task in all three macros of this prefix, and the same values are
    // expected each time, the focus type "Angel" in SpawnConscienceDevil included.
    if (std::string(c.id).starts_with("Spawn")) {
      Value focus = desc["list"][2];
      EXPECT_EQ(shown(focus["focusOffset"]), "{x=0,y=75}");
      EXPECT_EQ(focus["focusType"].str() + " " + focus["followTarget"].str(), "Angel lorisa");
      EXPECT_TRUE(focus["showInFront"].asBool());
      EXPECT_TRUE(focus["focusScale"].isNil());
    }
  }
  EXPECT_TRUE(rt().assertions.empty());
}

TEST_F(AnimationTrees, LoadingRuleEmptiesThenFillsAndLists) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "lorisa_anim_loading";
  // Removes what an interrupted earlier run may have left, since copy_file fails when its
  // destination exists.
  fs::remove_all(root);
  fs::create_directories(root / "level01");
  fs::create_directories(root / "animations");
  // The macro file is copied while contentRoot() still names the real content; after the switch
  // below, loading looks in the temporary root.
  fs::copy_file(fs::path(contentRoot()) / "animations" / "macro_animations.cfg",
                root / "animations" / "macro_animations.cfg");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything loads it. Its text keeps an existing table and only adds key 7, so it cannot
  // be what removes the stale entry.
  std::ofstream(root / "level01" / "scene_01_animations.cfg")
      << "animationsDesc = animationsDesc or {}\n"
         "animationsDesc[7] = animationsDesc[7] or {}\n"
         "animationsDesc[7].id = \"preShift\"\n";
  std::ofstream(root / "level01" / "gameplay_animations.cfg")
      << "animationsDesc = animationsDesc or {}\n"
         "animationsDesc[8] = animationsDesc[8] or {}\n"
         "animationsDesc[8].id = \"event1\"\n";
  setContentRoot(root.string());
  // Planted to show that loading empties the table before filling it: this id must not appear in
  // the list afterwards.
  setGlobal("animationsDesc", Value(record({{1, rec({{"id", "stale"}})}})));
  loadSceneAnimations("level01/scene_01_animations", "level01");
  auto ids = [] {
    Lines out;
    global("animationsList").asTable()->forEach([&](const Value&, const Value& d) {
      out.push_back(d["id"].str());
    });
    return out;
  };
  Lines loaded = ids();
  // Nine macros, one record from the scene's file and one from the level's gameplay file.
  EXPECT_EQ(loaded.size(), 11u);
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "stale"), 0);
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "preShift"), 1);
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "event1"), 1);
  // A scene without a file of its own: the level's events and the macros only.
  loadSceneAnimations("level01/scene_02_animations", "level01");
  loaded = ids();
  // One fewer than before: preShift from the first load is gone, and the absent scene file is not
  // reported as an assertion.
  EXPECT_EQ(loaded.size(), 10u);
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "preShift"), 0);
  EXPECT_TRUE(rt().assertions.empty());
  // The temporary root is given up before its directory is deleted, so that the content root does
  // not point at a removed path.
  setContentRoot("");
  fs::remove_all(root);
}

TEST_F(AnimationTrees, NamedActorsNameAndDisabledRecords) {
  // This table is handed to play under the key "customer", so the word in a record's target and
  // actor fields is replaced by the table.
  Value customer = rec({{"name", "Group 1, Customer #1"}});
  Value records = Value(record(
      {{1,
        rec({{K::class_, "Task"}, {"target", "customer"}, {"duration", 1}, {"actor", "customer"}})},
       {2, rec({{K::class_, "Task"}, {"taskEnabled", false}})},
       {3, rec({{K::class_, "NotYetTask"}})},
       {4, wait(0)}}));
  Value desc = fileDescriptor("event", records, tree({1, 2, 3, 4}));
  // The extra actor under the number 1 is a trap: record 1 has a duration of 1, which must stay a
  // number and not turn into "one".
  Value anim = play("event", rec({{"customer", customer}, {1, "one"}}));
  EXPECT_EQ(desc["name"].str(), "event");  // the empty name becomes the id
  EXPECT_EQ(rt().assertions, (Lines{"Unknown task class 'NotYetTask' (animation 'event')"}));
  const auto& steps = asAnimation(anim)->steps;
  // The steps made from records begin at index 2, so this is the task of the first tree entry.
  Task* t1 = steps[2].task.get();
  EXPECT_EQ(t1->get(Value("target")), customer);
  EXPECT_EQ(t1->get(Value("duration")).asNumber(), 1);
  EXPECT_EQ(t1->get(Value("animationID")).asNumber(), 1);
  runAll(16);
  EXPECT_EQ(t1->actor(), customer);
  // Records 2 and 3 leave no trace in the log: one is disabled, the other has an unknown class,
  // and record 4 follows record 1 directly.
  EXPECT_EQ(lines, (Lines{"0 start 1", "1 end 1", "1 start 4", "1 end 4"}));
  // The descriptor's own record is left as it was.
  EXPECT_EQ(desc["list"][1]["target"].str(), "customer");
  EXPECT_TRUE(call("createAnimation", "nothing").isNil());
  EXPECT_TRUE(call("createAnimation", "").isNil());
  // Asking for an animation that cannot be found gives nil quietly, so the count is still the one
  // from the unknown class. An id that is not text does assert.
  EXPECT_EQ(rt().assertions.size(), 1u);
  call("getAnimationDesc", 5);
  EXPECT_EQ(rt().assertions.back(), "Must provide an animation id");
}

TEST_F(AnimationTrees, ActorsResolveThroughTheLevel) {
  ClassDef levelClass = scriptClass("TestLevelActors", "StandInActor");
  Ref<Table> lv = instantiate(levelClass.table());
  // Shared ownership, because the function stored in the level holds the list too and can outlive
  // this test's local variables.
  auto asked = std::make_shared<Lines>();
  Value hero = rec({{"name", "lorisa"}});
  lv->set(Value("resolveActor"), fn([asked, hero](Args a) -> Values {
            asked->push_back(arg(a, 1).str());
            return {arg(a, 1) == Value("lorisa") ? hero : Value()};
          }));
  setGlobal("level", Value(lv));
  Value records = Value(record({{1, rec({{K::class_, "Task"}, {"actor", "lorisa"}})},
                                {2, rec({{K::class_, "Task"}, {"actor", "kitty"}})}}));
  fileDescriptor("cast", records, tree({1, 2}), Value(list({"lorisa", "ghost"})));
  Value anim = play("cast");
  // The number is the position in the actors list: "ghost" is its second name and the level
  // answers nil for it.
  EXPECT_EQ(rt().assertions, (Lines{"ghost is not a value (2)"}));
  runAll(16);
  const auto& steps = asAnimation(anim)->steps;
  EXPECT_EQ(steps[2].task->actor(), hero);
  EXPECT_EQ(steps[3].task->actor().str(), "kitty");  // nothing found: the name stays
  // The order of questions shows the lookup: the actors list is resolved first. "lorisa" is asked
  // for once although record 1 names her again, and "kitty", who is not in the list, is asked for
  // on account of her record.
  EXPECT_EQ(*asked, (Lines{"lorisa", "ghost", "kitty"}));
}

TEST_F(AnimationTrees, DebugInformation) {
  setGlobal("debug", true);
  // Without a player there is no current level to name, so the text starts at the animation. Once
  // chapterID and levelID can be read, they are put in front as episode and shift.
  setGlobal("player", Value());
  fileDescriptor("dbg", waits({{2, 0}}), tree({2}));
  Value anim = play("dbg");
  // The text is read before any tick, so it must be there as soon as play returns.
  EXPECT_EQ(asAnimation(anim)->steps[2].task->get(Value("debugInformation")).str(),
            "animation: 'dbg' task: 2");
  setGlobal("player", rec({{"currentLevel", rec({{"chapterID", 1}, {"levelID", 3}})}}));
  anim = play("dbg");
  EXPECT_EQ(asAnimation(anim)->steps[2].task->get(Value("debugInformation")).str(),
            "episode: 1 shift: 3 animation: 'dbg' task: 2");
}

TEST_F(AnimationTrees, WrapAddTasksSequentialAndTrigger) {
  Value single = rec({{K::class_, "Task"}, {"duration", 10}});
  // A single record is put into a list of one, while a list is handed back as it is; addTasks
  // relies on the same distinction to accept either form.
  Value wrapped = call("wrapSingleTable", single);
  EXPECT_EQ(wrapped.asTable()->length(), 1u);
  EXPECT_EQ(wrapped[1], single);
  Value two = Value(list({wait(1), wait(2)}));
  EXPECT_EQ(call("wrapSingleTable", two), two);
  Value added = call("addTasks", two);
  EXPECT_EQ(added.asTable()->length(), 2u);
  EXPECT_EQ(call("addTasks", single).asTable()->length(), 1u);

  Value recs = Value(list({rec({{K::class_, "Task"}, {"duration", 5}, {"label", "a"}}),
                           rec({{K::class_, "Task"}, {"duration", 5}, {"label", "b"}})}));
  // Invoked directly because the fixture's call helper passes two arguments at most.
  invoke(Value(ts), "createSequentialAnimation", recs, "seq", Value(), false, false);
  // Log times count from origin; moving it to the present makes this animation start at 0.
  origin = ts->now();
  runAll(5);
  Lines seq;
  // The tasks added above run in the same pass and write lines of their own, so only those ending
  // in the labels a and b are kept.
  for (const auto& l : lines)
    if (l.back() == 'a' || l.back() == 'b') seq.push_back(l);
  EXPECT_EQ(seq, (Lines{"0 start a", "5 end a", "5 start b", "10 end b"}));

  fileDescriptor("tutorialStep", waits({{1, 0}}), tree({1}));
  // Three answers are told apart: true when the named animation exists, false when it does not,
  // and nil for a trigger of another kind.
  EXPECT_TRUE(call("handleTrigger", "animation", rec({{"name", "tutorialStep"}})).asBool());
  EXPECT_FALSE(call("handleTrigger", "animation", rec({{"name", "none"}})).asBool());
  EXPECT_TRUE(call("handleTrigger", "spawn", rec({})).isNil());
}

TEST_F(AnimationTrees, EvaluateActorSetting) {
  Value actor = rec({{"x", 10}});
  Ref<Task> task = ts->makeTask(rec({{K::class_, "Task"}, {"actor", actor}}));
  struct Case {
    Value setting;
    Value expect;
  };
  // An unset setting counts as true. Text is evaluated with actor and task as names: with x = 10,
  // "actor.x > 5" is true and "actor.x > 50 and task" stops at false. Text that does not parse
  // gives nil, a function's false is kept but its nil becomes true, and a plain value such as 7
  // comes back unchanged.
  std::vector<Case> cases = {
      {Value(), Value(true)},
      {Value("actor.x > 5"), Value(true)},
      {Value("actor.x > 50 and task"), Value(false)},
      {Value("task.actor == actor"), Value(true)},
      {Value("actor.x +"), Value()},
      {fn([](Args) -> Values { return {Value(false)}; }), Value(false)},
      {fn([](Args a) -> Values { return {arg(a, 0)["missing"]}; }), Value(true)},
      {Value(7), Value(7)},
  };
  for (const Case& c : cases) {
    // The method takes the name of the field, not its value, so each row changes the same field on
    // the one task.
    task->set(Value("setting"), c.setting);
    EXPECT_EQ(first(invoke(Value(task), "evaluateActorSetting", "setting")), c.expect)
        << toText(c.setting);
  }
}

// The level's side of every animation: music moods, selection and emotions.
class AnimationLevelHooks : public AnimationTrees {
 protected:
  void SetUp() override {
    AnimationTrees::SetUp();
    ClassDef cls = scriptClass("TestLevelHooks", "StandInActor");
    // The hooks go on the class before the level is made from it. The methods set on the instance
    // afterwards are doubles that the hooks call.
    installLevelAnimationHooks(cls.table());
    level = instantiate(cls.table());
    level->set(Value("musicMood"), "calm");
    level->set(Value("setMusicAndMood"), fn([this](Args a) -> Values {
                 moods.push_back(toText(arg(a, 1)) + (arg(a, 2).asBool() ? " quick" : ""));
                 // The mood is written back because the hooks read it from the level: without
                 // this, a later animation would find a mood that had never changed.
                 level->set(Value("musicMood"), arg(a, 1));
                 return {};
               }));
    selected = rec({{"selected", true}});
    level->set(Value("selectedObject"), selected);
    bob = character("bob");
    level->set(Value("resolveSprite"), fn([this](Args a) -> Values {
                 return {arg(a, 1) == Value("bob") ? bob : Value()};
               }));
    setGlobal("level", Value(level));
    for (const char* name : {"hero", "cleaner", "entertainer"}) setGlobal(name, character(name));
    // The order of these two calls matters: playWith finds "scene" at position 1 of the list and
    // "postShift" at position 2.
    fileDescriptor("scene", Value(record({{1, wait(10)}})), tree({1}));
    fileDescriptor("postShift", Value(record({{1, wait(10)}})), tree({1}));
  }
  static Value character(const char* name) {
    return rec({{"name", Value(name)}, {"emotion", "happy"}});
  }
  // Plays a descriptor with the given fields and answers whose emotion is left.
  Lines playWith(const std::string& id, Fields fields, Value actors = Value()) {
    Value desc = global("animationsList").asTable()->get(Value(id == "scene" ? 1 : 2));
    // The fields are written to the registered descriptor and stay there for the next play. A test
    // that no longer wants one has to pass it as nil.
    for (const auto& [k, v] : fields) desc.asTable()->set(k, v);
    anim = play(id, actors);
    // Half of the 10 ms wait, so the selection is sampled while the animation runs; the rest is
    // then played to the end before the emotions are read.
    ts->tick(5);
    during = selected["selected"];
    runAll(5);
    Lines left;
    for (const Value& c : {global("hero"), global("cleaner"), global("entertainer"), bob})
      if (c["emotion"].str() == "happy") left.push_back(c["name"].str());
    return left;
  }
  Ref<Table> level;
  Value selected, bob, anim, during;
  Lines moods;
};

TEST_F(AnimationLevelHooks, MusicMoods) {
  playWith("scene", {{"musicMoodEnd", "-"}});
  EXPECT_EQ(moods, (Lines{" quick"}));  // no start mood; the empty mood at the end
  moods.clear();
  // The first play left the level with the mood set at its end, so the starting mood is put back
  // for the next case.
  level->set(Value("musicMood"), "calm");
  // The end mood is cleared explicitly, as "-" would otherwise remain from the play before. With
  // none given, the mood found at the start returns: "tense" on starting, then "calm".
  playWith("scene", {{"musicMoodStart", "tense"}, {"musicMoodEnd", Value()}});
  EXPECT_EQ(moods, (Lines{"tense quick", "calm quick"}));  // the mood from before comes back
  EXPECT_EQ(anim["musicMoodEnd_original"].str(), "calm");
  moods.clear();
  playWith("scene", {{"musicMoodStart", "-"}});
  EXPECT_EQ(moods, (Lines{" quick", "calm quick"}));
  // The selected object is deselected while the animation plays and selected again once it has
  // ended.
  EXPECT_FALSE(during.truthy());
  EXPECT_TRUE(selected["selected"].asBool());
  EXPECT_EQ(level->get(Value("anim")), anim);
  EXPECT_EQ(musicMoodString(Value("-")).str(), "");
  EXPECT_EQ(musicMoodString(Value("happy")).str(), "happy");
  EXPECT_TRUE(musicMoodString(Value()).isNil());
}

TEST_F(AnimationLevelHooks, EmotionsCleared) {
  struct Case {
    std::string id;
    Value reset;
    Lines left;
  };
  // By default the hero, cleaner and entertainer are cleared, but not after "postShift". "all"
  // means the actors of the animation, here just the cleaner passed as helper, so the hero keeps
  // hers. Any other text names one character, found through resolveSprite.
  std::vector<Case> cases = {
      {"scene", Value(), {"bob"}},
      {"postShift", Value(), {"hero", "cleaner", "entertainer", "bob"}},
      {"scene", Value("none"), {"hero", "cleaner", "entertainer", "bob"}},
      {"scene", Value("all"), {"hero", "entertainer", "bob"}},
      {"scene", Value("bob"), {"hero", "cleaner", "entertainer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " " + toText(c.reset));
    // The row before may have cleared these, and playWith tells who was left alone by finding
    // "happy" still set.
    for (const Value& ch : {global("hero"), global("cleaner"), global("entertainer"), bob})
      ch.asTable()->set(Value("emotion"), "happy");
    Value actors = rec({{"helper", global("cleaner")}});
    EXPECT_EQ(playWith(c.id, {{"resetEmotionsOnFinish", c.reset}}, actors), c.left);
    EXPECT_EQ(anim["resetEmotionsOnFinish"].str(), c.reset.isNil() ? "default" : c.reset.str());
  }
}

TEST_F(AnimationLevelHooks, CompoundTrayCheckedWhenTheHeroOrHelperStartsATask) {
  auto checked = std::make_shared<Lines>();
  Value tray = rec({});
  // Answers that a compound is being made, the state in which the check for ingredients is
  // expected.
  tray.asTable()->set(Value("isMakingCompound"), fn([](Args) -> Values { return {Value(true)}; }));
  tray.asTable()->set(Value("checkCompoundIngredients"), fn([checked](Args a) -> Values {
                        checked->push_back(arg(a, 1)["name"].str());
                        return {};
                      }));
  level->set(Value("getTray"), fn([tray](Args) -> Values { return {tray}; }));
  setGlobal("CurrentHelper", global("cleaner"));
  // Added straight to the task system without an animation. Bob's task starts too, but he is
  // neither the hero nor the current helper, so the tray is not asked about him.
  for (const Value& actor : {global("hero"), bob, global("cleaner")})
    ts->addTask(rec({{K::class_, "Task"}, {"actor", actor}}), false);
  runAll(16);
  EXPECT_EQ(*checked, (Lines{"hero", "cleaner"}));
}

// A scene in a built level: actors found by name or made from a customer type, walks and
// animations on the level's nodes, and the level's hooks around the animation.
TEST_F(AnimationTrees, SceneInALevel) {
  // "U" is no object of this level, only a customer type, so an actor of that name has to be made
  // for the animation.
  Ref<Table> types = record({{"default", rec({{"thinkTime", 1000}})}, {"U", rec({{"kind", "U"}})}});
  Ref<Table> desc =
      record({{"characterTypes", Value(types)},
              {"values", rec({{"levelDuration", 10000}})},
              {"objects",
               rec({{"1", rec({{K::class_, "Sprite"}, {"name", "kitty"}, {"selected", true}})}})}});
  Ref<Level> level = buildLevel(desc);
  Value hero = global("hero");
  Value kitty = first(invoke(Value(level), "resolveSprite", "kitty"));
  level->set(Value("selectedObject"), kitty);
  hero.asTable()->set(Value("emotion"), "happy");
  Value records = Value(
      record({{1, rec({{K::class_, "WalkToTask"},
                       {"actor", "lorisa"},
                       {"target", rec({{"x", 1100}, {"y", 1000}})},
                       {"newAnimationWalkSpeed", 400},
                       {"playDefaultOnFinish", true}})},
              {2, rec({{K::class_, "DirectionTask"}, {"actor", "lorisa"}, {"direction", "down"}})},
              {3, rec({{K::class_, "PlayAnimationTask"},
                       {"actor", "U"},
                       {"animation", "talka"},
                       {"cycles", -1}})},
              {4, wait(500)},
              {5, rec({{K::class_, "SetAppearanceTask"},
                       {"actor", "kitty"},
                       {"appearanceId", "outfit"},
                       {"appearanceValue", "outfitwork"}})}}));
  // The second name in the actors list is the type, which is why the made customer is read from
  // position 2 below.
  fileDescriptor("preShift", records, tree({1, tree({2, 3}), 4, 5}), Value(list({"lorisa", "U"})));
  Value anim = play("preShift");
  EXPECT_TRUE(rt().assertions.empty());
  Value made = first(invoke(anim, "getActors"))[2];
  EXPECT_TRUE(made["createdInAnimation"].truthy());
  // At 100 ms the walk, which takes 76 / 400 s = 190 ms, is still under way, so the deselected
  // kitty and the level's anim field are seen in mid-animation.
  mainLoop().runFor(100);
  EXPECT_FALSE(kitty["selected"].truthy());
  EXPECT_EQ(level->get(Value("anim")), anim);
  // Runs for at most another 1000 ms and stops as soon as the animation is finished, which is due
  // at 690 ms.
  mainLoop().runFor(1000, [&] { return asAnimation(anim)->finished; });
  // the walk of 76 px at 400 px/s ends within its frame: what follows starts at 190 ms
  EXPECT_EQ(lines, (Lines{"0 start 1", "190 end 1", "190 start 2", "190 end 2", "190 start 3",
                          "190 end 3", "190 start 4", "690 end 4", "690 start 5", "690 end 5"}));
  EXPECT_DOUBLE_EQ(hero["x"].asNumber(), 1100);
  EXPECT_EQ(hero["direction"].str(), "down");
  // Cycles of -1 do not hold up the sequence: the task ended at 190 ms, yet the customer is still
  // in that animation at the end.
  EXPECT_EQ(made["currentAnimation"].str(), "talka");
  EXPECT_TRUE(kitty["selected"].truthy());
  // "preShift" asks for no particular reset, so the default applies and the hero's emotion is
  // cleared.
  EXPECT_EQ(hero["emotion"].str(), "");
}

}  // namespace
}  // namespace lo::testing
