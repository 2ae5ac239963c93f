// The second half of the story tasks: sound and music, characters, effects over the scene, props,
// crowds and follows, and the keyframe clips, played through cutscenes in a built level.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content_loader.h"
#include "platform/core/audio.h"
#include "platform/core/frame_clip.h"
#include "platform/core/widgets.h"
#include "tests/script/tasks/story_fixture.h"

namespace lo::testing {
namespace {

// Fixture with two named figures, kitty at (900, 700) and radio at (1300, 800). Many expected
// numbers below are worked out from these places, so moving a figure changes them.
class StoryEffects : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    kitty = add({{K::class_, "Character"}, {K::name, "kitty"}, {K::x, 900}, {K::y, 700}});
    add({{K::class_, "Sprite"}, {K::name, "radio"}, {K::x, 1300}, {K::y, 800}});
  }
  Value add(std::initializer_list<std::pair<Value, Value>> fields) {
    return first(invoke(Value(level), "add", rec(fields)));
  }
  // Looks the name up through the level as scripts do, so it also finds things that tasks have
  // made. A name that is not found gives nil.
  Value object(const char* name) {
    return first(invoke(Value(level), "getSpriteExt", Value(name)));
  }
  // The record's task after init, without playing it.
  Value made(const Value& record) {
    // Makes the task without putting it in an animation, so its fields hold the defaults and the
    // values its init has set. A record that gives no task comes back as nil.
    Ref<Task> t = ts->makeTask(record, "");
    return t ? Value(t) : Value();
  }
  Value kitty;
};

// The cutscene of the scenario: music, a loop on the radio, an outfit, a walk, sparks, the
// focus and a conscience; a second loop is started and stopped again.
Value cutscene(StoryEffects&) {
  // The order matters at two places: the walk comes before the conscience, which is placed
  // relative to the actor, and the hum starts before the task that stops it.
  return Value(list({
      rec({{K::class_, "PlayMusicTask"}, {"music", "music/story"}}),
      rec({{K::class_, "PlayMusicTask"}, {"music", "tense"}, {"quickFade", true}}),
      rec({{K::class_, "LoopSoundTask"}, {"actor", "radio"}, {"sound", "sound/radio"}}),
      rec({{K::class_, "LoopSoundTask"}, {"actor", "kitty"}, {"sound", "sound/hum"}}),
      rec({{K::class_, "SetAppearanceTask"},
           {"actor", "kitty"},
           {"appearanceId", "outfit"},
           {"appearanceValue", "outfitwork"}}),
      rec({{K::class_, "WalkToTask"},
           {"actor", "kitty"},
           {"target", rec({{"x", 1200}, {"y", 700}})}}),
      rec({{K::class_, "ParticleTask"}, {"effect", "sparks"}, {"name", "sparks"}}),
      rec({{K::class_, "SetFocusTask"}, {"followTarget", "kitty"}, {"duration", 500}}),
      rec({{K::class_, "SpawnConscienceTask"},
           {"actor", "kitty"},
           {"name", "angel"},
           {"location", rec({{"x", 100}, {"y", -200}})}}),
      rec({{K::class_, "StopLoopSoundTask"}, {"actor", "kitty"}}),
  }));
}

