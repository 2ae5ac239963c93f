#include "platform/animation.h"

#include <cmath>
#include <limits>
#include <map>

#include "tests/platform/platform_fixture.h"

namespace lo {
namespace {

using Animation = testing::PlatformTest;

struct OnceCase {
  const char* what;
  // Starts the animation on the sprite; may act on the handle after a first frame.
  std::function<void(testing::PlatformTest&, Value sprite, std::function<Value(const char*)> note)>
      play;
  std::map<std::string, int> calls;  // how often each call fired, in the end
  bool nodeRemoved = false;
};

Value animate(Value sprite, std::initializer_list<Value> steps) {
  Values args(steps);
  return first(callMethod(sprite, Value("animate"), args));
}

void frames(int n) {
  for (int i = 0; i < n; ++i) mainLoop().tick(16);
}

TEST_F(Animation, EveryCallStepAndCallbackFiresExactlyOnce) {
  std::vector<OnceCase> cases = {
      {"one zero-duration step",
       [](auto&, Value s, auto note) {
         animate(s, {rec({{"call", note("a")}})});
       },
       {{"a", 1}}},
      {"zero-duration steps in a row",
       [](auto&, Value s, auto note) {
         animate(s, {rec({{"call", note("a")}}), rec({{"call", note("b")}}),
                     rec({{"delay", 0}, {"call", note("c")}})});
       },
       {{"a", 1}, {"b", 1}, {"c", 1}}},
      {"zero-duration group then a step",
       [](auto&, Value s, auto note) {
         animate(s, {Value(list({rec({{"call", note("a")}}), rec({{"call", note("b")}})})),
                     rec({{"call", note("c")}})});
       },
       {{"a", 1}, {"b", 1}, {"c", 1}}},
      {"a call removes its own node",
       [](auto&, Value s, auto note) {
         Value a = note("a");
         Value removeSelf = fn([a, s](Args) {
           a();
           invoke(s, "remove");
         });
         animate(s, {rec({{"call", removeSelf}}), rec({{"duration", 10}, {"call", note("b")}})});
       },
       {{"a", 1}},
       true},
      {"a remove step ends the chain",
       [](auto&, Value s, auto note) {
         animate(s, {rec({{"call", note("a")}, {"remove", true}}), rec({{"call", note("b")}})});
       },
       {{"a", 1}},
       true},
      {"finish ends a running step at once",
       [](auto&, Value s, auto note) {
         Value h = animate(s, {rec({{"duration", 1000}, {"call", note("a")}})});
         frames(3);
         invoke(first(invoke(h, "getContent", Value(0))), "finish");
       },
       {{"a", 1}}},
      {"a removed handle runs nothing more",
       [](auto&, Value s, auto note) {
         Value h = animate(s, {rec({{"duration", 100}, {"call", note("a")}})});
         frames(2);
         invoke(h, "remove");
       },
       {}},
      {"atEnd on a finished handle still runs once",
       [](auto&, Value s, auto note) {
         Value h = animate(s, {rec({{"call", note("a")}})});
         frames(2);
         invoke(h, "atEnd", rec({{"call", note("b")}}));
       },
       {{"a", 1}, {"b", 1}}},
      {"a call begins another animation on its node",
       [](auto&, Value s, auto note) {
         Value b = note("b");
         Value a = note("a");
         Value chain = fn([a, b, s](Args) {
           a();
           animate(s, {rec({{"call", b}})});
         });
         animate(s, {rec({{"duration", 20}, {"call", chain}})});
       },
       {{"a", 1}, {"b", 1}}},
      {"a zero-interval timer fires once a frame",
       [](auto&, Value s, auto note) {
         int left = 5;
         Value a = note("a");
         invoke(s, "doEvery", Value(0), fn([a, left](Args) mutable -> Values {
                  a();
                  return {Value(--left > 0 ? Value() : Value(false))};
                }));
       },
       {{"a", 5}}},
  };
  for (const OnceCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::map<std::string, int> fired;
    auto note = [&](const char* tag) {
      std::string t = tag;
      return fn([&fired, t](Args) { ++fired[t]; });
    };
    Ref<GameNode> sprite = node("Sprite");
    Ref<GameNode> parent = node("GameNode", "parent");
    parent->addChild(sprite);
    c.play(*this, Value(sprite), note);
    frames(100);
    EXPECT_EQ(fired, c.calls);
    EXPECT_EQ(sprite->deleted, c.nodeRemoved);
    EXPECT_EQ(animations().running(), 0u);
  }
}

TEST_F(Animation, EasesAndValueTracks) {
  Ref<GameNode> s = node("Sprite");
  s->x = 100;
  animateSteps(s.get(), {rec({{"duration", 100}, {"x", 200}, {"scale", 3}, {"ease", "easeIn"}}),
                         rec({{"duration", 100}, {"rotation", 90}, {"ease", "easeOut"}}),
                         rec({{"visible", false}})});
  run(50, 10);
  EXPECT_DOUBLE_EQ(s->x, 125);  // a quarter of the way at half the time
  EXPECT_DOUBLE_EQ(s->scaleY, 1.5);
  run(100, 10);
  EXPECT_DOUBLE_EQ(s->x, 200);
  EXPECT_DOUBLE_EQ(s->rotation, 67.5);
  EXPECT_TRUE(s->visible);
  run(50, 10);
  EXPECT_DOUBLE_EQ(s->rotation, 90);
  EXPECT_FALSE(s->visible);
}

TEST_F(Animation, FramesBlinksSoundsAndParticles) {
  Ref<GameNode> s = node("Sprite");
  animateSteps(s.get(),
               {rec({{"startframe", 2}, {"endframe", 5}, {"frametime", 100}, {"sound", "sound/x"}}),
                rec({{"blink", Value(record({{"startAlpha", 1},
                                             {"endAlpha", 0},
                                             {"fadeIn", 50},
                                             {"fadeOut", 50},
                                             {"loops", 2}}))}}),
                rec({{"particle", "particles/effects"}, {"emitter", "puff"}, {"ex", 5}})});
  run(250, 10);
  EXPECT_EQ(s->frame, 4);
  run(150, 10);
  EXPECT_EQ(s->frame, 5);  // 400 ms: the run of four frames has ended
  run(50, 10);
  EXPECT_DOUBLE_EQ(s->alpha, 0);  // the blink's first fade-out
  run(150, 10);
  EXPECT_DOUBLE_EQ(s->alpha, 1);
  GameNode* puff = s->findChild("puff");
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->x, 5);
  EXPECT_EQ(Value(static_cast<Table*>(puff))["library"].str(), "particles/effects");
}

// Frame numbers and frame times past what an int holds stay inside the range they name.
TEST_F(Animation, FrameRangesBeyondAnIntStayInTheirRange) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Case {
    double start, end, frameTime;
    int midway;
  } cases[] = {
      {1e300, -1e300, 1e-300, kMin},
      {-1e300, 1e300, 1e-300, kMax},
      {std::nan(""), 5, 100, 0},
      {3, std::nan(""), 1e-300, 3},
  };
  for (const Case& c : cases) {
    Ref<GameNode> s = node("Sprite");
    animateSteps(s.get(), {rec({{"startframe", c.start},
                                {"endframe", c.end},
                                {"frametime", c.frameTime},
                                {"duration", 100}})});
    run(50, 10);
    EXPECT_EQ(s->frame, c.midway) << c.start << " " << c.end;
  }
}

TEST_F(Animation, NodesAndTheirAnimationsAreFreedWithTheirCycles) {
  auto batch = [&] {
    for (int i = 0; i < 200; ++i) {
      Ref<GameNode> parent = node("GameNode", "p"), child = node("Sprite", "c");
      parent->addChild(child);
      Value h =
          animate(Value(child), {rec({{"duration", 1000}, {"x", 5}}), rec({{"call", Value()}})});
      // Node -> handle -> node, and the handle's client holding the node.
      Value(child).asTable()->set(Value("anim"), h);
      h.asTable()->set(Value("client"), Value(child));
      if (i % 2) child->remove();
    }
    frames(2);
    animations().clear();
    // Tables that closures of freed tables held become garbage in the following pass.
    while (collectCycles() > 0) {
    }
    return Table::liveCount();
  };
  size_t first = batch();
  EXPECT_EQ(batch(), first);  // playing on keeps memory flat
}

}  // namespace
}  // namespace lo
