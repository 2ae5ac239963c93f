// The sound, music and movie tasks.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/node.h"
#include "platform/task_system.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

const Value kSound{"sound"}, kVolume{"volume"}, kActor{"actor"}, kMusic{"music"},
    kQuickFade{"quickFade"}, kDuration{"duration"}, kPause{"pause"}, kFadeOutTime{"fadeOutTime"},
    kMovie{"movie"}, kSubtitleId{"subtitleId"}, kVideoEnded{"videoEnded"},
    kClickTimes{"clickTimes"}, kMaxClickTimes{"maxClickTimes"}, kVideo{"video"},
    kSubtitles{"subtitles"}, kParent{"parent"}, kTask{"task"};

constexpr double kMaxClicks = 10;
constexpr double kVideoFadeOut = 600;

bool skipping() {
  TaskSystem* ts = taskSystem();
  return ts && ts->skipping;
}

bool hasSound(Task& t) {
  bool has = !t.get(kSound).isNil();
  qfAssert(has, "Need to add sound");
  return has;
}

Values startPlaySound(Task& t, Args) {
  if (!hasSound(t) || skipping()) return {Value(false)};
  Value actor = t.get(kActor);
  if (actor.isTable() && actor["playSample"].isCallable())
    invoke(actor, "playSample", Value(&t));
  else
    playSample(nullptr, Value(&t));
  return {Value(false)};
}

Values startLoopSound(Task& t, Args) {
  if (!hasSound(t)) return {Value(false)};
  if (Value actor = t.get(kActor); actor.isTable())
    invoke(actor, "loopSample", Value(list({t.get(kSound), t.get(kVolume)})));
  return {Value(false)};
}

Values startStopLoop(Task& t, Args) {
  if (Value actor = t.get(kActor); actor.isTable()) invoke(actor, "stopLoopSample");
  return {Value(false)};
}

Values startMusic(Task& t, Args) {
  Value level = levelValue();
  if (!level.isTable()) return {Value(false)};
  Value music = t.get(kMusic);
  if (music.isNil()) music = level[kMusic];
  invoke(level, "setMusicAndMood", music, Value(t.get(kQuickFade).truthy()));
  return {Value(false)};
}

Values startFadeMusic(Task& t, Args) {
  if (Value level = levelValue(); level.isTable())
    invoke(level, "fadeMusic", t.get(kVolume), Value(t.duration()));
  return {Value(!t.get(Value("wait")).truthy())};
}

Values startPauseMusic(Task& t, Args) {
  if (Value level = levelValue(); level.isTable())
    invoke(level, "pauseMusic", t.get(kPause), t.get(kFadeOutTime));
  return {};
}

// ---- PlayMovieTask ----

Values videoLayout(Args a) {
  GameNode* v = asNode(arg(a, 0));
  if (!v || !v->parent()) return {};
  Value qf = global("QF");
  if (v->parent() == asNode(global("scene"))) {
    double w = first(invoke(qf, "getUnitWidth")).asNumber(2048);
    double h = first(invoke(qf, "getUnitHeight")).asNumber(1536);
    v->scaleX = v->scaleY = v->width > 0 ? w / v->width : 1;
    v->y = (h - v->height * v->scaleY) / 2;
  } else {
    v->scaleX = v->scaleY = v->width > 0 ? 2048 / v->width : 1;
    v->y = 150;
  }
  return {};
}

// The video's end: the task hears of it, and the video fades out and goes.
Values videoEnded(Args a) {
  Value video = arg(a, 0);
  if (Task* t = asTask(video["task"]); t && t->get(kVideo) == video) {
    t->set(kVideoEnded, true);
    t->set(kVideo, Value());
  }
  if (GameNode* v = asNode(video))
    animateSteps(v, {record({{"duration", kVideoFadeOut}, {"alpha", 0}, {"remove", true}})});
  return {};
}