TEST_F(StoryEffects, CutscenePlayedAndSkippedLeavesTheSameState) {
  // Both runs share one set of checks; just the things a skip leaves out are checked separately at
  // the end.
  for (bool skip : {false, true}) {
    SetUp();
    Value records = cutscene(*this);
    Ref<Table> tree = Table::make();
    // The tree lists the numbers 1 to 10, which refer to the records by their place in the list.
    for (size_t i = 1; i <= records.asTable()->length(); ++i) tree->push(Value(double(i)));
    fileDescriptor("story", records, Value(tree));
    Value anim = play("story");
    frames(32);
    // The skip comes after 32 ms, long before the walk of 300 px could be over, so it has to bring
    // kitty to her goal itself.
    if (skip) ts->requestSkip();
    frames(5000);
    SCOPED_TRACE(skip ? "skipped" : "played");
    EXPECT_TRUE(finished(anim));
    EXPECT_EQ(audio().music, "music/story");
    // The second music task gives a plain name, "tense", which sets the mood; the track from the
    // first task stays.
    EXPECT_EQ(audio().mood, "tense");
    EXPECT_EQ(Value(level)["musicMood"].str(), "tense");
    // This has to be an ASSERT, because the next line reads the first loop.
    ASSERT_EQ(audio().runningLoops().size(), 1u) << "the hum was stopped";
    EXPECT_EQ(audio().runningLoops()[0].sample, "sound/radio");
    EXPECT_EQ(first(invoke(kitty, "getAppearance", "outfit")).str(), "outfitwork");
    EXPECT_EQ(kitty["x"].asNumber(), 1200);
    Value focus = first(invoke(Value(level), "getFocusLayer"));
    Value angel = first(invoke(Value(level), "getConscience", "angel"));
    ASSERT_TRUE(angel.isTable());
    // The walk ends at (1200, 700) and the offset is (100, -200), which gives (1300, 500).
    EXPECT_EQ(angel["x"].asNumber(), 1300) << "the actor's place after the walk, plus the offset";
    EXPECT_EQ(angel["y"].asNumber(), 500);
    if (skip) {
      // Skipping shows no focus and no sparks; the conscience stands without its spawn effect.
      EXPECT_FALSE(focus["shown"].truthy());
      EXPECT_TRUE(object("sparks").isNil());
      EXPECT_FALSE(angel["spawnEffect"].truthy());
    } else {
      EXPECT_TRUE(focus["shown"].truthy());
      EXPECT_EQ(focus["followTarget"].str(), "kitty");
    }
  }
}

TEST_F(StoryEffects, DefaultsAndEndValuesOfTheRecords) {
  struct Case {
    Value record;
    const char* field;
    Value expected;
  };
  // A nil value: the row that uses it expects the field to stay unset.
  Value actorless = Value();
  // Each row makes one task and reads one field. Most rows leave the field out to see its default.
  // The row with a HintTask of duration 50 expects -1, so this task overrides what the record
  // says.
  for (const Case& c : {
           Case{rec({{K::class_, "LoopSoundTask"}, {"sound", "s"}}), "volume", Value(1)},
           Case{rec({{K::class_, "PauseMusicTask"}}), "pause", Value(true)},
           Case{rec({{K::class_, "PauseMusicTask"}}), "fadeOutTime", Value(1000)},
           Case{rec({{K::class_, "PauseMusicTask"}, {"pause", false}}), "pause", Value(false)},
           Case{rec({{K::class_, "PlayMusicTask"}}), "quickFade", Value(false)},
           Case{rec({{K::class_, "EmotionTask"}}), "emotion", Value("")},
           Case{rec({{K::class_, "BaseAnimationTask"}}), "defaultSection", Value("")},
           Case{rec({{K::class_, "ParticleTask"}}), "library", Value("particles/effects")},
           Case{rec({{K::class_, "ParticleTask"}}), "name", Value("unnamed particle task effect")},
           Case{rec({{K::class_, "ParticleTask"}}), "wait", Value(false)},
           Case{rec({{K::class_, "ParticleTask"}}), "removeWhenFinished", actorless},
           Case{rec({{K::class_, "SetFocusTask"}}), "focusType", Value("Angel")},
           Case{rec({{K::class_, "SpawnConscienceTask"}, {"name", "a"}}), "duration", Value(1100)},
           Case{rec({{K::class_, "HintTask"}, {"duration", 50}}), "duration", Value(-1)},
           Case{rec({{K::class_, "HintTask"}}), "skippable", Value(false)},
           Case{rec({{K::class_, "CrowdWalkToTask"}}), "removeWhenDone", Value(false)},
           Case{rec({{K::class_, "StopFollowTask"}}), "finishMovement", Value(false)},
           Case{rec({{K::class_, "ScarePigeonTask"}}), "group", Value(1)},
       }) {
    Value t = made(c.record);
    ASSERT_TRUE(t.isTable());
    EXPECT_EQ(t[c.field], c.expected) << toText(c.record[K::class_]) << " " << c.field;
  }
}

