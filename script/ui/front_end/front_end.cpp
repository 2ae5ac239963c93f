/*
 * Wires clicks to dialogs by name and passes calls on to script globals. A handler made by
 * callOwner walks up from the clicked node to the owning dialog at click time, then invokes the
 * named method there. sceneCall and qfCall look their function up on each call and return nothing
 * when it is not callable, so callers have to expect an empty result.
 */
#include "script/ui/front_end/front_end.h"

#include <vector>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/screen.h"

namespace lo::front_end {

void lookUp(const Value& node, std::initializer_list<std::pair<const char*, const char*>> parts) {
  for (const auto& [field, name] : parts) put(node, field, child(node, name));
}

Value ownerOf(GameNode* n, const char* className) {
  for (; n; n = n->parent()) {
    Value v(static_cast<Table*>(n));
    if (derivesFrom(v, className)) return v;
  }
  return Value();
}

Value callOwner(const char* ownerClass, const char* method) {
  // Copied into a string because the closure outlives this call and must not rely on the caller's
  // pointer.
  std::string cls = ownerClass;
  Value op(method);
  return fn(
      [cls, op](Args a) -> Values {
        Value owner = ownerOf(asNode(arg(a, 0)), cls.c_str());
        if (owner.isNil()) return {};
        return invoke(owner, op, arg(a, 0));
      },
      method);
}

void onClick(const Value& node, const char* ownerClass, const char* method) {
  put(node, "onClick", callOwner(ownerClass, method));
}

double levelNumberOf(const Value& key) {
  if (!key.isTable()) return 1;
  Value n = first(invoke(global("gameInfo"), "getLevelNumber", key["seasonID"], key["chapterID"],
                         key["levelID"]));
  // A result that is not a number also counts as level 1.
  return n.asNumber(1);
}

double unitWidth() {
  return screen().unitWidth;
}

double unitHeight() {
  return screen().unitHeight;
}

Values sceneCall(const char* op, std::initializer_list<Value> args) {
  Value scene = global("scene");
  // The scene goes first as the receiver, so scene:op(a) arrives as op(scene, a).
  std::vector<Value> all{scene};
  all.insert(all.end(), args.begin(), args.end());
  Value f = scene.isTable() ? scene[Value(op)] : Value();
  if (!f.isCallable()) return {};
  return f.call(Args(all.data(), all.size()));
}

Value qfCall(const char* op, std::initializer_list<Value> args) {
  Value f = global(std::string("QF.") + op);
  if (!f.isCallable()) return Value();
  std::vector<Value> all(args);
  return first(f.call(Args(all.data(), all.size())));
}

Value centredModal(const char* className, bool autoCenter, std::initializer_list<Value> parts) {
  return withChildren(
      decl({{"class", className},
            {"x", 0},
            {"y", 0},
            {"modal", true},
            {"anchor", "center"},
            {"autoCenter", autoCenter}}),
      {withChildren(decl({{"class", "GameNode"}, {"name", "gameNode"}, {"anchor", "center"}}),
                    parts)});
}

double messageTextSize() {
  return global("isPhone").truthy() ? 48 * 1.3 : 48;
}

}  // namespace lo::front_end
