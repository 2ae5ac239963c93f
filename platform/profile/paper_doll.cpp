/*
 * Dresses a doll by keeping a map from slot to item name and mirroring each change onto one child
 * sprite per slot. Pictures pass through three steps: a request sets a flag and a node, showing
 * takes the picture into the doll and clears the request, and saving copies it into a map shared
 * by all dolls. The desktop copy then works from that shared map and the last name used, not from
 * the doll it is called on. Scripts reach all of this through the methods registered at the end.
 */
#include "platform/profile/paper_doll.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/class_registry.h"
#include "engine/native_def.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"
#include "platform/core/node_accessors.h"
#include "platform/profile/save_store.h"

namespace lo {

namespace {

// Slots in drawing order, from the skin out.
const char* const kDrawOrder[] = {"body", "bottom", "shoes", "top", "dress", "accessory"};

PictureMaker& pictureMaker() {
  static PictureMaker maker;
  return maker;
}

std::string& lastKept() {
  static std::string name;
  return name;
}

// The slot of a named item: its record's `category` in the lists of `dollCategories`.
std::string slotOf(const std::string& item) {
  if (item == kBaseBody) return "body";
  Table* lists = global("dollCategories").asTable();
  for (size_t i = 1; lists && i <= lists->length(); ++i) {
    Table* list = global(toText(lists->get(Value(double(i))))).asTable();
    for (size_t j = 1; list && j <= list->length(); ++j) {
      Value rec = list->get(Value(double(j)));
      if (rec["name"] == Value(item)) return toText(rec["category"]);
    }
  }
  // An empty slot name means the item is unknown; `equip` refuses on it before changing anything.
  return "";
}

// Brings one slot's sprite in line with `slots`, creating it on first use. An empty slot keeps its
// sprite, hidden and without an image, so the child can be used again later.
void showSlot(PaperDoll& doll, const std::string& slot) {
  GameNode* part = doll.findChild(slot);
  if (!part) {
    Ref<GameNode> made = makeNode("Sprite");
    made->name = slot;
    doll.addChild(made);
    part = made.get();
  }
  std::string item = doll.inSlot(slot);
  part->visible = !item.empty();
  part->image = item.empty() ? "" : "images/paperdoll/" + item;
  part->width = doll.width;
  part->height = doll.height;
}

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The node's box on the screen, grown by the margins.
Box screenBox(const GameNode& n, double l = 0, double r = 0, double t = 0, double b = 0) {
  // Works in the node's own coordinates, with the anchor at 0. With fractions of 0.5, a width of
  // 700 and a left margin of 10, x0 is -360.
  double fx = 0.5, fy = 0.5;
  anchorFractions(n.anchor, fx, fy);
  double x0 = -fx * n.width - l, y0 = -fy * n.height - t;
  double x1 = (1 - fx) * n.width + r, y1 = (1 - fy) * n.height + b;
  // Starts inside out, so the first corner replaces all four sides. All four corners are converted
  // because under a rotation any of them may become the outermost.
  Box box{1e300, 1e300, -1e300, -1e300};
  for (auto [px, py] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
    n.toGlobal(px, py);
    box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px),
           std::max(box.bottom, py)};
  }
  return box;
}

void takePicture(PaperDoll& doll) {
  Box box =
      screenBox(doll, doll.paddingLeft, doll.paddingRight, doll.paddingTop, doll.paddingBottom);
  if (GameNode* with = doll.pictureWith.get(); with && !with->deleted) {
    Box w = screenBox(*with);
    box = {std::min(box.left, w.left), std::min(box.top, w.top), std::max(box.right, w.right),
           std::max(box.bottom, w.bottom)};
  }
  // Set even without a renderer: the picture then has a size but no pixels, which `copyToDesktop`
  // tells apart from no picture at all.
  doll.picture.taken = true;
  doll.picture.width = box.right - box.left;
  doll.picture.height = box.bottom - box.top;
  doll.picture.png =
      pictureMaker() ? pictureMaker()(box.left, box.top, doll.picture.width, doll.picture.height)
                     : "";
  doll.pictureRequested = false;
  // Lets go of the node, which the doll would otherwise keep referenced after the picture.
  doll.pictureWith = nullptr;
}