TEST_F(StoryEffects, LengthsOfTheMusicTasks) {
  Value anim = playRecords(
      {rec({{K::class_, "FadeMusicTask"}, {"volume", 0.5}, {"duration", 2000}}),
       rec({{K::class_, "FadeMusicTask"}, {"volume", 0.2}, {"duration", 2000}, {"wait", true}}),
       rec({{K::class_, "PauseMusicTask"}, {"pause", false}})});
  frames(5000);
  EXPECT_TRUE(finished(anim));
  EXPECT_EQ(lines, (std::vector<std::string>{"0 start 1", "2000 end 1", "2000 start 2",
                                             "2000 end 2", "2000 start 3", "2000 end 3"}))
      << "wait true ends a fade at once";
  // The second fade still counts although its task ended at once: its volume and its length of
  // 2000 ms are what the audio was given last.
  EXPECT_EQ(audio().musicVolume, 0.2);
  EXPECT_EQ(audio().musicFadeMs, 2000);
  EXPECT_FALSE(audio().musicPaused);
  // The record gives no fade time, so the default of 1000 applies when the music resumes as well.
  EXPECT_EQ(audio().pauseFadeMs, 1000);
}

TEST_F(StoryEffects, ParticlesArePlacedInTheirParentAndFoundByName) {
  playRecords(
      {rec({{K::class_, "ParticleTask"},
            {"effect", "smoke"},
            {"name", "smoke"},
            {"parent", "radio"},
            {"position", rec({{"x", 1446}, {"y", 887}})}}),
       rec({{K::class_, "ParticleTask"},
            {"effect", "sparks"},
            {"name", "sparks"},
            {"loop", true},
            {"position", rec({{"x", 50}, {"y", 60}})}}),
       rec({{K::class_, "ParticleTask"}, {"effect", "puff"}, {"name", "puff"}, {"loop", true}})});
  frames(16);
  Value smoke = object("smoke");
  ASSERT_TRUE(smoke.isTable());
  EXPECT_EQ(asNode(smoke)->parent(), asNode(object("radio")));
  // The position is given in the level's coordinates and turned into the parent's: 1446 - 1300 =
  // 146 and 887 - 800 = 87.
  EXPECT_EQ(smoke["x"].asNumber(), 146);
  EXPECT_EQ(smoke["y"].asNumber(), 87);
  // Effects without a parent go under one node that the level keeps. sparks stays at x = 50 there,
  // just as the record gives it.
  Value node = Value(level)["particleNode"];
  EXPECT_EQ(asNode(object("sparks"))->parent(), asNode(node));
  EXPECT_EQ(asNode(object("puff"))->parent(), asNode(node)) << "the shared node is reused";
  EXPECT_EQ(object("sparks")["x"].asNumber(), 50);
  // The effect on the radio is not a level child by name's first match only: the task's own
  // registry finds it; stopEmitting lets it die out, without it the effect goes at the end.
  Value anim = playRecords(
      {rec({{K::class_, "RemoveParticleTask"}, {"name", "smoke"}, {"stopEmitting", true}}),
       rec({{K::class_, "RemoveParticleTask"}, {"name", "sparks"}})});
  frames(32);
  EXPECT_TRUE(finished(anim));
  // An effect that stops emitting is still there: it is marked to go once its last particles are
  // gone. sparks, removed without stopEmitting, can no longer be found.
  EXPECT_FALSE(smoke["emitterEnabled"].truthy());
  EXPECT_TRUE(smoke["removeWhenFinished"].truthy());
  EXPECT_FALSE(smoke["obsolete"].truthy());
  EXPECT_TRUE(object("sparks").isNil());
}

