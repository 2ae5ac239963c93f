// ProgressBar: a back sprite, a fill sprite clipped to the fraction shown (its end caps kept
// whole) and an optional percentage label.
#include <algorithm>
#include <cmath>

#include "engine/keys.h"
#include "platform/core/node.h"
#include "platform/core/widgets.h"
#include "script/keys.h"
#include "script/super_call.h"
#include "script/ui/clip.h"
#include "script/ui/register.h"

namespace lo {

namespace {

std::string percentText(const Value& self, double p) {
  if (p >= 1) return "100%";
  if (p <= 0) return "0%";
  // Below 1 the rounded value is capped by maxPercentage: with the default 99, p 0.996 rounds to
  // 100 but shows 99%, so the label does not announce completion early.
  double shown = std::min(self[K::maxPercentage].asNumber(99), std::round(p * 100));
  return numberText(shown) + "%";
}

void setLabel(const Value& self, const std::string& text) {
  if (Table* label = self[K::label].asTable()) label->set(Value("text"), Value(text));
}

void redraw(const Value& self) {
  GameNode* front = asNode(self[K::front]);
  if (!front) return;
  double p = self[K::progress].asNumber(0);
  // A full bar drops its clip, which also brings the end cap into view.
  if (p >= 1) {
    clearClip(*front);
    return;
  }
  double startClip = self[K::startClip].asNumber(0), endClip = self[K::endClip].asNumber(0);
  double fx, fy;
  anchorFractions(front->anchor, fx, fy);
  double left = front->x - fx * front->width, top = front->y - fy * front->height;
  if (self[K::horizontal].truthy()) {
    // The start cap shows from p 0 on and only the span between the caps scales: width 200 with
    // caps 12 and 13 at p 0.5 gives 12 + 175 * 0.5 = 99.5.
    double w = startClip + (front->width - startClip - endClip) * p;
    setClip(*front, left, top, w, front->height);
    return;
  }
  // A vertical bar fills from the bottom, so the cap kept whole is endClip and the clip's top edge
  // moves up as h grows.
  double h = (front->height - startClip - endClip) * p + endClip;
  setClip(*front, left, top + front->height - h, front->width, h);
}

// A declared part becomes a child; the field then holds the node built.
void buildPart(const Value& self, const Value& key) {
  Value d = self[key];
  // A field that already holds a node is skipped, so running init again does not add the part
  // twice.
  if (!d.isTable() || asNode(d)) return;
  self.asTable()->set(key, first(invoke(self, "addChild", d)));
}

void init(SpriteExt& node, Args a) {
  Value self(&node);
  Table& me = *self.asTable();
  me.set(K::progress, 0);
  if (me.get(K::maxPercentage).isNil()) me.set(K::maxPercentage, 99);
  callSuper("ProgressBar", K::init, node, a);
  me.set(K::horizontal, !me.get(K::horizontal).isFalse());
  // The parts come before redraw, which does nothing until front holds a node.
  for (const Value& part : {K::back, K::front, K::label}) buildPart(self, part);
  for (const Value& clip : {K::startClip, K::endClip})
    if (!me.get(clip).isNumber()) me.set(clip, 0);
  redraw(self);
}

void setProgress(SpriteExt& node, Args a) {
  Value self(&node);
  double p = arg(a, 0).asNumber(0);
  // Stored without an upper cap, since redraw takes 1 and more as full; the label gets the raw p
  // because percentText handles both ends itself.
  self.asTable()->set(K::progress, p > 0 ? p : 0);
  setLabel(self, percentText(self, p));
  redraw(self);
}

void finish(SpriteExt& node, Args) {
  Value self(&node);
  self.asTable()->set(K::progress, 1);
  setLabel(self, "100%");
  redraw(self);
}

}  // namespace

void installProgressBar() {
  scriptClass("ProgressBar", "SpriteExt")
      .field("dumpFields", Value(list({"progress"})))
      .method<SpriteExt>("init", init)
      .method<SpriteExt>("setProgress", setProgress)
      .method<SpriteExt>("update", [](SpriteExt& node, Args) { redraw(Value(&node)); })
      .method<SpriteExt>("finish", finish);
}

}  // namespace lo
