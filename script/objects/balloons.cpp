// The speech balloons of objects: message descriptions completed with their defaults, the
// balloon declarations built from them, the owner's registry by dialog id, the click route and
// the yes/no, OK, input and phone-message forms.
#include <string>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/keys.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/balloon_dialog.h"
#include "platform/node.h"
#include "script/objects/register.h"

namespace lo {

namespace {

const Value kText{"text"}, kTextId{"textId"}, kDialogId{"dialogId"}, kTipType{"tipType"},
    kTipSide{"tipSide"}, kCustomTip{"customTip"}, kTipX{"tipX"}, kMaxLineCount{"maxLineCount"},
    kLabelWidth{"labelWidth"}, kTextSize{"textSize"}, kPhoneTextSize{"phoneTextSize"},
    kFont{"font"}, kColor0{"color0"}, kColor1{"color1"}, kAlpha0{"alpha0"}, kAlpha1{"alpha1"},
    kAlpha2{"alpha2"}, kAlpha3{"alpha3"}, kAnchor{"anchor"}, kLabelX{"labelX"}, kStyle{"style"},
    kTopPadding{"topPadding"}, kSidePadding{"sidePadding"}, kBottomPadding{"bottomPadding"},
    kContent{"content"}, kOffset{"offset"}, kRestrict{"restrict"},
    kRestrictScreen{"restrictScreenPosition"}, kDoPopIn{"doPopIn"}, kDoPopOut{"doPopOut"},
    kChoiceId{"choiceId"}, kOnTaskSkip{"onTaskSkip"}, kTask{"task"}, kOnClick{"onClick"},
    kDelayBeforeHide{"delayBeforeHide"}, kSpacing{"spacing"}, kAvatarNameID{"avatarNameID"},
    kAvatarName{"avatarName"}, kAvatarImage{"avatarImage"}, kOwner{"owner"},
    kMessageDialogs{"messageDialogs"}, kChildren{"children"}, kDescription{"description"},
    kOnMessageClick{"onMessageClick"}, kSetupBalloonDialog{"setupBalloonDialog"}, kImage{"image"},
    kScale{"scale"}, kSetup{"setup"}, kHeight{"height"}, kMaxWidth{"maxWidth"},
    kWrapStyle{"wrapStyle"}, kDef{"def"}, kDesc{"desc"};

bool isPhone() {
  return global("isPhone").truthy();
}

double phoneScale() {
  return isPhone() ? 1.5 : 1;
}

void setDefault(Table& d, const Value& key, const Value& v) {
  if (d.get(key).isNil()) d.set(key, v);
}

// "" clears a colour; a text beginning with "{" is read as an {r, g, b, a} table.
void normaliseColour(Table& d, const Value& key) {
  Value c = d.get(key);
  if (!c.isString()) return;
  if (c.str().empty())
    d.set(key, Value());
  else if (c.str().front() == '{')
    d.set(key, tryParse(c).isTable() ? tryParse(c) : Value());
}

Value normalisedOffset(const Value& off) {
  if (off.isNumber()) return pointValue(off.asNumber(), 0);
  if (!off.isTable()) return pointValue(0, 0);
  Value x = off[K::x].isNil() ? off[1] : off[K::x];
  Value y = off[K::y].isNil() ? off[2] : off[K::y];
  return pointValue(x.asNumber(0), y.asNumber(0));
}

enum class Form { Plain, Sms, Description };

// A one-level copy of the description with the defaults of its form.
Ref<Table> completed(const Value& source, Form form) {
  Ref<Table> d = source.isTable() ? copyTable(source, Value(1)) : Table::make();
  if (d->get(kText).isNil()) setDefault(*d, kTextId, "");
  if (d->get(kDialogId).isNil()) {
    if (!d->get(kTextId).isNil()) {
      d->set(kDialogId, d->get(kTextId));
    } else {
      const Value bounds[] = {Value(1), Value(999999)};
      d->set(kDialogId, mathRandom(Args(bounds, 2)));
    }
  }
  setDefault(*d, kTipType, "point");
  setDefault(*d, kTipSide, "center");
  setDefault(*d, kMaxLineCount, 4);
  setDefault(*d, kLabelWidth, global("defaultMessageBalloonWidth"));
  setDefault(*d, kTextSize, 32);
  setDefault(*d, kPhoneTextSize, 1.5);
  if (isPhone()) {
    d->set(kLabelWidth, d->get(kLabelWidth).asNumber(kDefaultMessageBalloonWidth) * 1.5);
    double factor = form == Form::Plain ? d->get(kPhoneTextSize).asNumber(1.5) : 1.5;
    d->set(kTextSize, d->get(kTextSize).asNumber(32) * factor);
  }
  setDefault(*d, kFont, "corvella_content_small");
  bool sms = form == Form::Sms;
  setDefault(*d, kColor0, sms ? 0xFFFFFF : 0);
  setDefault(*d, kColor1, sms ? 0xFF16C8 : 0);
  normaliseColour(*d, kColor0);
  normaliseColour(*d, kColor1);
  setDefault(*d, kAlpha0, 1);
  setDefault(*d, kAlpha1, 0);
  setDefault(*d, kAnchor, "top");
  setDefault(*d, kStyle, sms ? "sms" : "default");
  bool jagged = d->get(kStyle) == Value("jagged");
  setDefault(*d, kTopPadding, jagged ? 45 : 25);
  setDefault(*d, kSidePadding, jagged ? 45 : 20);
  setDefault(*d, kBottomPadding, jagged ? 45 : 20);
  if (Table* content = d->get(kContent).asTable()) {
    setDefault(*content, K::y, 10);
    setDefault(*content, K::class_, "Sprite");
  }
  d->set(kOffset, normalisedOffset(d->get(kOffset)));
  setDefault(*d, kDelayBeforeHide, 0);
  setDefault(*d, kSpacing, 200);
  return d;
}

// The keys a balloon takes over from its description, beside its class, owner and children.
void copyBalloonKeys(Table& def, Table& d) {
  for (const Value& k : {kDialogId, kTipType, kCustomTip, kTipSide, kTipX, kMaxLineCount, kDoPopIn,
                         kDoPopOut, kContent, kOffset, kOnTaskSkip, kStyle, kChoiceId})
    def.set(k, d.get(k));
  def.set(kRestrictScreen, d.get(kRestrict));
}

Ref<Table> plainDeclaration(Table& d, const Value& owner) {
  Ref<Table> label = record({{K::class_, "TypeLabel"},
                             {K::name, "message"},
                             {kText, d.get(kText)},
                             {kMaxWidth, d.get(kLabelWidth)},
                             {kWrapStyle, "word"},
                             {kFont, d.get(kFont)},
                             {kColor0, d.get(kColor0)},
                             {kColor1, d.get(kColor1)},
                             {kAlpha0, d.get(kAlpha0)},
                             {kAlpha1, d.get(kAlpha1)},
                             {kAlpha2, 0},
                             {kAlpha3, 0},
                             {kAnchor, d.get(kAnchor)},
                             {K::x, d.get(kLabelX)},
                             {kTextSize, d.get(kTextSize)}});
  Ref<Table> def = record({{K::class_, "BalloonDialog"},
                           {kOwner, owner},
                           {kAnchor, "top"},
                           {kTopPadding, d.get(kTopPadding)},
                           {kSidePadding, d.get(kSidePadding)},
                           {kBottomPadding, d.get(kBottomPadding)},
                           {kTextId, d.get(kTextId)},
                           {kChildren, Value(list({Value(label)}))}});
  copyBalloonKeys(*def, d);
  return def;
}

Value textOf(const Value& id) {
  Value texts = global("texts");
  return texts.isTable() && !id.isNil() ? texts[id] : Value();
}

Ref<Table> smsDeclaration(Table& d, const Value& owner) {
  Value name = textOf(d.get(kAvatarNameID));
  if (!name.isString()) name = d.get(kAvatarName);
  std::string sender = name.isNil() ? "" : toText(name);
  Value message = d.get(kText);
  if (message.isNil()) message = textOf(d.get(kTextId));
  std::string body = message.isNil() ? "" : toText(message);
  double width = d.get(kLabelWidth).asNumber(kDefaultMessageBalloonWidth) - 145;
  auto label = [&](const char* labelName, const std::string& text, const Value& c0,
                   const Value& c1) {
    return Value(record({{K::class_, "Label"},
                         {K::name, labelName},
                         {kText, text},
                         {kAnchor, "topleft"},
                         {K::x, 134},
                         {K::y, 16},
                         {kMaxWidth, width},
                         {kWrapStyle, "word"},
                         {kFont, d.get(kFont)},
                         {kTextSize, d.get(kTextSize)},
                         {kColor0, c0},
                         {kColor1, c1},
                         {kAlpha0, d.get(kAlpha0)},
                         {kAlpha1, d.get(kAlpha1)},
                         {kAlpha2, 0},
                         {kAlpha3, 0}}));
  };
  Ref<Table> avatar = record({{K::class_, "Sprite"},
                              {K::name, "avatar"},
                              {kAnchor, "topleft"},
                              {K::x, 19},
                              {K::y, 32},
                              {kImage, d.get(kAvatarImage)},
                              {kScale, 0.8}});
  Ref<Table> def = record(
      {{K::class_, "SmsBalloonDialog"},
       {kOwner, owner},
       {kAnchor, "topleft"},
       {kTopPadding, 20},
       {kSidePadding, 65},
       {kBottomPadding, 0},
       {kChildren,
        Value(list({Value(avatar),
                    label("message", sender + ": " + body, d.get(kColor0), d.get(kColor1)),
                    label("avatarName", sender + ": ", Value(0xB6F4FF), Value(0x0069B2))}))}});
  copyBalloonKeys(*def, d);
  return def;
}

BalloonDialog* balloonOf(GameNode* n) {
  for (; n; n = n->parent())
    if (auto* b = dynamic_cast<BalloonDialog*>(n)) return b;
  return nullptr;
}

// The click route of a balloon's nodes: the story task, the owner, the level, the running event,
// then the scene's own command handling and the balloon's hide.
Values clickRoute(Args a) {
  GameNode* clicked = asNode(arg(a, 0));
  BalloonDialog* balloon = balloonOf(clicked);
  if (!balloon) return {Value(true)};
  Value b(balloon);
  Value desc = b[kDescription], owner = b[kOwner];
  Value answer(clicked->name);
  Value id = desc[kDialogId];
  Value handled;
  Value task = desc[kTask];
  if (task.isTable() && task[kOnMessageClick].isCallable())
    handled = first(invoke(task, kOnMessageClick, answer, id, owner));
  if (!handled.truthy() && owner.isTable())
    handled = first(invoke(owner, kOnMessageClick, answer, id));
  for (const char* name : {"level", "event"}) {
    if (handled.truthy()) break;
    Value other = global(name);
    if (other.isTable() && other[kOnMessageClick].isCallable())
      handled = first(invoke(other, kOnMessageClick, answer, id, owner));
  }
  if (handled.truthy()) return {Value(true)};
  Value scene = global("scene");
  if (scene.isTable() && scene["native_handleCommand"].isCallable())
    invoke(scene, "native_handleCommand", answer, owner);
  if (owner.isTable())
    invoke(owner, "hideMessageDialog", b, false, desc[kDelayBeforeHide].asNumber(0));
  return {Value(true)};
}

void giveClick(GameNode& n, const Value& onClick) {
  n.set(kOnClick, onClick);
  for (const auto& c : n.children()) giveClick(*c, onClick);
}

Values setupBalloonDialog(Args a) {
  Value self = arg(a, 0), balloon = arg(a, 1);
  Table* desc = arg(a, 2).asTable();
  GameNode* node = asNode(balloon);
  if (!node || !desc || !self.isTable()) return {balloon};
  if (desc->get(kOnClick).isNil()) desc->set(kOnClick, fn(clickRoute, "balloon click"));
  Table& reg = tableAt(*self.asTable(), kMessageDialogs);
  Value id = desc->get(kDialogId);
  if (!id.isNil()) {
    if (Value old = reg.rawget(id); old.isTable() && old != balloon)
      invoke(self, "removeMessageDialog", old, false);
    reg.rawset(id, balloon);
  }
  node->set(kDescription, Value(desc));
  giveClick(*node, desc->get(kOnClick));
  invoke(balloon, "onShow");
  if (node->name.empty()) node->name = id.isNil() ? "Unnamed Message Dialog" : toText(id);
  invoke(self, "calcMessagePosition");
  return {balloon};
}

Value buildAndSetUp(const Value& self, Ref<Table> desc, Ref<Table> def) {
  Value balloon = first(invoke(self, "newChild", Value(def)));
  if (!balloon.isTable()) return {};
  Value setup = self[kSetupBalloonDialog];
  if (!setup.isCallable()) setup = Value(getClass("Object"))[kSetupBalloonDialog];
  return first(setup(self, balloon, Value(desc)));
}

Value showMessageDialog(const Value& self, const Value& source) {
  Ref<Table> d = completed(source, Form::Plain);
  return buildAndSetUp(self, d, plainDeclaration(*d, self));
}

// Clicks the named button of the balloon, as the player would.
Value clickButton(const char* name) {
  std::string button = name;
  return fn([button](Args a) -> Values {
    GameNode* b = asNode(arg(a, 0));
    GameNode* target = b ? b->findChild(button) : nullptr;
    if (!target) return {};
    const Value self(target);
    return invoke(self, kOnClick);
  });
}

Value buttonLabel(const char* name, const char* textId) {
  return Value(record({{K::class_, "Label"},
                       {K::name, name},
                       {kSetup, "outline"},
                       {kColor0, 0xA5F8FD},
                       {kColor1, 0x0097B7},
                       {kTextId, textId},
                       {kTextSize, 40}}));
}

Value button(const char* name, double x, double y, const char* anchor, const char* preset,
             Value label) {
  double s = phoneScale();
  Ref<Table> b = record({{K::class_, "Button"},
                         {K::name, name},
                         {K::x, x},
                         {K::y, y},
                         {kAnchor, anchor},
                         {kScale, s},
                         {kSetup, preset},
                         {kChildren, Value(list({label}))}});
  return Value(b);
}

Values showYesNoMessage(Args a) {
  Ref<Table> d = copyTable(arg(a, 1), Value(1));
  double s = phoneScale();
  if (d->get(kContent).isNil()) {
    double half = d->get(kSpacing).asNumber(200) / 2;
    Value yes =
        button("yes", half, 50 * s, "center", "silent_btn", buttonLabel("yes_label", "BTN_YES"));
    Value no =
        button("no", -half, 50 * s, "center", "silent_btn", buttonLabel("no_label", "BTN_NO"));
    yes.asTable()->set(kHeight, 100);
    no.asTable()->set(kHeight, 100);
    d->set(kContent, Value(record({{K::y, 25 * s}, {kChildren, Value(list({yes, no}))}})));
  }
  d->set(kBottomPadding, 90 * s);
  d->set(kOnTaskSkip, clickButton("no"));
  return {showMessageDialog(arg(a, 0), Value(d))};
}

Values showOkMessage(Args a) {
  Ref<Table> d = copyTable(arg(a, 1), Value(1));
  double s = phoneScale();
  if (d->get(kContent).isNil()) {
    Value ok = button("ok", 0, 0, "top", "btn", buttonLabel("yes_label", "BTN_OK"));
    d->set(kContent, Value(record({{K::y, -25 * s}, {kChildren, Value(list({ok}))}})));
  }
  d->set(kBottomPadding, 90 * s);
  d->set(kOnTaskSkip, clickButton("ok"));
  return {showMessageDialog(arg(a, 0), Value(d))};
}

Values showSmsMessageDialog(Args a) {
  Ref<Table> d = completed(arg(a, 1), Form::Sms);
  return {buildAndSetUp(arg(a, 0), d, smsDeclaration(*d, arg(a, 0)))};
}

// The balloon and the id it stands under, for a balloon, a description or an id.
std::pair<Value, Value> dialogAndId(const Value& self, const Value& x) {
  Table* reg = self[kMessageDialogs].asTable();
  if (asNode(x)) {
    Value key = x[kDialogId];
    if (reg)
      reg->forEach([&](const Value& k, const Value& v) {
        if (v == x) key = k;
      });
    return {x, key};
  }
  if (!x.isString() || !reg) return {};
  Value found = reg->rawget(x);
  if (!found.isTable())
    reg->forEach([&](const Value&, const Value& v) {
      if (found.isNil() && v.isTable() && v[kDialogId] == x) found = v;
    });
  return {found, x};
}

std::vector<Value> registeredWithId(const Value& self, const Value& id) {
  std::vector<Value> out;
  if (Table* reg = self[kMessageDialogs].asTable())
    reg->forEach([&](const Value&, const Value& v) {
      if (v.isTable() && v[kDialogId] == id) out.push_back(v);
    });
  return out;
}

Values findMessageDialog(Args a) {
  Value x = arg(a, 1);
  Value key = x.isTable() ? (x[kDialogId].isNil() ? x[kTextId] : x[kDialogId]) : x;
  Table* reg = arg(a, 0)[kMessageDialogs].asTable();
  return {reg && !key.isNil() ? reg->rawget(key) : Value()};
}

Values hideMessageDialog(Args a) {
  Value self = arg(a, 0);
  auto [balloon, id] = dialogAndId(self, arg(a, 1));
  bool alsoSameId = !arg(a, 2).isFalse();
  double delay = arg(a, 3).asNumber(0);
  auto hide = [&](const Value& b) {
    if (b.isTable() && !b[K::__deleted].truthy()) invoke(b, "onHide", delay);
  };
  hide(balloon);
  if (alsoSameId && balloon.isTable())
    for (const Value& other : registeredWithId(self, balloon[kDialogId]))
      if (other != balloon) hide(other);
  return {};
}

Values removeMessageDialog(Args a) {
  Value self = arg(a, 0);
  auto [balloon, id] = dialogAndId(self, arg(a, 1));
  if (!balloon.isTable()) return {};
  Value sameId = balloon[kDialogId];
  if (Table* reg = self[kMessageDialogs].asTable(); reg && !id.isNil()) reg->rawset(id, Value());
  invoke(balloon, "removeFromParent");
  if (!arg(a, 2).isFalse())
    for (const Value& other : registeredWithId(self, sameId)) invoke(other, "removeFromParent");
  return {};
}

void setLoadedGlobal(const char* global, const char* prefix, const Value& name) {
  std::string n = name.isNil() ? "" : toText(name);
  std::string value = n.find("10") != std::string::npos
                          ? std::string(prefix) + "10"
                          : prefix + (n.empty() ? "" : n.substr(n.size() - 1));
  setGlobal(global, value);
}

}  // namespace

void installBalloonScripts() {
  ContentResult presets = doContent("ui\\balloon_setups");
  qfAssert(presets.ok, presets.error);
  ClassDef(getClass("Object"))
      .method("showMessageDialog",
              [](Args a) -> Values { return {showMessageDialog(arg(a, 0), arg(a, 1))}; })
      .method("showYesNoMessage", showYesNoMessage)
      .method("showOkMessage", showOkMessage)
      .method("showInputMessage",
              [](Args a) -> Values {
                qfAssert(false, "Text typing in dialog bubbles has not been implemented yet!");
                return {showMessageDialog(arg(a, 0), arg(a, 1))};
              })
      .method("showSmsMessageDialog", showSmsMessageDialog)
      .method("setupBalloonDialog", setupBalloonDialog)
      .method("findMessageDialog", findMessageDialog)
      .method("hideMessageDialog", hideMessageDialog)
      .method("removeMessageDialog", removeMessageDialog)
      .method("getMessageDialogAndId", [](Args a) -> Values {
        auto [balloon, id] = dialogAndId(arg(a, 0), arg(a, 1));
        return {balloon, id};
      });
  Table& g = globals();
  g.rawset(Value("createMessageDialogDescription"),
           fn(
               [](Args a) -> Values {
                 Ref<Table> d = completed(arg(a, 0), Form::Description);
                 return {Value(
                     record({{kDef, Value(plainDeclaration(*d, Value()))}, {kDesc, Value(d)}}))};
               },
               "createMessageDialogDescription"));
  g.rawset(Value("MakeCurrentChapterGlobal"), fn(
                                                  [](Args a) -> Values {
                                                    setLoadedGlobal("currentLoadedChapter", "EP",
                                                                    arg(a, 0));
                                                    return {};
                                                  },
                                                  "MakeCurrentChapterGlobal"));
  g.rawset(Value("MakeCurrentLevelGlobal"), fn(
                                                [](Args a) -> Values {
                                                  setLoadedGlobal("currentLoadedLevel", "DAY",
                                                                  arg(a, 0));
                                                  return {};
                                                },
                                                "MakeCurrentLevelGlobal"));
}

}  // namespace lo
