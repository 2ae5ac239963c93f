/*
 * Turns a declaration table into a live node, recursing through its children so that one call
 * yields a whole subtree. buildNode picks a class name, instantiates the class, attaches the built
 * children, copies the keys in and runs `init`. The nested calls share gBuilding, which stops a
 * declaration that holds itself and one that nests too deep. A child that cannot be built is left
 * out and its siblings are still built.
 */
#include "platform/core/node_builder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/core/script_services.h"

namespace lo {

namespace {

// A class given by the declaration wins, as a string or a class table, then the caller's default;
// the keys decide last. With no default, {image = .., text = ..} becomes a Label, because text is
// tested before image.
std::string classNameOf(Table* decl, std::string_view defaultClass) {
  Value c = decl->rawget(K::class_);
  if (c.isString()) return c.str();
  if (Table* cls = c.asTable(); cls && cls->classInfo()) return cls->rawget(K::className).str();
  if (!defaultClass.empty()) return std::string(defaultClass);
  if (decl->rawhas(K::text) || decl->rawhas(K::textId)) return "Label";
  if (decl->rawhas(K::image)) return "Sprite";
  return "GameNode";
}

void buildChildren(GameNode& parent, const Value& list) {
  Table* t = list.asTable();
  if (!t) return;
  t->forEach([&](const Value& k, const Value& v) {
    Table* d = v.asTable();
    if (!d) return;
    Ref<GameNode> child = buildNode(d);
    if (!child) return;
    // The key serves as a fallback name: {ok = {..}} gives a child named "ok" unless it already
    // has a name.
    if (child->name.empty() && k.isString()) child->name = k.str();
    parent.addChild(child);
  });
}

// The declarations being built, outermost first: one met again holds itself, and real
// declarations nest a few levels, far fewer than the bound.
std::vector<const Table*> gBuilding;
constexpr size_t kMaxDeclarationDepth = 100;

bool declarationFits(Table* decl, const std::string& name) {
  if (std::find(gBuilding.begin(), gBuilding.end(), decl) != gBuilding.end()) {
    qfAssert(false, "Declaration of class '" + name +
                        "' holds itself among its children; it is skipped there");
    return false;
  }
  if (gBuilding.size() >= kMaxDeclarationDepth) {
    qfAssert(false, "Declaration of class '" + name + "' nests deeper than " +
                        std::to_string(kMaxDeclarationDepth) + " levels; it is skipped");
    return false;
  }
  return true;
}

Table* presetOf(const Value& setup) {
  if (setup.isString()) return declaration("setups", setup.str());
  return setup.asTable();
}

}  // namespace

Table* declaration(std::string_view registry, std::string_view id) {
  Table* reg = globals().rawget(Value(registry)).asTable();
  return reg ? reg->rawget(Value(id)).asTable() : nullptr;
}

Ref<GameNode> buildNode(Table* decl, std::string_view defaultClass) {
  if (!decl) return {};
  std::string name = classNameOf(decl, defaultClass);
  if (!declarationFits(decl, name)) return {};
  Table* cls = getClass(name);
  if (!cls || !cls->classInfo()) {
    Value blueprint = decl->rawget(K::blueprint);
    qfAssert(false, blueprint.isString() ? "Blueprint '" + blueprint.str() + "' names class '" +
                                               name + "', which is not built"
                                         : "Unknown class '" + name + "' in declaration");
    return {};
  }
  Ref<Table> obj = instantiate(cls);
  Ref<GameNode> node(dynamic_cast<GameNode*>(obj.get()));
  if (!node) {
    qfAssert(false, "Class '" + name + "' in declaration is no node class");
    return {};
  }
  gBuilding.push_back(decl);
  // The pop must happen on a throw too: a declaration left in gBuilding would be refused as its
  // own ancestor when next built.
  try {
    buildChildren(*node, decl->rawget(K::components));
    buildChildren(*node, decl->rawget(K::children));
  } catch (...) {
    gBuilding.pop_back();
    throw;
  }
  gBuilding.pop_back();
  // The preset is copied first, so the declaration's own value is written last where both set a
  // key.
  if (Table* preset = presetOf(decl->rawget(K::setup))) copySetupTable(node.get(), preset);
  copySetupTable(node.get(), decl);
  protectedInvoke(Value(node), K::init, Value(decl));
  return node;
}

}  // namespace lo
