// The dialogs a story opens and the subtitle player (see register.h).
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/dialog.h"
#include "platform/core/screen.h"
#include "script/keys.h"
#include "script/ui/register.h"

namespace lo {

namespace {

Value part(std::initializer_list<std::pair<Value, Value>> f) {
  return Value(record(f));
}

// Items are pushed in the order written, so children and components keep that order in the
// declaration.
Value list(std::initializer_list<Value> items) {
  Ref<Table> t = Table::make();
  for (const Value& v : items) t->push(v);
  return Value(t);
}

void declareDialogs() {
  Table& dialogs = globalTable("dialogs");
  auto declare = [&](const char* id, Value decl) {
    // An id that is already declared wins: these entries are defaults, and a declaration filed
    // earlier under the same id stays untouched.
    if (dialogs.rawget(Value(id)).isNil()) dialogs.rawset(Value(id), decl);
  };
  // The skip key skips the story the banner opens, instead of closing only the banner.
  declare("banner",
          part({{K::class_, "Banner"},
                {"autoCenter", true},
                {"width", screen().unitWidth},
                {"height", screen().unitHeight},
                {"modal", false},
                {"closeOnEscape", false},
                {"children", list({part({{K::class_, "Sprite"},
                                         {K::name, "back"},
                                         {"scale", 1.3},
                                         {"children", list({part({{K::class_, "Label"},
                                                                  {K::name, "banner_text"},
                                                                  {"x", 35},
                                                                  {"y", -15},
                                                                  {"maxWidth", 1300},
                                                                  {"setup", "outline"},
                                                                  {"anchor", "center"},
                                                                  {"align", "center"},
                                                                  {"wrapStyle", "word"},
                                                                  {"color0", 0xFFFFFF},
                                                                  {"color1", 0xA5009B},
                                                                  {"roundPos", false},
                                                                  {"textSize", 75},
                                                                  {"font", "corvella_headings"},
                                                                  {"rotation", -2}})})}})})}}));
  declare("credits", part({{K::class_, "CreditsDialog"}, {"modal", true}}));
  // The label starts hidden with a placeholder text; advanceCues writes the cue's text before it
  // makes the label visible, so the placeholder does not show.
  declare("subtitle_player", part({{K::class_, "SubtitlePlayer"},
                                   {K::name, "subtitle_player"},
                                   {"autoCenter", true},
                                   {"modal", false},
                                   {"components", list({part({{K::class_, "Label"},
                                                              {K::name, "subtitleLabel"},
                                                              {K::x, 0},
                                                              {K::y, 630},
                                                              {"visible", false},
                                                              {"text", "Subtitles come here"},
                                                              {"anchor", "center"},
                                                              {"color0", 16777215},
                                                              {"color1", 0},
                                                              {"setup", "outline"},
                                                              {"textSize", 60},
                                                              {"wrapStyle", "word"},
                                                              {"align", "center"}})})}}));
}

// Resets the player for one run: it finds the label, puts the clock at 0 and the index at the
// first cue, and looks up the track by subtitleId. advanceCues works from these fields alone.
Values showPlayer(Dialog& d, Args) {
  GameNode* label = d.findChild("subtitleLabel");
  // Without a label the field becomes nil; the cues then still run their course by the clock, with
  // nothing displayed.
  d.set(K::subtitleLabel, label ? Value(static_cast<Table*>(label)) : Value());
  if (label) label->set(Value("maxWidth"), screen().unitWidth - 100);
  d.set(K::timer, 0);
  // Cue indexes count from 1, as the track is a list built by position.
  d.set(K::subtitleIndex, 1);
  Value id = d.get(K::subtitleId);
  Value track = id.isNil() ? Value() : global("subtitles")[id];
  d.set(K::subtitles, track);
  // A track that is absent or empty closes the dialog at once. advanceCues returns early in both
  // cases and would not mark the dialog obsolete, so it would stay open with nothing to say.
  if (!track.isTable() || track.asTable()->length() == 0) closeDialog(d);
  return {};
}

// One step of the cues at the clock: the current cue shows from `from`, hides at `to` and then
// the next becomes current; at most one cue ends per step.
void advanceCues(Dialog& d) {
  Table* cues = d.get(K::subtitles).asTable();
  if (!cues) return;
  double index = d.get(K::subtitleIndex).asNumber(1);
  // Past the last cue there is nothing left to do. A player driven from outside rests in this
  // state, still open, until something else closes it.
  if (index > double(cues->length())) return;
  Value cue = cues->rawget(Value(index));
  double clock = d.get(K::timer).asNumber();
  GameNode* label = asNode(d.get(K::subtitleLabel));
  // Runs again on each step while the cue is current, writing the same text. If the text id has no
  // string, the label stays as it was and the cue's timing still counts.
  if (clock >= cue[K::from].asNumber()) {
    Value text = global("texts")[cue[K::textId]];
    if (label && text.isString()) {
      label->text = text.str();
      label->visible = true;
    }
  }
  // A clock that jumps is caught up one cue per tick. With cues at 0-1000, 1000-2000 and 2000-3000
  // and the clock set to 2500, the first two ticks each end a cue and the third shows the last
  // one. The index does not move back when the clock does.
  if (clock < cue[K::to].asNumber()) return;
  if (label) label->visible = false;
  d.set(K::subtitleIndex, index + 1);
  // Only a player on its own clock ends itself after the last cue; for one with autoUpdate false,
  // whoever sets the time decides when it goes.
  if (index + 1 > double(cues->length()) && !d.get(K::autoUpdate).isFalse()) d.obsolete = true;
}

void installSubtitlePlayer() {
  nativeClass<Dialog>("SubtitlePlayer", "Dialog")
      .method<Dialog>("init",
                      [](Dialog& d, Args a) {
                        // The description handed to init fills in subtitleId only when the dialog
                        // has none yet, so an id set beforehand takes precedence.
                        Value desc = arg(a, 0);
                        if (desc.isTable() && d.get(K::subtitleId).isNil())
                          d.set(K::subtitleId, desc[K::subtitleId]);
                        // Turns the field into a plain boolean: anything but an explicit false, an
                        // unset field included, means the player runs its own clock.
                        d.set(K::autoUpdate, !d.get(K::autoUpdate).isFalse());
                      })
      .method<Dialog>("onShow", showPlayer)
      .method<Dialog>("setTime", [](Dialog& d, Args a) { d.set(K::timer, arg(a, 0).asNumber()); })
      .method<Dialog>("onTick", [](Dialog& d, Args a) {
        if (!d.get(K::autoUpdate).isFalse())
          d.set(K::timer, d.get(K::timer).asNumber() + arg(a, 0).asNumber());
        // Runs in both modes. setTime merely stores the clock, so a time set from outside takes
        // effect on the label at the next tick.
        advanceCues(d);
      });
}

}  // namespace

void installStoryDialogs() {
  // Registered with no methods of its own here, so that the "credits" declaration has a class to
  // name.
  nativeClass<Dialog>("CreditsDialog", "TorDialog");
  installSubtitlePlayer();
  declareDialogs();
}

}  // namespace lo
