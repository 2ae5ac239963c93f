/*
 * Plays keyframe clips by writing poses straight onto nodes. makeClipModifier turns a step record
 * into a ModifierClip; its begin looks up the parts and saves their poses, and advanceBody then
 * turns elapsed time into a frame number that show applies. clipNamed finds a clip by id and may
 * run a content file to get it. installFrameClips has to run first, since makeClipModifier
 * instantiates the class registered there.
 */
#include "platform/core/frame_clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"

namespace lo {

namespace {

// A part's state when the clip began. Offsets are added to this and not to the current values, so
// they never pile up from frame to frame.
struct Pose {
  double x, y, rotation, scaleX, scaleY, alpha;
};

class ModifierClip : public Modifier {
 public:
  Ref<Table> clip;
  Ref<GameNode> root;
  double speed = 1;
  bool loop = false;

  // Visits every Ref the clip holds. A new Ref member has to be added both here and in clearRefs;
  // rest_ holds plain numbers and needs neither.
  void traceRefs(const std::function<void(Table*)>& visit) const override {
    Modifier::traceRefs(visit);
    if (clip) visit(clip.get());
    if (root) visit(root.get());
    for (const auto& p : parts_)
      if (p) visit(p.get());
  }
  void clearRefs() override {
    Modifier::clearRefs();
    clip = {};
    root = {};
    parts_.clear();
  }

 protected:
  void begin() override {
    Table* names = clip ? clip->get(K::objectNames).asTable() : nullptr;
    size_t n = names ? names->length() : 0;
    for (size_t i = 1; i <= n; ++i) {
      GameNode* part = findPart(toText(names->rawget(Value(double(i)))));
      // A part that is not found still takes a slot, because the index in parts_ and rest_ also
      // picks the part's record within a frame.
      parts_.emplace_back(part);
      rest_.push_back(
          part ? Pose{part->x, part->y, part->rotation, part->scaleX, part->scaleY, part->alpha}
               : Pose{});
    }
    frames_ =
        clip ? double(clip->get(K::data).asTable() ? clip->get(K::data).asTable()->length() : 0)
             : 0;
    double rate = clip ? clip->get(K::frameRate).asNumber(24) : 24;
    // Rate 25 at speed 1 gives 40 ms a frame, at speed 2 it gives 20. A product of zero or less
    // gives 0, which advanceBody treats as a clip already over.
    frameMs_ = rate * speed > 0 ? 1000 / (rate * speed) : 0;
    if (frames_ > 0) show(0);
  }

  // Returns the time left over once the clip has ended, or -1 while it runs. With 10 frames of 40
  // ms, going from 390 by 30 reaches 420, so 20 ms are returned.
  double advanceBody(double dt) override {
    if (frames_ == 0 || frameMs_ == 0) return dt;
    double length = frames_ * frameMs_;
    // Tested before the loop branch, so a finish request ends a looping clip too.
    if (finishRequested_) {
      show(size_t(frames_) - 1);
      return dt;
    }
    elapsed_ += dt;
    if (loop) {
      elapsed_ = std::fmod(elapsed_, length);
    } else if (elapsed_ >= length) {
      show(size_t(frames_) - 1);
      return elapsed_ - length;
    }
    // At 90 ms with 40 ms frames, 90 / 40 = 2.25 shows index 2, the third frame.
    show(size_t(std::floor(elapsed_ / frameMs_)));
    return -1;
  }

 private:
  GameNode* findPart(const std::string& name) const {
    if (!root) return nullptr;
    if (GameNode* n = root->findChild(root->name + "_" + name)) return n;
    return root->findChild(name);
  }

