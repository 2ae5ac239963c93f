/*
 * Turns animation descriptors into chains of tasks and adjusts the level around each animation.
 * createAnimation finds the descriptor, resolves its actor names, makes or sets up the animation
 * and hands its tree and records to createTaskTree, which links the tasks one by one. These steps
 * call each other through invoke on the task system, so a replaced method takes effect. The start
 * hook saves the music mood on the animation and the selection on the level, and the finish hook
 * reads both back, so it relies on the start hook having run first.
 */
#include "script/tasks/task_system_hooks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/tasks/actor_setting.h"
#include "script/tasks/animation_loader.h"

namespace lo {

namespace {

Value level() {
  Value l = global("level");
  return l.isTable() ? l : Value();
}

// An actor name as the level resolves it, or a stand-in object when there is no level.
Value resolveActorName(const Value& name, const Value& actors) {
  if (Value lv = level(); !lv.isNil() && lv[K::resolveActor].isCallable())
    return first(invoke(lv, K::resolveActor, name, actors));
  if (Table* named = actors.asTable())
    if (Value v = named->rawget(name); !v.isNil() && !name.isNil()) return v;
  if (name.isString() && !name.str().empty()) return taskSystem()->standInActor(name);
  return name;
}

std::string debugInformationFor(const Value& id, const Value& key) {
  std::string info;
  if (Value player = global("player"); player.isTable()) {
    Value current = player["currentLevel"];
    info =
        "episode: " + toText(current["chapterID"]) + " shift: " + toText(current["levelID"]) + " ";
  }
  return info + "animation: '" + toText(id) + "' task: " + toText(key);
}

// Anything but a table gives an empty table, so callers can pass unset actors.
Ref<Table> shallowCopy(const Value& source) {
  Ref<Table> copy = Table::make();
  if (Table* s = source.asTable())
    s->forEach([&](const Value& k, const Value& v) { copy->rawset(k, v); });
  return copy;
}

// A one-level copy of a record with the named actors put in for the values that name them.
Ref<Table> taskCopy(Table& record, const Value& actors, const Value& key) {
  Ref<Table> copy = shallowCopy(Value(&record));
  if (Table* named = actors.asTable()) {
    copy->forEach([&](const Value& k, const Value& v) {
      // Numbers are kept out of the lookup: with actors stored under 1 and 2, a plain field value
      // of 2 would otherwise be replaced by an actor.
      if (v.isNumber()) return;
      if (Value actor = named->rawget(v); !actor.isNil()) copy->rawset(k, actor);
    });
  }
  // The record's number in the list is kept on the copy; the descriptor's own record stays
  // unchanged for the next play.
  copy->rawset(K::animationID, key);
  return copy;
}

// Deeper trees are refused: real ones nest a few levels.
constexpr size_t kMaxTreeDepth = 100;

// What every level of one createTaskTree call shares.
struct TreeBuild {
  // The tree holds numbers that point into `list`; `actors` maps names to the objects taskCopy
  // puts in.
  Value id, list, actors;
  std::vector<const Table*> path;  // the trees being built, outermost first
};

// A nested tree that is one being built (it would hold itself) or lies too deep is left out.
bool nestedTreeFits(const TreeBuild& b, const Table& nested, const Value& key) {
  std::string where = "Animation '" + toText(b.id) + "': the tree entry " + toText(key);
  // Only the trees now open are compared, so the same nested table may stand twice side by side;
  // it is refused only inside itself.
  if (std::find(b.path.begin(), b.path.end(), &nested) != b.path.end()) {
    qfAssert(false, where + " holds its own tree; the entry is skipped");
    return false;
  }
  if (b.path.size() >= kMaxTreeDepth) {
    qfAssert(false, where + " nests deeper than " + std::to_string(kMaxTreeDepth) +
                        " levels; the entry is skipped");
    return false;
  }
  return true;
}

// Each nested table becomes a group, and every level down switches between one after another and
// together. The tree {1, {2, 3}, 4}, begun in sequence, adds 1, opens a group at its end, places 2
// with 3 beside it, and puts 4 at the end of the group. Answers the last group made at this level,
// or nil when there was none.
Value buildTaskTree(TreeBuild& b, Value current, Table& entries, bool simultaneous) {
  Value lastGroup;
  // Until something is placed, `current` is the parent and takes "add" or "addGroup"; after that
  // it is the previous sibling. Skipped entries leave this false, so a disabled first record does
  // not make the second one hang on the parent as a sibling.
  bool placed = false;
  b.path.push_back(&entries);
  entries.forEach([&](const Value& key, const Value& entry) {
    if (Table* nested = entry.asTable()) {
      if (!nestedTreeFits(b, *nested, key)) return;
      const char* how = !placed ? "addGroup" : simultaneous ? "alsoGroup" : "atEndGroup";
      Value group = first(invoke(current, Value(how)));
      if (group.isNil()) return;
      buildTaskTree(b, group, *nested, !simultaneous);
      current = lastGroup = group;
      placed = true;
      return;
    }
    if (!entry.isNumber()) {
      qfAssert(false, "This is not a number: " + toText(entry) + " (" + toText(key) + ")");
      return;
    }
    Value record = b.list.isTable() ? b.list.asTable()->get(entry) : Value();
    // A number without a record, or a record with `taskEnabled` false, is passed over without a
    // message.
    if (!record.isTable() || record.asTable()->get(K::taskEnabled).isFalse()) return;
    Ref<Table> copy = taskCopy(*record.asTable(), b.actors, entry);
    const char* how = !placed ? "add" : simultaneous ? "also" : "atEnd";
    Value task = first(invoke(current, Value(how), Value(copy)));
    if (task.isNil()) return;
    if (global("debug").truthy())
      task.asTable()->set(K::debugInformation, Value(debugInformationFor(b.id, entry)));
    current = task;
    placed = true;
  });
  // The returns above leave only the callback, so this is reached for every tree and the path
  // holds just the open ones.
  b.path.pop_back();
  return lastGroup;
}

// Argument 0 is the task system the method is called on; then come the id, the parent, the tree,
// the records, the actors and whether the top level runs together.
Values createTaskTree(Args a) {
  Table* entries = arg(a, 3).asTable();
  if (!entries) return {};
  TreeBuild build{arg(a, 1), arg(a, 4), arg(a, 5), {}};
  return {buildTaskTree(build, arg(a, 2), *entries, arg(a, 6).truthy())};
}

Values getAnimationDesc(Args a) {
  Value id = arg(a, 1);
  if (!id.isString()) {
    qfAssert(false, "Must provide an animation id");
    return {};
  }
  Value list = global("animationsList");
  Value found;
  if (Table* l = list.asTable())
    l->forEach([&](const Value&, const Value& desc) {
      // The id inside the descriptor counts, not its key in the list. The walk goes on after a
      // match, so the nil check makes the first one win.
      if (found.isNil() && desc.isTable() && desc.asTable()->get(K::id) == id) found = desc;
    });
  return {found};
}

Values createAnimation(TaskSystem& ts, Args a) {
  Value self(&ts), id = arg(a, 0), given = arg(a, 1), existing = arg(a, 2);
  if (!id.isString() || id.str().empty()) return {};
  Value descV = first(invoke(self, K::getAnimationDesc, id));
  Table* desc = descV.asTable();
  if (!desc) return {};
  // The id is written into the listed descriptor itself, so it stays there as the name for later
  // plays.
  if (Value name = desc->get(K::name); !name.isString() || name.str().empty())
    desc->set(K::name, id);
  // Resolved actors are added to a copy, which keeps the caller's table unchanged. The names also
  // resolve against this copy, so without a level they can find the actors that were passed in.
  Ref<Table> actors = shallowCopy(given);
  if (Table* names = desc->get(K::actors).asTable()) {
    names->forEach([&](const Value& key, const Value& actorName) {
      Value actor = resolveActorName(actorName, Value(actors));
      if (actor.isNil())
        qfAssert(false, toText(actorName) + " is not a value (" + toText(key) + ")");
      actors->rawset(key, actor);
    });
  }
  Value anim = existing;
  // An existing animation is set up again with the descriptor instead of making a new one; the
  // actors reach its tasks through createTaskTree below.
  if (anim.isTable())
    invoke(anim, "setup", descV);
  else
    anim = first(invoke(self, K::newAnimation, descV, Value(actors)));
  if (!anim.isTable()) return {};
  // The level's start and finish hooks receive only the animation, so they read the moods from it.
  anim.asTable()->set(K::musicMoodStart, desc->get(K::musicMoodStart));
  anim.asTable()->set(K::musicMoodEnd, desc->get(K::musicMoodEnd));
  invoke(self, K::createTaskTree, id, anim, desc->get(K::tree), desc->get(K::list), Value(actors),
         false);
  return {anim};
}

// Builds a flat tree over the records: three of them give {1, 2, 3}, which createTaskTree links
// one after another. Unset records give an animation without tasks, and the method answers
// nothing.
Values createSequentialAnimation(TaskSystem& ts, Args a) {
  Value self(&ts), records = arg(a, 0), name = arg(a, 1), actors = arg(a, 2);
  qfAssert(actors.isNil() || actors.isTable(), "assertion failed!");
  Ref<Table> options = record(
      {{K::name, name}, {Value("exclusive"), arg(a, 3)}, {Value("allowAutoSkip"), arg(a, 4)}});
  Value anim = first(invoke(self, K::newAnimation, Value(options), actors));
  Ref<Table> tree = Table::make();
  size_t count = records.isTable() ? records.asTable()->length() : 0;
  for (size_t i = 1; i <= count; ++i) tree->push(Value(double(i)));
  Value named = actors.isTable() ? actors : Value(Table::make());
  invoke(self, K::createTaskTree, name, anim, Value(tree), records, named, false);
  return {};
}

Values addTasks(TaskSystem& ts, Args a) {
  Value self(&ts);
  Ref<Table> added = Table::make();
  Value records = wrapSingleTable(arg(a, 0));
  records.asTable()->forEach([&](const Value&, const Value& rec) {
    if (!rec.isTable()) return;
    // A record for which addTask gives nil is left out, so the answer can be shorter than the
    // input.
    if (Value task = first(invoke(self, K::addTask, rec)); !task.isNil()) added->push(task);
  });
  return {Value(added)};
}

Values onTaskStart(Args a) {
  Value task = arg(a, 1);
  Value actor = task[K::actor];
  if (!actor.isTable()) return {};
  // Only tasks of the hero or the current helper go on to the tray check; with a compound being
  // made there, its ingredients are checked again for that actor.
  if (actor != global("hero") && actor != global("CurrentHelper")) return {};
  Value lv = level();
  if (lv.isNil()) return {};
  Value tray = first(invoke(lv, K::getTray, actor));
  if (tray.isTable() && first(invoke(tray, K::isMakingCompound)).truthy())
    invoke(tray, K::checkCompoundIngredients, actor);
  return {};
}

Values passToLevel(const char* hook, Args a) {
  if (Value lv = level(); !lv.isNil()) invoke(lv, Value(hook), arg(a, 1));
  return {};
}

Values levelAnimationStarted(Table& level, Args a) {
  Value lv(&level), anim = arg(a, 0);
  Table* animT = anim.asTable();
  if (!animT) return {};
  Value mood = musicMoodString(animT->get(K::musicMoodStart));
  // The level's mood must be saved before setMusicAndMood changes it, since the finish hook falls
  // back to this value.
  animT->set(K::musicMoodEnd_original, lv[K::musicMood]);
  // An unset start mood leaves the music as it is, while "-" arrives here as an empty string and
  // is still passed on.
  if (lv[K::setMusicAndMood].isCallable() && !mood.isNil())
    invoke(lv, K::setMusicAndMood, mood, true);
  if (Value selected = lv[K::selectedObject]; selected.isTable()) {
    // The flag is saved before it is cleared, so the object is unselected during the animation and
    // gets its old state back at the finish.
    lv.asTable()->set(K::wasSelected, selected[K::selected]);
    selected.asTable()->set(K::selected, false);
  }
  lv.asTable()->set(K::anim, anim);
  return {};
}

void clearEmotion(const Value& character) {
  // Writes only when there is an emotion to clear, so a character without the field is not given
  // one.
  if (Value e = character[K::emotion]; e.isString() && !e.str().empty())
    character.asTable()->set(K::emotion, Value(""));
}

Values levelAnimationFinished(Table& level, Args a) {
  Value lv(&level), anim = arg(a, 0);
  Table* animT = anim.asTable();
  if (!animT) return {};
  Value mood = musicMoodString(animT->get(K::musicMoodEnd));
  // The animation's own end mood goes first, and only an unset one brings back the mood saved at
  // the start.
  if (mood.isNil()) mood = animT->get(K::musicMoodEnd_original);
  if (lv[K::setMusicAndMood].isCallable()) invoke(lv, K::setMusicAndMood, mood, true);
  if (Value selected = lv[K::selectedObject]; selected.isTable())
    selected.asTable()->set(K::selected, lv[K::wasSelected]);
  Value reset = animT->get(K::resetEmotionsOnFinish);
  if (reset.isNil()) {
    reset = Value("default");
    animT->set(K::resetEmotionsOnFinish, reset);
  }
  // These cases keep the emotions, but the music and the selection have been put back by now.
  if (animT->get(K::id) == Value("postShift") || reset == Value("none")) return {};
  // "default" clears the three named globals and "all" clears the animation's actors. Any other
  // value is resolved by the level as one character.
  if (reset == Value("default")) {
    for (const char* name : {"hero", "cleaner", "entertainer"})
      if (Value c = global(name); c.isTable()) clearEmotion(c);
  } else if (reset == Value("all")) {
    Value actors = first(invoke(anim, "getActors"));
    if (Table* t = actors.asTable())
      t->forEach([](const Value&, const Value& c) {
        if (c.isTable()) clearEmotion(c);
      });
  } else if (Value c = first(invoke(lv, K::resolveSprite, reset)); c.isTable()) {
    clearEmotion(c);
  }
  return {};
}

// The argument names a field of the task. An unset field counts as true, a string is compiled
// first, and a value that cannot be called is answered as it is. A function gets the actor and the
// task, and anything but false from it, even nil, counts as true.
Values evaluateActorSetting(Task& t, Args a) {
  Value task(&t);
  Value setting = task[arg(a, 0)];
  if (setting.isNil()) return {Value(true)};
  if (setting.isString()) setting = compileActorSetting(setting.str());
  if (setting.isNil()) return {};
  if (!setting.isCallable()) return {setting};
  Value answer = first(setting(task[K::actor], task));
  return {Value(!answer.isFalse())};
}

// The trigger "animation" plays the descriptor its entry names.
Values handleTrigger(TaskSystem& ts, Args a) {
  // Other triggers get no answer, while "animation" answers whether an animation was made.
  if (arg(a, 0) != K::animation) return {};
  Value id = arg(a, 1)[K::name];
  return {Value(!first(invoke(Value(&ts), K::createAnimation, id)).isNil())};
}

Values none(Args) {
  return {};
}

}  // namespace

Value musicMoodString(const Value& mood) {
  return mood == Value("-") ? Value("") : mood;
}

Value wrapSingleTable(const Value& t) {
  Table* table = t.asTable();
  bool records = table != nullptr;
  // One key that is not a number, or one value that is not a table, makes it a single record.
  // {class = "X"} is wrapped in a list, while an empty table passes as a list with no records.
  if (table)
    table->forEach([&](const Value& k, const Value& v) {
      if (!k.isNumber() || !v.isTable()) records = false;
    });
  return records ? t : Value(list({t}));
}

void installLevelAnimationHooks(Table* levelClass) {
  if (!levelClass) return;
  ClassDef(levelClass)
      .method<Table>("onAnimationStarted", levelAnimationStarted)
      .method<Table>("onAnimationFinished", levelAnimationFinished);
}

void installTaskSystemHooks() {
  // Methods filed with a type get the task system apart and their arguments from 0; the plain ones
  // find it at argument 0 and theirs from 1.
  ClassDef(getClass("TaskSystem"))
      .method<TaskSystem>("addTasks", addTasks)
      .method("wrapSingleTable", [](Args a) -> Values { return {wrapSingleTable(arg(a, 1))}; })
      .method("getAnimationDesc", getAnimationDesc)
      .method<TaskSystem>("createAnimation", createAnimation)
      .method<TaskSystem>("createSequentialAnimation", createSequentialAnimation)
      .method("createTaskTree", createTaskTree)
      .method("onTaskStart", onTaskStart)
      .method("onTaskFinish", none)
      .method("onTaskCancel", none)
      .method("onAnimationStarted",
              [](Args a) -> Values { return passToLevel("onAnimationStarted", a); })
      .method("onAnimationFinished",
              [](Args a) -> Values { return passToLevel("onAnimationFinished", a); })
      .method<TaskSystem>("handleTrigger", handleTrigger)
      .method("resolveActorName",
              [](Args a) -> Values { return {resolveActorName(arg(a, 1), arg(a, 2))}; })
      .method("loadSceneAnimations", [](Args a) -> Values {
        loadSceneAnimations(arg(a, 1).str(), arg(a, 2).str());
        return {};
      });
  ClassDef(getClass("Task")).method<Task>("evaluateActorSetting", evaluateActorSetting);
  globals().rawset(
      Value("musicMoodString"),
      fn([](Args a) -> Values { return {musicMoodString(arg(a, 0))}; }, "musicMoodString"));
  installLevelAnimationHooks(getClass("Level"));
}

}  // namespace lo
