// The speech balloons of objects: message descriptions completed with their defaults, the
// balloon declarations built from them, the owner's registry by dialog id, the click route and
// the yes/no, OK, input and phone-message forms.
#include <string>

#include "engine/class_registry.h"
#include "engine/content_loader.h"
#include "engine/native_def.h"
#include "engine/reader.h"
#include "engine/runtime.h"
#include "engine/table_ops.h"
#include "platform/core/node.h"
#include "platform/level/balloon_dialog.h"
#include "platform/level/object.h"
#include "script/keys.h"
#include "script/objects/register.h"

namespace lo {

namespace {

// Read anew for each balloon, so a change of the global affects the next one built.
bool isPhone() {
  return global("isPhone").truthy();
}

double phoneScale() {
  return isPhone() ? 1.5 : 1;
}

// Only nil counts as missing, so false, 0 and empty text from the description survive. A nil
// default leaves the key unset.
void setDefault(Table& d, const Value& key, const Value& v) {
  if (d.get(key).isNil()) d.set(key, v);
}

// "" clears a colour; a text beginning with "{" is read as an {r, g, b, a} table.
void normaliseColour(Table& d, const Value& key) {
  // Numbers and tables pass unchanged. Text in braces that does not parse to a table clears the
  // colour, and any other text is left as it is.
  Value c = d.get(key);
  if (!c.isString()) return;
  if (c.str().empty())
    d.set(key, Value());
  else if (c.str().front() == '{')
    d.set(key, tryParse(c).isTable() ? tryParse(c) : Value());
}

// A number moves the balloon sideways only: 30 becomes (30, 0). A table may use x and y or
// positions 1 and 2, and the named key wins: {x=5, 7, 8} gives (5, 8). Anything else gives (0, 0).
Value normalisedOffset(const Value& off) {
  if (off.isNumber()) return pointValue(off.asNumber(), 0);
  if (!off.isTable()) return pointValue(0, 0);
  Value x = off[K::x].isNil() ? off[1] : off[K::x];
  Value y = off[K::y].isNil() ? off[2] : off[K::y];
  return pointValue(x.asNumber(0), y.asNumber(0));
}

// The form decides two things in completed: whether phoneTextSize is honoured (Plain only) and
// whether the colours and style default to the phone-message look (Sms only).
enum class Form { Plain, Sms, Description };

// A one-level copy of the description with the defaults of its form.
Ref<Table> completed(const Value& source, Form form) {
  // Because the copy is one level deep, nested tables such as content are still the caller's own.
  Ref<Table> d = source.isTable() ? copyTable(source, Value(1)) : Table::make();
  if (d->get(K::text).isNil()) setDefault(*d, K::textId, "");
  // The text id doubles as the dialog id, so showing the same text id twice on one object lands in
  // the same registry slot and replaces the first balloon. Only literal text without a text id
  // gets a random number, which lets several such balloons stand side by side.
  if (d->get(K::dialogId).isNil()) {
    if (!d->get(K::textId).isNil()) {
      d->set(K::dialogId, d->get(K::textId));
    } else {
      const Value bounds[] = {Value(1), Value(999999)};
      d->set(K::dialogId, mathRandom(Args(bounds, 2)));
    }
  }
  setDefault(*d, K::tipType, "point");
  setDefault(*d, K::tipSide, "center");
  setDefault(*d, K::maxLineCount, 4);
  setDefault(*d, K::labelWidth, global("defaultMessageBalloonWidth"));
  setDefault(*d, K::textSize, 32);
  setDefault(*d, K::phoneTextSize, 1.5);
  // Scaling also applies to sizes the description gave itself: width 400 becomes 600 and text size
  // 32 becomes 48. Completing a description twice would scale it twice, so the yes/no and OK forms
  // pass on an uncompleted copy.
  if (isPhone()) {
    d->set(K::labelWidth, d->get(K::labelWidth).asNumber(kDefaultMessageBalloonWidth) * 1.5);
    double factor = form == Form::Plain ? d->get(K::phoneTextSize).asNumber(1.5) : 1.5;
    d->set(K::textSize, d->get(K::textSize).asNumber(32) * factor);
  }
  setDefault(*d, K::font, "corvella_content_small");
  bool sms = form == Form::Sms;
  setDefault(*d, K::color0, sms ? 0xFFFFFF : 0);
  setDefault(*d, K::color1, sms ? 0xFF16C8 : 0);
  // Runs after the defaults, so a cleared colour stays nil instead of getting the default back.
  normaliseColour(*d, K::color0);
  normaliseColour(*d, K::color1);
  setDefault(*d, K::alpha0, 1);
  setDefault(*d, K::alpha1, 0);
  setDefault(*d, K::anchor, "top");
  setDefault(*d, K::style, sms ? "sms" : "default");
  // The jagged style only changes the default paddings; a padding in the description still wins.
  bool jagged = d->get(K::style) == Value("jagged");
  setDefault(*d, K::topPadding, jagged ? 45 : 25);
  setDefault(*d, K::sidePadding, jagged ? 45 : 20);
  setDefault(*d, K::bottomPadding, jagged ? 45 : 20);
  // These defaults are written into the shared content table. The class default is what lets the
  // button forms pass content with nothing but y and children.
  if (Table* content = d->get(K::content).asTable()) {
    setDefault(*content, K::y, 10);
    setDefault(*content, K::class_, "Sprite");
  }
  // From here on the offset is a point, whichever notation came in.
  d->set(K::offset, normalisedOffset(d->get(K::offset)));
  setDefault(*d, K::delayBeforeHide, 0);
  setDefault(*d, K::spacing, 200);
  return d;
}

// The keys a balloon takes over from its description, beside its class, owner and children.
void copyBalloonKeys(Table& def, Table& d) {
  // Keys missing from the description are set to nil, so the balloon's own handling of a missing
  // value applies.
  for (const Value& k :
       {K::dialogId, K::tipType, K::customTip, K::tipSide, K::tipX, K::maxLineCount, K::doPopIn,
        K::doPopOut, K::content, K::offset, K::onTaskSkip, K::style, K::choiceId})
    def.set(k, d.get(k));
  // The one key that changes its name on the way from description to balloon.
  def.set(K::restrictScreenPosition, d.get(K::restrict));
}

// Expects a completed description, since it reads the fields without fallbacks. Literal text goes
// to the label, while the text id goes to the dialog itself.
Ref<Table> plainDeclaration(Table& d, const Value& owner) {
  Ref<Table> label = record({{K::class_, "TypeLabel"},
                             {K::name, "message"},
                             {K::text, d.get(K::text)},
                             {K::maxWidth, d.get(K::labelWidth)},
                             {K::wrapStyle, "word"},
                             {K::font, d.get(K::font)},
                             {K::color0, d.get(K::color0)},
                             {K::color1, d.get(K::color1)},
                             {K::alpha0, d.get(K::alpha0)},
                             {K::alpha1, d.get(K::alpha1)},
                             {K::alpha2, 0},
                             {K::alpha3, 0},
                             {K::anchor, d.get(K::anchor)},
                             {K::x, d.get(K::labelX)},
                             {K::textSize, d.get(K::textSize)}});
  Ref<Table> def = record({{K::class_, "BalloonDialog"},
                           {K::owner, owner},
                           {K::anchor, "top"},
                           {K::topPadding, d.get(K::topPadding)},
                           {K::sidePadding, d.get(K::sidePadding)},
                           {K::bottomPadding, d.get(K::bottomPadding)},
                           {K::textId, d.get(K::textId)},
                           {K::children, Value(list({Value(label)}))}});
  copyBalloonKeys(*def, d);
  return def;
}

// Gives nil for a nil id or before the texts table exists, so callers can go on to their next
// source.
Value textOf(const Value& id) {
  Value texts = global("texts");
  return texts.isTable() && !id.isNil() ? texts[id] : Value();
}

Ref<Table> smsDeclaration(Table& d, const Value& owner) {
  // The two sources rank differently: for the sender the translated name wins over avatarName, but
  // for the message literal text wins over the text id.
  Value name = textOf(d.get(K::avatarNameID));
  if (!name.isString()) name = d.get(K::avatarName);
  std::string sender = name.isNil() ? "" : toText(name);
  Value message = d.get(K::text);
  if (message.isNil()) message = textOf(d.get(K::textId));
  std::string body = message.isNil() ? "" : toText(message);
  // The text column is narrower than the balloon's label width: 600 leaves 455.
  double width = d.get(K::labelWidth).asNumber(kDefaultMessageBalloonWidth) - 145;
  // Both labels made here share position, font and size. With sender "Mum" and message "Hi", one
  // reads "Mum: Hi" and the other "Mum: " on the same spot, which gives the sender's name its own
  // colours. Moving or resizing one alone would pull them apart.
  auto label = [&](const char* labelName, const std::string& text, const Value& c0,
                   const Value& c1) {
    return Value(record({{K::class_, "Label"},
                         {K::name, labelName},
                         {K::text, text},
                         {K::anchor, "topleft"},
                         {K::x, 134},
                         {K::y, 16},
                         {K::maxWidth, width},
                         {K::wrapStyle, "word"},
                         {K::font, d.get(K::font)},
                         {K::textSize, d.get(K::textSize)},
                         {K::color0, c0},
                         {K::color1, c1},
                         {K::alpha0, d.get(K::alpha0)},
                         {K::alpha1, d.get(K::alpha1)},
                         {K::alpha2, 0},
                         {K::alpha3, 0}}));
  };
  Ref<Table> avatar = record({{K::class_, "Sprite"},
                              {K::name, "avatar"},
                              {K::anchor, "topleft"},
                              {K::x, 19},
                              {K::y, 32},
                              {K::image, d.get(K::avatarImage)},
                              {K::scale, 0.8}});
  Ref<Table> def = record(
      {{K::class_, "SmsBalloonDialog"},
       {K::owner, owner},
       {K::anchor, "topleft"},
       {K::topPadding, 20},
       {K::sidePadding, 65},
       {K::bottomPadding, 0},
       {K::children,
        Value(list({Value(avatar),
                    label("message", sender + ": " + body, d.get(K::color0), d.get(K::color1)),
                    label("avatarName", sender + ": ", Value(0xB6F4FF), Value(0x0069B2))}))}});
  copyBalloonKeys(*def, d);
  return def;
}

// Starts with the node itself, so a click on the balloon's own body counts too. Gives null for a
// null node or one outside any balloon.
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
  // A null click finds no balloon either, so the node's name below is read only from a real node.
  if (!balloon) return {Value(true)};
  Value b(balloon);
  Value desc = b[K::description], owner = b[K::owner];
  // The answer is the name of the clicked node: "yes" or "no" for the buttons of showYesNoMessage,
  // the balloon's own name for its body.
  Value answer(clicked->name);
  Value id = desc[K::dialogId];
  Value handled;
  // Each handler is asked only while none before it has returned a truthy value. The owner's
  // handler is not passed the owner again, unlike the others.
  Value task = desc[K::task];
  if (task.isTable() && task[K::onMessageClick].isCallable())
    handled = first(invoke(task, K::onMessageClick, answer, id, owner));
  if (!handled.truthy() && owner.isTable())
    handled = first(invoke(owner, K::onMessageClick, answer, id));
  for (const char* name : {"level", "event"}) {
    if (handled.truthy()) break;
    Value other = global(name);
    if (other.isTable() && other[K::onMessageClick].isCallable())
      handled = first(invoke(other, K::onMessageClick, answer, id, owner));
  }
  // A handler that returns a truthy value also takes over the closing: the balloon is not hidden
  // here.
  if (handled.truthy()) return {Value(true)};
  Value scene = global("scene");
  if (scene.isTable() && scene["native_handleCommand"].isCallable())
    invoke(scene, "native_handleCommand", answer, owner);
  // The false keeps other balloons with the same dialog id open.
  if (owner.isTable())
    invoke(owner, "hideMessageDialog", b, false, desc[K::delayBeforeHide].asNumber(0));
  return {Value(true)};
}

// Gives the handler to the node and its whole subtree, replacing any handler already there.
// Children added later do not get it.
void giveClick(GameNode& n, const Value& onClick) {
  n.set(K::onClick, onClick);
  for (const auto& c : n.children()) giveClick(*c, onClick);
}

Values setupBalloonDialog(Object& object, Args a) {
  Value self(&object), balloon = arg(a, 0);
  Table* desc = arg(a, 1).asTable();
  GameNode* node = asNode(balloon);
  if (!node || !desc || !self.isTable()) return {balloon};
  // A description with its own onClick bypasses the click route entirely, including its hide at
  // the end.
  if (desc->get(K::onClick).isNil()) desc->set(K::onClick, fn(clickRoute, "balloon click"));
  Table& reg = tableAt(*self.asTable(), K::messageDialogs);
  Value id = desc->get(K::dialogId);
  if (!id.isNil()) {
    // The old balloon has to go before the new one takes the slot: removeMessageDialog clears the
    // slot, so the other order would wipe the new entry.
    if (Value old = reg.rawget(id); old.isTable() && old != balloon)
      invoke(self, "removeMessageDialog", old, false);
    reg.rawset(id, balloon);
  }
  // clickRoute finds the task, the dialog id and the hide delay through this field, so a balloon
  // set up without it has nothing to route by.
  node->set(K::description, Value(desc));
  giveClick(*node, desc->get(K::onClick));
  invoke(balloon, "onShow");
  // A name from the declaration is kept; otherwise the dialog id serves as the name, and so as the
  // answer for clicks on the body.
  if (node->name.empty()) node->name = id.isNil() ? "Unnamed Message Dialog" : toText(id);
  invoke(self, "calcMessagePosition");
  return {balloon};
}

// Shared last step of the forms: creates the child from its declaration, then registers it with
// its description. Gives nil if no child was created.
Value buildAndSetUp(const Value& self, Ref<Table> desc, Ref<Table> def) {
  Value balloon = first(invoke(self, "newChild", Value(def)));
  if (!balloon.isTable()) return {};
  // The object's own setup wins, so a script class can override it; otherwise the one of Object is
  // used.
  Value setup = self[K::setupBalloonDialog];
  if (!setup.isCallable()) setup = Value(getClass("Object"))[K::setupBalloonDialog];
  return first(setup(self, balloon, Value(desc)));
}

// Completes the description exactly once, then builds from the result. The object shown on becomes
// the balloon's owner.
Value showMessageDialog(const Value& self, const Value& source) {
  Ref<Table> d = completed(source, Form::Plain);
  return buildAndSetUp(self, d, plainDeclaration(*d, self));
}

// Clicks the named button of the balloon, as the player would.
Value clickButton(const char* name) {
  // Copied into the closure, which runs long after this call. The button is searched at that time,
  // and if none has the name nothing happens.
  std::string button = name;
  return fn([button](Args a) -> Values {
    GameNode* b = asNode(arg(a, 0));
    GameNode* target = b ? b->findChild(button) : nullptr;
    if (!target) return {};
    const Value self(target);
    return invoke(self, K::onClick);
  });
}

Value buttonLabel(const char* name, const char* textId) {
  return Value(record({{K::class_, "Label"},
                       {K::name, name},
                       {K::setup, "outline"},
                       {K::color0, 0xA5F8FD},
                       {K::color1, 0x0097B7},
                       {K::textId, textId},
                       {K::textSize, 40}}));
}

// The button grows by 1.5 on phones through its scale, so its label needs no scaling of its own.
Value button(const char* name, double x, double y, const char* anchor, const char* preset,
             Value label) {
  double s = phoneScale();
  Ref<Table> b = record({{K::class_, "Button"},
                         {K::name, name},
                         {K::x, x},
                         {K::y, y},
                         {K::anchor, anchor},
                         {K::scale, s},
                         {K::setup, preset},
                         {K::children, Value(list({label}))}});
  return Value(b);
}

Values showYesNoMessage(Object& object, Args a) {
  // Works on a copy, so the buttons, padding and skip handler added below do not end up in the
  // caller's description.
  Ref<Table> d = copyTable(arg(a, 0), Value(1));
  double s = phoneScale();
  if (d->get(K::content).isNil()) {
    // The spacing is the distance between the button centres: 200 puts yes at 100 and no at -100.
    // The fallback is needed because the defaults are filled in only later, by completed.
    double half = d->get(K::spacing).asNumber(200) / 2;
    Value yes =
        button("yes", half, 50 * s, "center", "silent_btn", buttonLabel("yes_label", "BTN_YES"));
    Value no =
        button("no", -half, 50 * s, "center", "silent_btn", buttonLabel("no_label", "BTN_NO"));
    yes.asTable()->set(K::height, 100);
    no.asTable()->set(K::height, 100);
    d->set(K::content, Value(record({{K::y, 25 * s}, {K::children, Value(list({yes, no}))}})));
  }
  // Replaces a padding from the description as well: 90, or 135 on phones.
  d->set(K::bottomPadding, 90 * s);
  // Skipping counts as a click on "no". Content supplied by the caller needs a button of that name
  // for the skip to do anything.
  d->set(K::onTaskSkip, clickButton("no"));
  return {showMessageDialog(Value(&object), Value(d))};
}

Values showOkMessage(Object& object, Args a) {
  Ref<Table> d = copyTable(arg(a, 0), Value(1));
  double s = phoneScale();
  if (d->get(K::content).isNil()) {
    // The node name "ok" is what onMessageClick receives as the answer and what the skip handler
    // below looks for; the label's name plays no part in that.
    Value ok = button("ok", 0, 0, "top", "btn", buttonLabel("yes_label", "BTN_OK"));
    d->set(K::content, Value(record({{K::y, -25 * s}, {K::children, Value(list({ok}))}})));
  }
  d->set(K::bottomPadding, 90 * s);
  d->set(K::onTaskSkip, clickButton("ok"));
  return {showMessageDialog(Value(&object), Value(d))};
}

Values showSmsMessageDialog(Object& object, Args a) {
  // Completes the description itself, because showMessageDialog uses the plain form's defaults and
  // declaration.
  Ref<Table> d = completed(arg(a, 0), Form::Sms);
  return {buildAndSetUp(Value(&object), d, smsDeclaration(*d, Value(&object)))};
}

// The balloon and the id it stands under, for a balloon, a description or an id.
std::pair<Value, Value> dialogAndId(const Value& self, const Value& x) {
  // A node gives itself and the key it is registered under, or its own dialog id if it is in no
  // slot. A string gives the balloon in that slot, or else one whose dialog id matches. Anything
  // else gives two nils.
  Table* reg = self[K::messageDialogs].asTable();
  if (asNode(x)) {
    Value key = x[K::dialogId];
    if (reg)
      reg->forEach([&](const Value& k, const Value& v) {
        // The slot's key wins over the balloon's dialog id, so the caller clears the slot that
        // really holds it.
        if (v == x) key = k;
      });
    return {x, key};
  }
  if (!x.isString() || !reg) return {};
  Value found = reg->rawget(x);
  if (!found.isTable())
    reg->forEach([&](const Value&, const Value& v) {
      if (found.isNil() && v.isTable() && v[K::dialogId] == x) found = v;
    });
  // An unknown id still comes back beside a nil balloon, so callers must test the balloon and not
  // the id.
  return {found, x};
}

// Returns a list of its own, so callers may hide or remove balloons without changing the registry
// in the middle of a walk.
std::vector<Value> registeredWithId(const Value& self, const Value& id) {
  std::vector<Value> out;
  if (Table* reg = self[K::messageDialogs].asTable())
    reg->forEach([&](const Value&, const Value& v) {
      if (v.isTable() && v[K::dialogId] == id) out.push_back(v);
    });
  return out;
}

// Accepts an id, or a table whose dialogId is tried before its textId, the same order in which
// completed picks the id. Looks only at that slot, without the search dialogAndId makes.
Values findMessageDialog(Object& object, Args a) {
  Value x = arg(a, 0);
  Value key = x.isTable() ? (x[K::dialogId].isNil() ? x[K::textId] : x[K::dialogId]) : x;
  Table* reg = object[K::messageDialogs].asTable();
  return {reg && !key.isNil() ? reg->rawget(key) : Value()};
}

Values hideMessageDialog(Object& object, Args a) {
  Value self(&object);
  auto [balloon, id] = dialogAndId(self, arg(a, 0));
  // Leaving the argument out counts as true; only an explicit false limits the call to the one
  // balloon.
  bool alsoSameId = !arg(a, 1).isFalse();
  double delay = arg(a, 2).asNumber(0);
  auto hide = [&](const Value& b) {
    // Skips balloons already marked as deleted. The registry slot is not cleared in this method;
    // removeMessageDialog does that.
    if (b.isTable() && !b[K::__deleted].truthy()) invoke(b, "onHide", delay);
  };
  hide(balloon);
  if (alsoSameId && balloon.isTable())
    for (const Value& other : registeredWithId(self, balloon[K::dialogId]))
      if (other != balloon) hide(other);
  return {};
}

Values removeMessageDialog(Object& object, Args a) {
  Value self(&object);
  auto [balloon, id] = dialogAndId(self, arg(a, 0));
  if (!balloon.isTable()) return {};
  Value sameId = balloon[K::dialogId];
  // The slot is cleared before the search by id below, so this balloon is not found and removed a
  // second time through it.
  if (Table* reg = self[K::messageDialogs].asTable(); reg && !id.isNil()) reg->rawset(id, Value());
  invoke(balloon, "removeFromParent");
  if (!arg(a, 1).isFalse())
    for (const Value& other : registeredWithId(self, sameId)) invoke(other, "removeFromParent");
  return {};
}

// Keeps only the end of the name: with prefix "EP" a name ending in 3 gives "EP3", and one
// containing "10" gives "EP10". The 10 needs its own case because the last character alone would
// give "EP0". A nil name gives the bare prefix.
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
      .method<Object>("showMessageDialog",
                      [](Object& object, Args a) -> Values {
                        return {showMessageDialog(Value(&object), arg(a, 0))};
                      })
      .method<Object>("showYesNoMessage", showYesNoMessage)
      .method<Object>("showOkMessage", showOkMessage)
      .method<Object>("showInputMessage",
                      [](Object& object, Args a) -> Values {
                        qfAssert(false,
                                 "Text typing in dialog bubbles has not been implemented yet!");
                        return {showMessageDialog(Value(&object), arg(a, 0))};
                      })
      .method<Object>("showSmsMessageDialog", showSmsMessageDialog)
      .method<Object>("setupBalloonDialog", setupBalloonDialog)
      .method<Object>("findMessageDialog", findMessageDialog)
      .method<Object>("hideMessageDialog", hideMessageDialog)
      .method<Object>("removeMessageDialog", removeMessageDialog)
      .method<Object>("getMessageDialogAndId", [](Object& object, Args a) -> Values {
        auto [balloon, id] = dialogAndId(Value(&object), arg(a, 0));
        return {balloon, id};
      });
  Table& g = globals();
  // Builds nothing: returns the declaration and the completed description for the caller to use.
  // The declaration has no owner yet, and clickRoute skips the owner's handler and the hide while
  // none is set.
  defineFunction(g, "createMessageDialogDescription", [](Args a) -> Values {
    Ref<Table> d = completed(arg(a, 0), Form::Description);
    return {Value(record({{K::def, Value(plainDeclaration(*d, Value()))}, {K::desc, Value(d)}}))};
  });
  defineFunction(g, "MakeCurrentChapterGlobal", [](Args a) -> Values {
    setLoadedGlobal("currentLoadedChapter", "EP", arg(a, 0));
    return {};
  });
  defineFunction(g, "MakeCurrentLevelGlobal", [](Args a) -> Values {
    setLoadedGlobal("currentLoadedLevel", "DAY", arg(a, 0));
    return {};
  });
}

}  // namespace lo