  // Rest plus the frame's offsets; a field the record leaves out is at rest.
  void show(size_t index) {
    // Needs clip to be set; the callers get here only with frames_ above 0, which begin takes from
    // the clip's data.
    Table* data = clip->get(K::data).asTable();
    Table* frame = data ? data->rawget(Value(double(index + 1))).asTable() : nullptr;
    for (size_t i = 0; i < parts_.size(); ++i) {
      GameNode* part = parts_[i].get();
      if (!part || part->deleted) continue;
      Table* rec = frame ? frame->rawget(Value(double(i + 1))).asTable() : nullptr;
      auto offset = [&](const Value& key) { return rec ? rec->rawget(key).asNumber(0) : 0.0; };
      const Pose& r = rest_[i];
      part->x = r.x + offset(K::x);
      part->y = r.y + offset(K::y);
      // A numeric `r` wins over `rotation`; the two are not added.
      part->rotation =
          r.rotation + (rec && rec->rawget(K::r).isNumber() ? offset(K::r) : offset(K::rotation));
      part->scaleX = r.scaleX + offset(K::scaleX);
      part->scaleY = r.scaleY + offset(K::scaleY);
      part->alpha = std::clamp(r.alpha + offset(K::alpha), 0.0, 1.0);
      // Unlike the offsets, visibility does not return to rest: a record without a boolean leaves
      // the part as it was last set.
      if (rec && rec->rawget(K::visible).isBool()) part->visible = rec->rawget(K::visible).truthy();
    }
  }

  std::vector<Ref<GameNode>> parts_;
  std::vector<Pose> rest_;
  double frames_ = 0, frameMs_ = 0, elapsed_ = 0;
};

}  // namespace

bool isClipStep(const Table& record) {
  return record.rawget(K::playFrameAnimation).isTable();
}

Ref<Modifier> makeClipModifier(Table* record, GameNode* node) {
  // The record must have passed isClipStep, as step is used without a check.
  Table* step = record->rawget(K::playFrameAnimation).asTable();
  Ref<Table> obj = instantiate(getClass("ModifierClip"));
  Ref<ModifierClip> m(static_cast<ModifierClip*>(obj.get()));
  m->node = Ref<GameNode>(node);
  if (Table* clip = step->get(K::animation).asTable()) m->clip = Ref<Table>(clip);
  if (GameNode* root = asNode(step->get(K::animationRootNode)))
    m->root = Ref<GameNode>(root);
  else
    m->root = Ref<GameNode>(node);
  m->speed = step->get(K::speed).asNumber(1);
  // Any other style, or none, plays once.
  m->loop = step->get(K::playStyle) == Value("loop");
  return m;
}

double clipLength(const Value& clip, double speed) {
  Table* data = clip.isTable() ? clip[K::data].asTable() : nullptr;
  double rate = clip.isTable() ? clip[K::frameRate].asNumber(24) : 24;
  if (!data || rate * speed <= 0) return 0;
  // 12 frames at rate 24 and speed 1 last 12 * 1000 / 24 = 500 ms.
  return double(data->length()) * 1000 / (rate * speed);
}

Value clipNamed(const Value& id) {
  if (!id.isString() || id.str().empty()) return {};
  Value clips = global("frameAnimations");
  if (Value c = clips.isTable() ? clips[id] : Value(); c.isTable()) return c;
  std::string path = "animations/" + id.str();
  std::string file = contentFile(path);
  std::error_code ec;
  // An id containing a slash of either kind is never loaded as a file. With ec passed, a failing
  // file check yields false and does not throw.
  if (file.empty() || id.str().find_first_of("/\\") != std::string::npos ||
      !std::filesystem::is_regular_file(file, ec))
    return {};
  if (ContentResult r = doContent(path); !r.ok) {
    qfAssert(false, r.error);
    return {};
  }
  // Fetched again because the file just run may have created or replaced the table; if it did not
  // define this id, the answer is nil.
  clips = global("frameAnimations");
  Value c = clips.isTable() ? clips[id] : Value();
  return c.isTable() ? c : Value();
}

void installFrameClips() {
  nativeClass<ModifierClip>("ModifierClip", "Modifier");
  if (!global("frameAnimations").isTable()) setGlobal("frameAnimations", Value(Table::make()));
}

}  // namespace lo