// Writes the picture through a temporary file renamed over the fixed name; false on failure.
bool writeDesktopCopy(const Picture& p, std::string& where) {
  std::string folder = dataFolder();
  if (folder.empty()) {
    where = "no data folder";
    return false;
  }
  namespace fs = std::filesystem;
  fs::path path = fs::path(folder) / kDesktopPictureName;
  fs::path temp = path;
  temp += ".tmp";
  {
    // The inner block closes the stream before the rename, so the file is complete when it takes
    // its final name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(p.png.data(), std::streamsize(p.png.size()));
    if (!out.flush()) {
      where = "cannot write " + temp.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  where = ec ? "cannot write " + path.string() + ": " + ec.message() : path.string();
  return !ec;
}

// `where` carries the path on success and the reason on failure, and the call is logged with it
// either way.
bool copyToDesktop() {
  auto kept = keptPictures().find(lastKept());
  std::string where;
  bool ok = false;
  if (kept == keptPictures().end() || !kept->second.taken)
    where = "no picture";
  else if (kept->second.png.empty())
    where = "a picture without pixels";
  else
    ok = writeDesktopCopy(kept->second, where);
  const Value args[] = {Value(where)};
  recordCall("paperDoll", "copyScreenshotToDesktop", Args(args, 1));
  if (!ok) printLine("copyScreenshotToDesktop: nothing copied (" + where + ")");
  return ok;
}

}  // namespace

bool PaperDoll::equip(const std::string& item) {
  std::string slot = slotOf(item);
  if (slot.empty()) {
    qfAssert(false, "PaperDoll: no doll item named '" + item + "'");
    return false;
  }
  if (slot == "dress") {
    slots.erase("top");
    slots.erase("bottom");
  } else if (slot == "top" || slot == "bottom") {
    slots.erase("dress");
  }
  slots[slot] = item;
  // Every slot is refreshed, since the rules above may have emptied others. On a new doll this
  // also creates the sprites in drawing order.
  for (const char* s : kDrawOrder) showSlot(*this, s);
  return true;
}

std::string PaperDoll::inSlot(const std::string& slot) const {
  auto it = slots.find(slot);
  return it == slots.end() ? "" : it->second;
}

bool PaperDoll::wears(const std::string& item) const {
  return std::any_of(slots.begin(), slots.end(), [&](const auto& s) { return s.second == item; });
}

void PaperDoll::clear(const std::string& slot) {
  slots.erase(slot);
  showSlot(*this, slot);
}

void setPictureMaker(PictureMaker maker) {
  pictureMaker() = std::move(maker);
}

std::map<std::string, Picture>& keptPictures() {
  static std::map<std::string, Picture> kept;
  return kept;
}

void installPaperDoll() {
  // Both are statics that outlive an install, so they are emptied together; a leftover name would
  // point at no kept picture.
  keptPictures().clear();
  lastKept().clear();
  ClassDef doll = nativeClass<PaperDoll>("PaperDoll", "GameNode");
  numberField(doll, "padding_left", &PaperDoll::paddingLeft);
  numberField(doll, "padding_right", &PaperDoll::paddingRight);
  numberField(doll, "padding_top", &PaperDoll::paddingTop);
  numberField(doll, "padding_bottom", &PaperDoll::paddingBottom);
  doll.method<PaperDoll>(
      "equipItem", [](PaperDoll& d, Args a) -> Values { return {d.equip(toText(arg(a, 0)))}; });
  doll.method<PaperDoll>("itemInSlot", [](PaperDoll& d, Args a) -> Values {
    return {Value(d.inSlot(toText(arg(a, 0))))};
  });
  doll.method<PaperDoll>(
      "isEquipped", [](PaperDoll& d, Args a) -> Values { return {d.wears(toText(arg(a, 0)))}; });
  doll.method<PaperDoll>("clearSlot", [](PaperDoll& d, Args a) { d.clear(toText(arg(a, 0))); });
  doll.method<PaperDoll>("requestScreenshot", [](PaperDoll& d, Args a) {
    recordCall("paperDoll", "requestScreenshot", a);
    d.pictureRequested = true;
    d.pictureWith = Ref<GameNode>(asNode(arg(a, 0)));
  });
  // A sprite shows the picture taken now; without a request it stays as it is.
  doll.method<PaperDoll>("showScreenshot", [](PaperDoll& d, Args a) {
    recordCall("paperDoll", "showScreenshot", a);
    // The request is used up here, so showing again without a new one presents the same picture.
    if (d.pictureRequested) takePicture(d);
    if (GameNode* s = asNode(arg(a, 0)); s && d.picture.taken) s->set(Value("hasPicture"), true);
  });
  doll.method<PaperDoll>("saveScreenshot", [](PaperDoll& d, Args a) {
    recordCall("paperDoll", "saveScreenshot", a);
    std::string name = toText(arg(a, 1));
    // Keeps a copy, so a later picture on the doll leaves it alone; saving under a name already
    // used replaces the earlier one.
    keptPictures()[name] = d.picture;
    lastKept() = name;
  });
  doll.method<PaperDoll>("copyScreenshotToDesktop",
                         [](PaperDoll&, Args) -> Values { return {copyToDesktop()}; });
}

}  // namespace lo