TEST_F(StoryEffects, FocusOffsetAndConscienceOffsetHoldOnASecondPlay) {
  kitty.asTable()->set(Value("x"), 900);
  Value records = Value(list({rec({{K::class_, "SetFocusTask"},
                                   {"followTarget", "kitty"},
                                   {"focusOffset", rec({{"x", 0}, {"y", 75}})}}),
                              rec({{K::class_, "SpawnConscienceTask"},
                                   {"actor", "kitty"},
                                   {"name", "devil"},
                                   {"type", "devil"},
                                   {"location", rec({{"x", 100}, {"y", -200}})}})}));
  // The descriptor is registered once and played twice, so both rounds use the same record tables.
  // A task that wrote its result back into a record would show in the second round.
  fileDescriptor("twice", records, Value(list({1, 2})));
  for (int round = 0; round < 2; ++round) {
    play("twice");
    frames(2000);
    Value focus = first(invoke(Value(level), "getFocusLayer"));
    // The focus doubles the offset, 75 x 2 = 150. If the record itself were changed, the second
    // round would give 300.
    EXPECT_EQ(focus["followOffset"]["y"].asNumber(), 150) << round;
    Value devil = first(invoke(Value(level), "getConscience", "devil"));
    // 900 + 100 = 1000 and 700 - 200 = 500. An offset added twice would give other numbers in the
    // second round.
    EXPECT_EQ(devil["x"].asNumber(), 1000) << round;
    EXPECT_EQ(devil["y"].asNumber(), 500) << round;
    EXPECT_EQ(devil["type"].str(), "devil");
  }
  playRecords({rec({{K::class_, "RemoveConscienceTask"}, {"name", "devil"}}),
               rec({{K::class_, "RemoveFocusTask"}})});
  frames(1000);
  EXPECT_TRUE(first(invoke(Value(level), "getConscience", "devil")).isNil());
  // The two removals differ: the conscience is no longer found, while the focus layer stays and is
  // just hidden.
  EXPECT_FALSE(first(invoke(Value(level), "getFocusLayer"))["visible"].truthy());
}

// A spawned figure speaks: a message on its name opens a balloon on it and waits for a click.
TEST_F(StoryEffects, ASpawnedConscienceSpeaksInItsOwnBalloon) {
  playRecords({rec({{K::class_, "SpawnConscienceTask"},
                    {"actor", "kitty"},
                    {"name", "devil"},
                    {"type", "devil"},
                    {"duration", 500}}),
               rec({{K::class_, "MessageTask"},
                    {"actor", "devil"},
                    {"textId", "EP_DEVIL"},
                    {"style", "devil"}})});
  // The spawn takes 500 ms and the message starts after it. 1500 ms leaves ample time for the
  // balloon to open, and without a click it stays open.
  frames(1500);
  Value devil = first(invoke(Value(level), "getConscience", "devil"));
  ASSERT_TRUE(devil.isTable());
  EXPECT_FALSE(first(invoke(devil, "findMessageDialog", Value("EP_DEVIL"))).isNil());
}

TEST_F(StoryEffects, UpgradesWalkRemovesAMadeCharacterOnlyAfterItsWalk) {
  // This flag marks the character as one made by an animation, which is what lets the task remove
  // it at the end.
  kitty.asTable()->set(Value("createdInAnimation"), true);
  // The record's target of (5000, 5000) is not used: the character goes to the exit, and x falls
  // from 900 towards 0.
  Value anim = playRecords({rec({{K::class_, "UpgradesWalkToTask"},
                                 {"actor", "kitty"},
                                 {"target", rec({{"x", 5000}, {"y", 5000}})}})});
  frames(1000);
  EXPECT_FALSE(kitty["__deleted"].truthy()) << "900 px at 300 px/s takes 3 s";
  EXPECT_LT(kitty["x"].asNumber(), 900);
  // 1000 + 3000 = 4000 ms covers the walk of 3 seconds, so both the arrival and the removal have
  // happened.
  frames(3000);
  EXPECT_TRUE(finished(anim));
  EXPECT_EQ(kitty["x"].asNumber(), 0) << "walked to the exit position";
  EXPECT_TRUE(kitty["__deleted"].truthy());
}

TEST_F(StoryEffects, OverheadsLastTheirTaskWithRemoveAtEnd) {
  Value anim = playRecords(
      {rec({{K::class_, "OverheadTask"},
            {"actor", "kitty"},
            {"image", "overhead/heart"},
            {"removeAtEnd", true},
            {"duration", 300}}),
       rec({{K::class_, "OverheadTask"}, {"actor", "speaker"}, {"image", "overhead/note"}})});
  // 100 ms is inside the first task's 300 ms, so its overhead must still be showing.
  frames(100);
  EXPECT_EQ(kitty["overhead"]["image"].str(), "overhead/heart");
  frames(1000);
  EXPECT_TRUE(finished(anim));
  EXPECT_TRUE(kitty["overhead"].isNil());
  ASSERT_TRUE(speaker["overhead"].isTable()) << "without removeAtEnd the indicator stays";
  // One record without an actor clears the indicator of the speaker, so the task is not bound to
  // one character.
  playRecords({rec({{K::class_, "RemoveAllOverheadsTask"}})});
  frames(16);
  EXPECT_TRUE(speaker["overhead"].isNil());
}