Values initMovie(Task& t, Args) {
  Value level = levelValue();
  Value layer = level.isTable() ? level["guiLayer"] : Value();
  t.set(kParent, layer.isTable() ? layer : global("scene"));
  t.set(kVideoEnded, false);
  t.set(kClickTimes, 0);
  t.set(kMaxClickTimes, kMaxClicks);
  return {};
}

Values startMovie(Task& t, Args) {
  qfAssert(!t.get(kMovie).isNil(), "Need to add movie");
  Value parent = t.get(kParent);
  if (!parent.isTable()) return {Value(false)};
  Value video = first(invoke(parent, "addChild",
                             Value(record({{K::class_, "TheoraVideo"},
                                           {K::name, "video"},
                                           {"resourceID", t.get(kMovie)},
                                           {"autoSize", false},
                                           {"width", 2048},
                                           {"height", 1152}}))));
  if (!video.isTable()) return {Value(false)};
  t.set(kVideo, video);
  video.asTable()->set(kTask, Value(&t));
  static const Value onEnd = fn(videoEnded, "onEndReached");
  static const Value layout = fn(videoLayout, "layout");
  video.asTable()->set(Value("onEndReached"), onEnd);
  video.asTable()->set(Value("layout"), layout);
  invoke(video, "layout");
  invoke(video, "play");
  if (Value id = t.get(kSubtitleId); !id.isNil()) {
    Value subs = createSceneDialog("subtitle_player");
    if (subs.isTable()) {
      subs.asTable()->set(kSubtitleId, id);
      subs.asTable()->set(Value("autoUpdate"), false);
      invoke(global("scene"), "addChild", subs);
      invoke(subs, "show");
      t.set(kSubtitles, subs);
    }
  }
  return {Value(true)};
}

void obsolete(const Value& node) {
  if (node.isTable()) invoke(node, "setObsolete");
}

Values skipMovie(Task& t, Args) {
  obsolete(t.get(kVideo));
  obsolete(t.get(kSubtitles));
  t.set(kVideo, Value());
  t.set(kVideoEnded, true);
  return {};
}

Values updateMovie(Task& t, Args a) {
  baseUpdate(t, arg(a, 0).asNumber());
  if (t.get(kClickTimes).asNumber() >= t.get(kMaxClickTimes).asNumber(kMaxClicks)) skipMovie(t, {});
  Value subs = t.get(kSubtitles), video = t.get(kVideo);
  if (!isGone(subs) && !isGone(video)) invoke(subs, "setTime", video["time"]);
  return {Value(t.get(kVideoEnded).truthy())};
}

}  // namespace

void installSoundTasks() {
  taskClass("PlaySoundTask").method<Task>("start", startPlaySound);
  taskClass("LoopSoundTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      if (t.get(kVolume).isNil()) t.set(kVolume, 1);
                    })
      .method<Task>("start", startLoopSound);
  taskClass("StopLoopSoundTask").method<Task>("start", startStopLoop);
  taskClass("PlayMusicTask")
      .method<Task>("init", [](Task& t, Args) { t.set(kQuickFade, t.get(kQuickFade).truthy()); })
      .method<Task>("start", startMusic);
  taskClass("FadeMusicTask").method<Task>("start", startFadeMusic);
  taskClass("PauseMusicTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      if (t.get(kPause).isNil()) t.set(kPause, true);
                      if (t.get(kFadeOutTime).isNil()) t.set(kFadeOutTime, 1000);
                    })
      .method<Task>("start", startPauseMusic);
  taskClass("PlayMovieTask")
      .method<Task>("init", initMovie)
      .method<Task>("start", startMovie)
      .method<Task>("update", updateMovie)
      .method<Task>("click",
                    [](Task& t, Args) { t.set(kClickTimes, t.get(kClickTimes).asNumber() + 1); })
      .method<Task>("skip", skipMovie)
      .method<Task>("finish", [](Task& t, Args) {
        obsolete(t.get(kSubtitles));
        endSelf(t);
      });
}

}  // namespace lo
