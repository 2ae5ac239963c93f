// The sound, music and movie tasks.
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/audio.h"
#include "platform/core/node.h"
#include "platform/tasks/task_system.h"
#include "script/keys.h"
#include "script/tasks/register.h"
#include "script/tasks/task_support.h"

namespace lo {

namespace {

// The number of clicks that ends a movie early; updateMovie also falls back on it if the task's
// own limit is not a number.
constexpr double kMaxClicks = 10;
constexpr double kVideoFadeOut = 600;

// False when there is no task system, so sounds then play as usual.
bool skipping() {
  TaskSystem* ts = taskSystem();
  return ts && ts->skipping;
}

// Reports a missing sound and also returns false, so the callers stop even when the assertion does
// not.
bool hasSound(Task& t) {
  bool has = !t.get(K::sound).isNil();
  qfAssert(has, "Need to add sound");
  return has;
}

// Plays nothing during a skip, otherwise all the sounds of the skipped chain would start at once.
// The task itself is passed as the sample's record. An actor with a playSample of its own plays
// it; failing that, it is played without a node. False is returned on all paths, so the chain does
// not wait for the sound to end.
Values startPlaySound(Task& t, Args) {
  if (!hasSound(t) || skipping()) return {Value(false)};
  Value actor = t.get(K::actor);
  if (actor.isTable() && actor["playSample"].isCallable())
    invoke(actor, "playSample", Value(&t));
  else
    playSample(nullptr, Value(&t));
  return {Value(false)};
}

Values startLoopSound(Task& t, Args) {
  // Unlike a single sound, a loop is started during a skip too, since it goes on after the task is
  // over. Without an actor nothing is played.
  if (!hasSound(t)) return {Value(false)};
  if (Value actor = t.get(K::actor); actor.isTable())
    invoke(actor, "loopSample", Value(list({t.get(K::sound), t.get(K::volume)})));
  return {Value(false)};
}

Values startStopLoop(Task& t, Args) {
  if (Value actor = t.get(K::actor); actor.isTable()) invoke(actor, "stopLoopSample");
  return {Value(false)};
}

Values startMusic(Task& t, Args) {
  Value level = levelValue();
  if (!level.isTable()) return {Value(false)};
  Value music = t.get(K::music);
  // A task that names no music goes back to the level's own.
  if (music.isNil()) music = level[K::music];
  invoke(level, "setMusicAndMood", music, Value(t.get(K::quickFade).truthy()));
  return {Value(false)};
}

Values startFadeMusic(Task& t, Args) {
  // The task's duration is used as the length of the fade.
  if (Value level = levelValue(); level.isTable())
    invoke(level, "fadeMusic", t.get(K::volume), Value(t.duration()));
  return {Value(!t.get(Value("wait")).truthy())};
}

Values startPauseMusic(Task& t, Args) {
  if (Value level = levelValue(); level.isTable())
    invoke(level, "pauseMusic", t.get(K::pause), t.get(K::fadeOutTime));
  return {};
}

// ---- PlayMovieTask ----

Values videoLayout(Args a) {
  GameNode* v = asNode(arg(a, 0));
  if (!v || !v->parent()) return {};
  Value qf = global("QF");
  // Directly in the scene, the video is fitted to the unit width and centred in height: 2048 by
  // 1152 in 2048 by 1536 gives scale 1 and y 192. In any other parent it is scaled to 2048 wide
  // and put at y 150. A width of 0 keeps scale 1 and avoids a division by zero.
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
  // The task is told only if it still holds this very video; after skipMovie it no longer does.
  // Clearing the field also keeps a later skip from touching a video that is already fading out.
  if (Task* t = asTask(video["task"]); t && t->get(K::video) == video) {
    t->set(K::videoEnded, true);
    t->set(K::video, Value());
  }
  // The fade and removal run on the video node itself, so they go on after the task has ended.
  if (GameNode* v = asNode(video))
    animateSteps(v, {record({{"duration", kVideoFadeOut}, {"alpha", 0}, {"remove", true}})});
  return {};
}

Values initMovie(Task& t, Args) {
  Value level = levelValue();
  Value layer = level.isTable() ? level["guiLayer"] : Value();
  // The GUI layer is preferred and the scene is the fallback; videoLayout picks its placement by
  // which of the two became the parent.
  t.set(K::parent, layer.isTable() ? layer : global("scene"));
  t.set(K::videoEnded, false);
  t.set(K::clickTimes, 0);
  t.set(K::maxClickTimes, kMaxClicks);
  return {};
}

Values startMovie(Task& t, Args) {
  qfAssert(!t.get(K::movie).isNil(), "Need to add movie");
  Value parent = t.get(K::parent);
  if (!parent.isTable()) return {Value(false)};
  Value video = first(invoke(parent, "addChild",
                             Value(record({{K::class_, "TheoraVideo"},
                                           {K::name, "video"},
                                           {"resourceID", t.get(K::movie)},
                                           {"autoSize", false},
                                           {"width", 2048},
                                           {"height", 1152}}))));
  if (!video.isTable()) return {Value(false)};
  t.set(K::video, video);
  // The link back to the task is what videoEnded follows when the video reaches its end.
  video.asTable()->set(K::task, Value(&t));
  // Both callbacks are made once and shared by all movies. They keep nothing of their own and work
  // on the video passed to them.
  static const Value onEnd = fn(videoEnded, "onEndReached");
  static const Value layout = fn(videoLayout, "layout");
  video.asTable()->set(Value("onEndReached"), onEnd);
  video.asTable()->set(Value("layout"), layout);
  // The handlers are in place before play, so the end of even a very short video is noticed, and
  // the layout is done before the first picture shows.
  invoke(video, "layout");
  invoke(video, "play");
  if (Value id = t.get(K::subtitleId); !id.isNil()) {
    Value subs = createSceneDialog("subtitle_player");
    if (subs.isTable()) {
      subs.asTable()->set(K::subtitleId, id);
      // The subtitles must not run on a clock of their own: updateMovie sets their time from the
      // video, so the two stay together.
      subs.asTable()->set(Value("autoUpdate"), false);
      invoke(global("scene"), "addChild", subs);
      invoke(subs, "show");
      t.set(K::subtitles, subs);
    }
  }
  return {Value(true)};
}

void obsolete(const Value& node) {
  if (node.isTable()) invoke(node, "setObsolete");
}

// Serves both a skip of the chain and the click limit. Setting videoEnded lets the update report
// the end, and dropping the video means that its end callback no longer reaches this task.
Values skipMovie(Task& t, Args) {
  obsolete(t.get(K::video));
  obsolete(t.get(K::subtitles));
  t.set(K::video, Value());
  t.set(K::videoEnded, true);
  return {};
}

Values updateMovie(Task& t, Args a) {
  // The result is ignored on purpose of the flow below: a movie ends when videoEnded is set, not
  // when a duration has passed.
  baseUpdate(t, arg(a, 0).asNumber());
  if (t.get(K::clickTimes).asNumber() >= t.get(K::maxClickTimes).asNumber(kMaxClicks))
    skipMovie(t, {});
  // Read after the click test, because skipMovie may just have cleared the video.
  Value subs = t.get(K::subtitles), video = t.get(K::video);
  if (!isGone(subs) && !isGone(video)) invoke(subs, "setTime", video["time"]);
  return {Value(t.get(K::videoEnded).truthy())};
}

}  // namespace

void installSoundTasks() {
  taskClass("PlaySoundTask").method<Task>("start", startPlaySound);
  taskClass("LoopSoundTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      if (t.get(K::volume).isNil()) t.set(K::volume, 1);
                    })
      .method<Task>("start", startLoopSound);
  taskClass("StopLoopSoundTask").method<Task>("start", startStopLoop);
  taskClass("PlayMusicTask")
      .method<Task>("init",
                    [](Task& t, Args) { t.set(K::quickFade, t.get(K::quickFade).truthy()); })
      .method<Task>("start", startMusic);
  taskClass("FadeMusicTask").method<Task>("start", startFadeMusic);
  taskClass("PauseMusicTask")
      .method<Task>("init",
                    [](Task& t, Args) {
                      // A task without fields pauses the music with a fade of 1000; resuming needs
                      // an explicit false.
                      if (t.get(K::pause).isNil()) t.set(K::pause, true);
                      if (t.get(K::fadeOutTime).isNil()) t.set(K::fadeOutTime, 1000);
                    })
      .method<Task>("start", startPauseMusic);
  taskClass("PlayMovieTask")
      .method<Task>("init", initMovie)
      .method<Task>("start", startMovie)
      .method<Task>("update", updateMovie)
      .method<Task>(
          "click", [](Task& t, Args) { t.set(K::clickTimes, t.get(K::clickTimes).asNumber() + 1); })
      .method<Task>("skip", skipMovie)
      .method<Task>("finish", [](Task& t, Args) {
        // A video that ends by itself only removes itself, so the subtitles are dismissed here.
        obsolete(t.get(K::subtitles));
        endSelf(t);
      });
}

}  // namespace lo