TEST_F(StoryEffects, HintWaitsUntilTheArrowIsFollowed) {
  Value anim =
      playRecords({rec({{K::class_, "HintTask"}, {"target", "radio"}, {"hintDirection", "down"}})});
  // The hint gives no duration and must not end by itself, however long nobody follows it.
  frames(500);
  EXPECT_FALSE(finished(anim));
  // Following the arrow to the hint's own target is what ends the task.
  invoke(global("hints"), "followArrow", object("radio"));
  frames(32);
  EXPECT_TRUE(finished(anim));
}

TEST_F(StoryEffects, FollowsSnapStopAndSurviveASkip) {
  add({{K::class_, "Sprite"}, {K::name, "dog"}, {K::x, 0}, {K::y, 0}});
  Value start = rec({{K::class_, "StartFollowTask"},
                     {"follower", "dog"},
                     {"leader", "kitty"},
                     {"easeIn", 0},
                     {"easeOut", 0},
                     {"name", "walkies"}});
  playRecords({start});
  frames(32);
  EXPECT_EQ(object("dog")["x"].asNumber(), 900) << "easeIn 0 and easeOut 0 snap in one frame";
  playRecords({rec({{K::class_, "StopFollowTask"}, {"name", "walkies"}})});
  frames(32);
  // The follow is an object of the level under the name from the record; stopping it takes the
  // object away.
  EXPECT_TRUE(object("walkies").isNil());

  // Skipped start, then skipped stop: one follow object, and the dog beside the leader.
  object("dog").asTable()->set(Value("x"), 10);
  // Both the start, with its duration of 1000, and the stop are reached by the same skip. The
  // start must still place the dog before the stop ends the follow.
  Value lockX = rec({{K::class_, "StartFollowTask"},
                     {"follower", "dog"},
                     {"leader", "kitty"},
                     {"lockOffsetX", true},
                     {"name", "walkies"},
                     {"duration", 1000}});
  playRecords({lockX, rec({{K::class_, "StopFollowTask"}, {"name", "walkies"}})});
  frames(16);
  ts->requestSkip();
  frames(32);
  EXPECT_EQ(object("dog")["x"].asNumber(), 10) << "the locked horizontal offset is kept";
  // Just the horizontal offset is locked, so the dog takes on the leader's y of 700 while its x of
  // 10 stays.
  EXPECT_EQ(object("dog")["y"].asNumber(), 700);
  int follows = 0;
  // Counts the children directly, since a lookup by name could not tell one leftover from two.
  // After the skipped stop there must be none.
  for (const auto& c : level->gameLayer->children())
    if (c->name == "walkies" && !c->deleted) ++follows;
  EXPECT_EQ(follows, 0);
  // The text after << is evaluated just when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(rt().assertions.empty()) << rt().assertions.front();
}

