// PointCollection: named lists of level points handed out one after another (the last one
// again once a list is used up) or at random.
#include <algorithm>

#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/widgets.h"
#include "script/objects/register.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Serves points from up to three lists, each described by a row naming its list, its random switch
// and its request counter. handOut raises the counter and passes it with the list to
// getPointFromArray, which turns it into an index or draws one at random.
struct PointList {
  const char* list;
  const char* random;
  const char* counter;
};

constexpr PointList kPoints{"points", "randomPoints", "pointsRequested"};
constexpr PointList kStartPoints{"startPoints", "randomStartPoints", "startPointsRequested"};
constexpr PointList kEndPoints{"endPoints", "randomEndPoints", "endPointsRequested"};

void init(SpriteExt& node, Args a) {
  callSuper("PointCollection", K::init, node, a);
  Table& self = node;
  for (const char* key : {kPoints.list, kStartPoints.list})
    if (self.get(Value(key)).isNil()) self.set(Value(key), Value(Table::make()));
  for (const PointList* p : {&kPoints, &kStartPoints, &kEndPoints}) self.set(Value(p->counter), 0);
}

// Returns nothing for a missing or empty list. The count is limited to the list's range, so with
// three points the requests 1, 2, 3, 4 give points 1, 2, 3, 3.
Values getPointFromArray(SpriteExt&, Args a) {
  Table* list = arg(a, 0).asTable();
  size_t length = list ? list->length() : 0;
  if (length == 0) return {};
  double n = arg(a, 2).asNumber(1);
  // The random switch replaces the count with a draw from 1 to the list's length.
  if (arg(a, 1).truthy()) {
    const Value range[] = {Value(1), Value(double(length))};
    n = first(global("math")["Random"].call(Args(range, 2))).asNumber(1);
  }
  size_t i = size_t(std::clamp(n, 1.0, double(length)));
  return {list->rawget(Value(double(i)))};
}

Values handOut(const Value& self, const PointList& p) {
  Table& me = *self.asTable();
  // Raised before use, so the first request asks for point 1. Requests in random mode are counted
  // too.
  double n = me.get(Value(p.counter)).asNumber(0) + 1;
  me.set(Value(p.counter), n);
  Value list = me.get(Value(p.list));
  qfAssert(list.isTable(), "PointCollection '" + toText(me.get(K::name)) + "' has no " + p.list);
  return invoke(self, "getPointFromArray", list, me.get(Value(p.random)), n);
}

}  // namespace

void installPointCollection() {
  scriptClass("PointCollection", "SpriteExt")
      .field("dumpFields",
             Value(list({"pointsRequested", "startPointsRequested", "endPointsRequested"})))
      .method<SpriteExt>("init", init)
      .method<SpriteExt>("getPointFromArray", getPointFromArray)
      .method<SpriteExt>("getPoint",
                         [](SpriteExt& node, Args) { return handOut(Value(&node), kPoints); })
      .method<SpriteExt>("getStartPoint",
                         [](SpriteExt& node, Args) { return handOut(Value(&node), kStartPoints); })
      .method<SpriteExt>("getEndPoint",
                         [](SpriteExt& node, Args) { return handOut(Value(&node), kEndPoints); });
}

}  // namespace lo
