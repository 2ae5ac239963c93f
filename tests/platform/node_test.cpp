// GameNode: state by name, children, typed lists, points and hit tests, nodes from declarations.
#include "platform/core/node.h"

#include <gtest/gtest.h>

#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/node_builder.h"
#include "platform/core/node_walk.h"
#include "tests/platform/platform_fixture.h"

namespace lo {
namespace {

using Nodes = testing::PlatformTest;

// Values are written through the table's own `set` and then read from the C++ fields of the same
// node, so the class has to map each name to its member in both directions.
TEST_F(Nodes, StateIsReachableByNameThroughTheClass) {
  Value s(node("Sprite", "hero"));
  s.asTable()->set(Value("x"), Value(10));
  // One write of `scale` lands in both `scaleX` and `scaleY`.
  s.asTable()->set(Value("scale"), Value(2));
  s.asTable()->set(Value("image"), Value("images/hero"));
  s.asTable()->set(Value("textId"), Value("NO_SUCH_TEXT"));
  auto* n = asNode(s);
  EXPECT_EQ(n->x, 10);
  EXPECT_EQ(n->scaleX, 2);
  EXPECT_EQ(n->scaleY, 2);
  EXPECT_EQ(s["image"].str(), "images/hero");
  EXPECT_EQ(s["text"].str(), "NO_SUCH_TEXT");  // a missing text shows its id
  EXPECT_FALSE(s["clickable"].truthy());
  // The default comes from the class: a Button is clickable from the start, while the Sprite it
  // derives from is not.
  EXPECT_TRUE(Value(node("Button", "b"))["clickable"].truthy());
  EXPECT_TRUE(derivesFrom(Value(node("Button", "b")), "Sprite"));
  EXPECT_FALSE(s[K::__deleted].truthy());
  // Every node is a ScriptObject and copies presets through the normal write.
  invoke(s, "copySetupTable",
         Value(record({{Value("alpha"), Value(0.25)}, {Value("class"), Value(1)}})));
  // The preset also carries a `class` key holding a number; after the copy the node must still
  // answer to its class chain.
  EXPECT_EQ(n->alpha, 0.25);
  EXPECT_TRUE(derivesFrom(s, "ScriptObject"));
}

TEST_F(Nodes, ChildrenByNameWalkAndRemoval) {
  Ref<GameNode> root = node("GameNode", "root");
  Ref<GameNode> a = node("Sprite", "a"), b = node("Sprite", "b"), a1 = node("Label", "a1");
  root->addChild(a);
  root->addChild(b);
  a->addChild(a1);
  // `findChild` searches the whole subtree: a1 is a child of a, not of root. A name it can't find
  // gives null.
  EXPECT_EQ(root->findChild("a1"), a1.get());
  EXPECT_EQ(root->findChild("zzz"), nullptr);
  std::vector<std::string> walk;
  // `getNext` goes depth first, parent before children and siblings in the order they were added,
  // and gives null once the subtree of the node passed in is used up.
  for (GameNode* n = root.get(); n; n = n->getNext(root.get())) walk.push_back(n->name);
  EXPECT_EQ(walk, (std::vector<std::string>{"root", "a", "a1", "b"}));
  // A walk started inside a subtree stays inside it.
  EXPECT_EQ(a1->getNext(a.get()), nullptr);
  // Unlike `findChild`, which returned null for "zzz" without a word, the script's `getChild`
  // records an assertion for a missing name. The count of one covers both lookups.
  first(invoke(Value(root), "getChild", Value("missing")));
  EXPECT_EQ(rt().assertions.size(), 1u);
  // Removal marks the whole subtree deleted and detaches its top. The local references keep a and
  // a1 alive, so their flags can still be read afterwards.
  a->remove();
  EXPECT_TRUE(a->deleted);
  EXPECT_TRUE(a1->deleted);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(root->findChild("a1"), nullptr);
  invoke(Value(b), "setObsolete", Value(true));
  EXPECT_TRUE(b->obsolete);
}

// The shared typed lists follow every change to the tree: an add, a removal, a reparenting, the
// destruction of a subtree, and a change made while a frame goes through a list.
TEST_F(Nodes, TypedListsFollowTheTreeAsItChanges) {
  Ref<GameNode> root = node("GameNode", "root");
  // Reads the names from the shared typed list, while `walked` below gathers them by a new walk of
  // the tree. Comparing the two shows that the list has kept both the members and the order of the
  // tree.
  auto names = [&] {
    std::vector<std::string> out;
    for (GameNode* n : nodesUnder<GameNode>(root.get())) out.push_back(n->name);
    return out;
  };
  auto walked = [&] {
    std::vector<std::string> out;
    // The callback returns false to let the walk go on to the next node.
    walkTree(root.get(), [&](Table* t) {
      out.push_back(static_cast<GameNode*>(t)->name);
      return false;
    });
    return out;
  };
  Ref<GameNode> a = node("Sprite", "a"), b = node("Label", "b");
  root->addChild(a);
  root->addChild(b);
  a->addChild(node("Label", "a1"));
  EXPECT_EQ(names(), (std::vector<std::string>{"root", "a", "a1", "b"}));
  // The two labels are b and a1; the sprite a that holds a1 is not counted.
  EXPECT_EQ(nodesUnder<Label>(root.get()).size(), 2u);
  // Adding a node that already has a parent moves it with its subtree, so a1 goes along and both
  // now come after b.
  b->addChild(a);  // reparented
  EXPECT_EQ(names(), walked());
  EXPECT_EQ(names(), (std::vector<std::string>{"root", "b", "a", "a1"}));
  // Each node seen in a frame adds a child to the root and removes the one before it.
  std::vector<Ref<GameNode>> seen;
  // The nodes are copied into owning references first, since the loop below changes the tree the
  // list describes and removes nodes it has yet to visit.
  for (GameNode* n : nodesUnder<GameNode>(root.get())) seen.emplace_back(n);
  for (const Ref<GameNode>& n : seen) {
    root->addChild(node("Sprite", ("new_" + n->name).c_str()));
    // Removing b takes a and a1 out of the tree with it, yet each still gets its turn: it adds its
    // sprite to the root and is removed itself. Root stays, as it holds the new sprites.
    if (n.get() != root.get()) n->remove();
  }
  EXPECT_EQ(names(), walked());
  EXPECT_EQ(names(), (std::vector<std::string>{"root", "new_root", "new_b", "new_a", "new_a1"}));
  // Both labels went with b, and the nodes added in the loop are sprites.
  EXPECT_EQ(nodesUnder<Label>(root.get()).size(), 0u);
  {
    // This tree dies at the end of the block. The next `other` may be given the same address, so a
    // list that outlived its root would show up there as a leftover label.
    Ref<GameNode> other = node("GameNode", "other");
    other->addChild(node("Label", "gone"));
    EXPECT_EQ(nodesUnder<Label>(other.get()).size(), 1u);
  }
  Ref<GameNode> other = node("GameNode", "other");
  EXPECT_EQ(nodesUnder<Label>(other.get()).size(), 0u);
  EXPECT_TRUE(nodesUnder<GameNode>(nullptr).empty());
}

// Child points are turned first, then moved, then scaled by the parent. For (5, 0): a quarter turn
// gives (0, 5), the child's x makes it (10, 5), the root's scale (20, 10) and its position (120,
// 60).
TEST_F(Nodes, GlobalAndLocalPointsAndHitTests) {
  Ref<GameNode> root = node("GameNode", "root");
  root->x = 100;
  root->y = 50;
  root->scaleX = root->scaleY = 2;
  Ref<GameNode> child = node("Sprite", "c");
  child->x = 10;
  child->rotation = 90;
  child->width = 20;
  child->height = 10;
  root->addChild(child);
  Value g = first(invoke(Value(child), "toGlobal", Value(5), Value(0)));
  EXPECT_NEAR(g["x"].asNumber(), 120, 1e-9);
  EXPECT_NEAR(g["y"].asNumber(), 60, 1e-9);
  Value l = first(invoke(Value(child), "toLocal", g));
  EXPECT_NEAR(l["x"].asNumber(), 5, 1e-9);
  EXPECT_NEAR(l["y"].asNumber(), 0, 1e-9);
  EXPECT_TRUE(child->hitTest(120, 60));
  // (150, 60) comes back as local (5, -15), outside the centred box that reaches 10 across and 5
  // down from its middle.
  EXPECT_FALSE(child->hitTest(150, 60));
  // With this anchor the box spans 0 to 20 by 0 to 10 in local units. (118, 48) becomes (-1, 1),
  // which the centred box would have held, and (118, 52) becomes (1, 1).
  child->anchor = Value("topLeft");
  EXPECT_FALSE(child->hitTest(118, 48));
  EXPECT_TRUE(child->hitTest(118, 52));
}

// The preset named by `setup` is applied before the declaration's own keys: alpha 0.5 comes
// through from the preset, while tag goes from 7 to 9.
TEST_F(Nodes, DeclarationsBuildChildrenPresetThenKeys) {
  Table& setups = globalTable("setups");
  setups.rawset(Value("btn"),
                Value(record({{Value("alpha"), Value(0.5)}, {Value("tag"), Value(7)}})));
  auto decl = record(
      {{Value("class"), Value("Button")},
       {Value("name"), Value("ok")},
       {Value("setup"), Value("btn")},
       {Value("tag"), Value(9)},
       {Value("children"), Value(list({Value(record({{Value("name"), Value("label")},
                                                     {Value("textId"), Value("BTN_OK")}}))}))}});
  Ref<GameNode> n = buildNode(decl.get());
  ASSERT_TRUE(n);
  EXPECT_EQ(n->name, "ok");
  EXPECT_EQ(n->alpha, 0.5);
  EXPECT_EQ(n->tag, 9);  // the declaration's own key wins over the preset
  GameNode* label = n->findChild("label");
  ASSERT_NE(label, nullptr);
  // The child names no class; having a `textId`, it is built as a Label.
  EXPECT_TRUE(derivesFrom(Value(static_cast<Table*>(label)), "Label"));
  // The list is used up in building the children and is not left on the node as a plain key.
  EXPECT_FALSE(n->rawhas(Value("children")));
  globalTable("blueprints").rawset(Value("bar"), Value(record({{Value("name"), Value("bar")}})));
  // A string given to `addChild` is looked up among the blueprints, and the node built from it is
  // returned.
  Value bar = first(invoke(Value(n), "addChild", Value("bar")));
  EXPECT_EQ(asNode(bar)->parent(), n.get());
  // An unknown class gives an empty reference and an assertion that names it, not a node of some
  // default class.
  EXPECT_FALSE(buildNode(record({{Value("class"), Value("Nope")}}).get()));
  EXPECT_EQ(rt().assertions.back(), "Unknown class 'Nope' in declaration");
}

// A declaration among its own children, or nested past the bound, is cut there with an
// assertion; what lies above it is built.
TEST_F(Nodes, DeclarationsThatHoldThemselvesOrNestTooDeepAreCut) {
  Ref<Table> loop = record({{Value("name"), Value("loop")}});
  loop->rawset(Value("children"), Value(list({Value(loop)})));
  Ref<Table> deep = record({{Value("name"), Value("deep")}});
  // Each round wraps the previous table as the only child of a new one, so the named table ends up
  // 5000 levels down, far past the bound of 100.
  for (int i = 0; i < 5000; ++i) deep = record({{Value("children"), Value(list({Value(deep)}))}});
  struct Case {
    const char* what;
    Ref<Table> decl;
    const char* assertion;
  } cases[] = {{"loop", loop, "holds itself"}, {"deep", deep, "nests deeper than 100"}};
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of one shows the cut is reported once and not again
    // at every level above it.
    rt().assertions.clear();
    EXPECT_TRUE(buildNode(c.decl.get())) << c.what;
    ASSERT_EQ(rt().assertions.size(), 1u) << c.what;
    EXPECT_NE(rt().assertions[0].find(c.assertion), std::string::npos) << rt().assertions[0];
  }
  // Breaks the cycle, which would otherwise leave the table holding itself after the test.
  loop->rawset(Value("children"), Value());
}

}  // namespace
}  // namespace lo