TEST_F(StoryEffects, CrowdTypesRotateAndWalksAreStaggered) {
  // The class is given in "default" alone; the types a, b and c add their look.
  level->set(Value("characterTypes"), rec({{"default", rec({{K::class_, "Character"}})},
                                           {"a", rec({{"look", "a"}})},
                                           {"b", rec({{"look", "b"}})},
                                           {"c", rec({{"look", "c"}})}}));
  Value points = Value(list({rec({{"x", 1}, {"y", 1}}), rec({{"x", 2}, {"y", 2}}),
                             rec({{"x", 3}, {"y", 3}}), rec({{"x", 4}, {"y", 4}})}));
  Value crowd = add({{K::class_, "CrowdController"},
                     {K::name, "crowd"},
                     {"actorAppearances", Value(list({"a", "b", "c"}))},
                     {"actorCount", 4},
                     {"spawnPoints", points}});
  // The crowd was added to a level that is already running, so the test calls the hook that spawns
  // the actors itself.
  invoke(crowd, "onLevelInitialized");
  Table& actors = *crowd["actors"].asTable();
  ASSERT_EQ(actors.length(), 4u);
  std::string looks;
  for (size_t i = 1; i <= 4; ++i) looks += actors.rawget(Value(double(i)))["look"].str();
  // Actor i takes appearance (i mod 3) + 1: 1 gives b, 2 gives c, 3 gives a and 4 gives b again.
  EXPECT_EQ(looks, "bcab");
  EXPECT_EQ(actors.rawget(Value(1))[K::name].str(), "crowd_actor1");
  // For the third actor (3 mod 4) + 1 = 4, the last point, whose x is 4.
  EXPECT_EQ(actors.rawget(Value(3))["x"].asNumber(), 4) << "point (i mod m) + 1";

  playRecords({rec({{K::class_, "CrowdWalkToTask"},
                    {"crowdControllerName", "crowd"},
                    {"randomDelay", 500},
                    {"removeWhenDone", true},
                    {"target", rec({{"x", 300}, {"y", 4}})}})});
  // The time has to cover the delay of up to 500 ms and the walk of about 300 px. The list keeps
  // its four entries after the removal, which is why they can still be read.
  frames(3000);
  for (size_t i = 1; i <= 4; ++i)
    EXPECT_TRUE(actors.rawget(Value(double(i)))["__deleted"].truthy()) << i;

  // Hiding the controller must reach its actors on the next frame.
  crowd.asTable()->set(Value("visible"), false);
  frames(16);
  EXPECT_FALSE(actors.rawget(Value(2))["visible"].truthy());
}

TEST_F(StoryEffects, ClipsPlayOnceAndSkipToTheirLastPose) {
  Value clip = clipNamed(Value("airplane_loop"));
  ASSERT_TRUE(clip.isTable());
  EXPECT_DOUBLE_EQ(clipLength(clip, 1), 875);
  // The second argument is the speed: at double speed 875 ms become 437.5.
  EXPECT_DOUBLE_EQ(clipLength(clip, 2), 437.5);
  Value plane = add({{K::class_, "Sprite"}, {K::name, "plane"}});
  // The parts carry the root's name as a prefix, "plane_wheel" for example. The taxi below has
  // parts without such a prefix, so both ways of naming are covered.
  for (const char* part : {"wheel1", "wheel", "door"})
    invoke(plane, "addChild",
           rec({{K::class_, "Sprite"}, {K::name, Value(std::string("plane_") + part)}}));
  Value anim = playRecords({rec({{K::class_, "PlayPrefabAnimationTask"},
                                 {"animation", "airplane_loop"},
                                 {"animationRootNode", "plane"}})});
  Value wheel = object("plane_wheel");
  frames(16);
  EXPECT_EQ(wheel["rotation"].asNumber(), 0);
  // 448 ms is about half of the clip, so the wheel is on its way to -720 but not there yet.
  frames(432);
  EXPECT_LT(wheel["rotation"].asNumber(), -300);
  // 948 ms is past the length of 875. The last pose has to stay and must not jump back to the
  // first one.
  frames(500);
  EXPECT_TRUE(finished(anim));
  EXPECT_EQ(wheel["rotation"].asNumber(), -720);

  Value taxi = add({{K::class_, "Sprite"}, {K::name, "cab"}});
  for (const char* part : {"taxi_dooropen", "taxi_tires"})
    invoke(taxi, "addChild", rec({{K::class_, "Sprite"}, {K::name, Value(part)}}));
  anim = playRecords({rec({{K::class_, "PlayPrefabAnimationTask"},
                           {"animation", "taxi_brake"},
                           {"animationRootNode", "cab"}})});
  frames(48);
  EXPECT_FALSE(object("taxi_dooropen")["visible"].truthy()) << "parts found by their plain name";
  // The door is hidden near the start and visible in the last frame, so its return shows that the
  // skip applied the final pose and did not just stop the clip.
  ts->requestSkip();
  frames(16);
  EXPECT_TRUE(finished(anim));
  EXPECT_TRUE(object("taxi_dooropen")["visible"].truthy()) << "the last frame's pose";
}

// A once clip of 875 ms ends at 875, whatever the frame time, passing the rest of the frame on.
TEST_F(StoryEffects, AOnceClipEndsAtItsLength) {
  // With 16 ms the clip ends inside a frame: 55 ticks make 880 ms, yet 875 must be reported. With
  // 125 ms the seventh tick lands on 875 exactly.
  for (double step : {16.0, 125.0}) {
    SCOPED_TRACE(step);
    Value plane = add({{K::class_, "Sprite"}, {K::name, "plane"}});
    invoke(plane, "addChild", rec({{K::class_, "Sprite"}, {K::name, "plane_wheel"}}));
    double ended = -1;
    // The callback writes to a local variable of this pass, so the observer has to be reset before
    // the pass ends.
    ts->observer.animationFinished = [&](TasksAnimation&, double t) { ended = t; };
    double start = ts->now();
    Value anim = playRecords({rec({{K::class_, "PlayPrefabAnimationTask"},
                                   {"animation", "airplane_loop"},
                                   {"animationRootNode", "plane"}})});
    // The limit of 200 ticks keeps a clip that does not end from hanging the test; the check after
    // the loop then fails.
    for (int f = 0; f < 200 && !finished(anim); ++f) mainLoop().tick(step);
    ts->observer = {};
    EXPECT_TRUE(finished(anim));
    EXPECT_DOUBLE_EQ(ended - start, 875);
    // The next pass adds another sprite named "plane", and the clip must find that one.
    invoke(plane, "remove");
  }
}

TEST_F(StoryEffects, ClipErrorsAssert) {
  // Recording lets the test go on after an assertion and read the texts. The record has neither a
  // known clip nor a root, and both are reported, in this order.
  rt().assertMode = AssertMode::Record;
  playRecords({rec({{K::class_, "PlayPrefabAnimationTask"}, {"animation", "nope"}})});
  frames(16);
  EXPECT_EQ(rt().assertions, (std::vector<std::string>{"Animation: nope could not be found!",
                                                       "No animation object assigned!"}));
}

// Every descriptor file under content/ names task classes that are registered.
TEST_F(StoryEffects, EveryContentDescriptorNamesKnownClasses) {
  namespace fs = std::filesystem;
  std::vector<std::string> unknown;
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(contentRoot())) {
    std::string rel = fs::relative(e.path(), contentRoot()).string();
    if (!e.is_regular_file() || e.path().extension() != ".cfg") continue;
    // Each file gets a new, empty table, so whatever is in it after loading comes from this file.
    setGlobal("animationsDesc", Value(Table::make()));
    // Content paths are given without their ending, so the four characters of ".cfg" are cut off.
    std::string path = rel.substr(0, rel.size() - 4);
    // A file that does not load is passed over here; this test looks just at class names.
    if (!doContent(path).ok) continue;
    Table* desc = global("animationsDesc").asTable();
    size_t count = 0;
    if (desc) desc->forEach([&](const Value&, const Value&) { ++count; });
    // Many kinds of content may share the ending, so a file that filled in no descriptor is not
    // counted. This also covers a missing table, which makes the use of desc below valid.
    if (count == 0) continue;
    ++files;
    desc->forEach([&](const Value&, const Value& d) {
      Table* l = d.isTable() ? d["list"].asTable() : nullptr;
      if (!l) return;
      l->forEach([&](const Value&, const Value& r) {
        Value cls = r.isTable() ? r[K::class_] : Value();
        Table* c = cls.isString() ? getClass(cls.str()) : nullptr;
        // Records without a class name are passed over. An unknown name is kept with its path, so
        // the failure tells where to look.
        if (cls.isString() && !c) unknown.push_back(path + ": " + cls.str());
      });
    });
  }
  // Without this check the test would pass when the folder holds no descriptors at all, since the
  // list of unknown names would be empty too.
  EXPECT_GT(files, 0u);
  EXPECT_TRUE(unknown.empty()) << unknown.front();
}

}  // namespace
}  // namespace lo::testing
