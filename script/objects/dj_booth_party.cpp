// DJBoothParty: a song-request game on a party floor. A click on a song's product source starts a
// request whose timer disk runs through a wait, an available and a cool-down phase; a click while
// its dial is green plays the song (the other songs become orderable, this one not) and serves
// the first waiting dancer when that dancer ordered it.
//
// The green band is the coffee timer's, 0.33 < f < 0.66 with both edges outside: with the default
// phases a click counts from just after 1980 ms to just before 5920 ms of the request. When the
// shift ends a running request lapses unplayed (the disk hides, nothing is served); the song that
// plays keeps playing, and the DJ's refusal animation plays out.
#include "engine/class_registry.h"
#include "engine/fields.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/keys.h"
#include "platform/core/node.h"
#include "platform/core/widgets.h"
#include "platform/level/character.h"
#include "script/keys.h"
#include "script/objects/register.h"
#include "script/objects/shop_floor.h"
#include "script/super_call.h"

namespace lo {

namespace {

// Anything but a table counts as empty, so lists that are all absent pass the length checks in
// init.
size_t lengthOf(const Value& v) {
  return v.isTable() ? v.asTable()->length() : 0;
}

// Copies the description's keys to the names the other methods read, then derives the phase limits
// and resets the request state. With the default times the cool-down starts at 6000 and the
// request ends at 7000.
void init(SpriteExt& s, Args a) {
  callSuper("DJBoothParty", K::init, s, a);
  Value self(&s);
  for (auto [key, field] :
       {std::pair{"djActor", "djName"}, std::pair{"djSongs", "songs"},
        std::pair{"partyMoodAnimations", "anims"}, std::pair{"djProducts", "productNames"},
        std::pair{"peopleDancingQueue", "danceQueueName"}})
    s.set(Value(field), self[Value(key)]);
  double wait = fieldOr(self, "waitTime", 2000).asNumber();
  double available = fieldOr(self, "availableTime", 4000).asNumber();
  double cooldown = fieldOr(self, "cooldownTime", 1000).asNumber();
  s.set(K::cooldownStartTime, wait + available);
  s.set(K::totalTime, wait + available + cooldown);
  // Songs, product names and animations are parallel lists: the number getSongNumber finds in the
  // names picks the entry in the other two.
  qfAssert(lengthOf(self[K::songs]) == lengthOf(self[K::productNames]), "assertion failed!");
  qfAssert(lengthOf(self[K::productNames]) == lengthOf(self[K::anims]), "assertion failed!");
  s.set(K::active, false);
  s.set(K::blinked, false);
  s.set(K::time, 0);
  s.set(K::products, Value(Table::make()));
}

// Gives nil without a level or a name, so an unset DJ or queue stays nil and its users must test
// for a table.
Value levelObject(const Value& name) {
  Value level = global("level");
  return level.isTable() && !name.isNil() ? first(invoke(level, "getObject", name)) : Value();
}

Value globalPoint(const Value& node) {
  return node.isTable() ? first(invoke(node, "toGlobal", point(0, 0))) : point(0, 0);
}

// Looks up the DJ and the queue by name, creates the hidden fader button and the timer disk, and
// then hooks up each product source.
void onLevelInitialized(SpriteExt& s, Args a) {
  callSuper("DJBoothParty", "onLevelInitialized", s, a);
  Value self(&s);
  s.set(K::dj, levelObject(self["djName"]));
  s.set(K::danceQueue, levelObject(self["danceQueueName"]));
  Value at = self["crossFaderPosition"];
  Value fader = addToLevel(Value(record({{K::class_, "Button"},
                                         {K::name, toText(self[K::name]) + "_crossFader"},
                                         {K::x, px(at)},
                                         {K::y, py(at)},
                                         {"anchor", "center"},
                                         {K::visible, false}})));
  // The button has no logic of its own; its click goes to the booth's onClick, which decides
  // whether it counts.
  if (fader.isTable())
    fader.asTable()->set(Value("onClick"),
                         fn([self](Args) { invoke(self, "onClick"); }, "onClick"));
  s.set(K::crossFader, fader);
  Value tp = self["timerPosition"];
  s.set(K::timerDisk, addToLevel(Value(record({{K::class_, "TimerDisk"},
                                               {K::name, toText(self[K::name]) + "_timerDisk"},
                                               {K::x, px(tp)},
                                               {K::y, py(tp)},
                                               {"anchor", "center"}}))));
  if (Table* names = self[K::productNames].asTable())
    for (size_t i = 1; i <= names->length(); ++i)
      invoke(self, "initializeProduct", names->rawget(Value(double(i))));
}

// Takes over the source's click and keeps it unclickable until onLevelStart. A name the level
// doesn't know is skipped, so positions in `products` can differ from those in `productNames`.
void initializeProduct(SpriteExt& s, Args a) {
  Value self(&s);
  Value source = levelObject(arg(a, 0));
  if (!source.isTable()) return;
  self[K::products].asTable()->push(source);
  source.asTable()->set(K::clickable, false);
  source.asTable()->set(
      Value("onClick"),
      fn([self, source](Args) -> Values { return invoke(self, "productClicked", source); },
         "onClick"));
}

void onLevelStart(SpriteExt& s, Args a) {
  callSuper("DJBoothParty", "onLevelStart", s, a);
  Value self(&s);
  Table* products = self[K::products].asTable();
  if (!products || products->length() == 0) return;
  int r = randomInt(1, int(products->length()));
  // A draw of 1 starts no song, so the first product never opens the level, and with a single
  // product nothing plays at the start.
  if (r != 1) invoke(self, "playSong", products->rawget(Value(double(r))));
  for (size_t i = 1; i <= products->length(); ++i)
    products->rawget(Value(double(i))).asTable()->set(K::clickable, true);
}

// An idle booth starts a request. While one runs, a click on any source, even the requested one,
// only makes the DJ shake his head.
void productClicked(SpriteExt& s, Args a) {
  Value self(&s);
  if (!self[K::active].truthy()) {
    invoke(self, "activate", arg(a, 0));
    return;
  }
  Value dj = self[K::dj];
  if (!dj.isTable()) return;
  addActorTask(dj, Value(record({{K::class_, "PlayAnimationTask"},
                                 {K::animation, "shakeno"},
                                 {"cycles", 1},
                                 {"frameTime", 150}})));
  // Queued behind the head shake, so the DJ returns to his default animation once that has played.
  addActorTask(dj,
               Value(record({{K::class_, "CallTask"},
                             {K::object, dj},
                             {K::func, fn([](Args c) { invoke(arg(c, 0), "playDefaultAnimation"); },
                                          "playDefaultAnimation")}})));
}

// Starts a request: resets the clock and the blink, remembers the source for onClick and
// resolveOrder, and shows the fader and the disk.
void activate(SpriteExt& s, Args a) {
  Value self(&s), source = arg(a, 0);
  s.set(K::active, true);
  s.set(K::blinked, false);
  s.set(K::time, 0);
  s.set(K::currentProduct, source);
  tellProp(self, "request " + toText(source[K::name]));
  Value fader = self[K::crossFader];
  invoke(source, "throwCopy", globalPoint(source), globalPoint(fader));
  if (fader.isTable()) {
    fader.asTable()->set(K::image, toText(source[K::defaultAnimation]) + "_prepare");
    // Visible but disabled: onTick enables the fader when the dial turns green.
    fader.asTable()->set(K::enabled, false);
    fader.asTable()->set(K::visible, true);
  }
  Value disk = self[K::timerDisk];
  invoke(disk, "setClickable", false);
  invoke(disk, "startTimer", self);
  // The hint revoked is for the first waiting dancer's own order, whichever song was clicked.
  Value customer = first(invoke(self, "getCustomerFromQueue"));
  if (customer.isTable())
    invoke(customer, "forceRevokeHint",
           first(invoke(self, "getProductNameFromCustomer", customer)));
}

// Common end of a played, a lapsed and a cut-off request. The time and the current product keep
// their last values until activate replaces them.
void deactivate(SpriteExt& s, Args) {
  Value self(&s);
  self.asTable()->set(K::active, false);
  if (Table* fader = self[K::crossFader].asTable()) fader->set(K::visible, false);
  invoke(self[K::timerDisk], "stopTimer");
}

Value dial(const Value& self) {
  Value disk = self[K::timerDisk];
  return disk.isTable() ? disk[K::timer] : Value();
}

// Asks the dial, so the answer reflects the fraction last set by setTimerRotation; without a dial
// it is never green.
bool green(const Value& self) {
  Value d = dial(self);
  return d.isTable() && first(invoke(d, "isGreen")).truthy();
}

// Gives each phase one third of the dial, however long it lasts. With the defaults, 1000 ms gives
// 1000 / 2000 / 3 = 0.167, 4000 ms gives (1 + 0.5) / 3 = 0.5 and 6500 ms gives (2 + 0.5) / 3 =
// 0.833. A phase of zero length fails its comparison, so it is never divided by.
void setTimerRotation(SpriteExt& s, Args) {
  Value self(&s);
  double t = number(self, K::time), wait = number(self, K::waitTime),
         cool = number(self, K::cooldownStartTime);
  double f = 1;
  if (t < wait) {
    f = t / wait / 3;
  } else if (t < cool) {
    f = (1 + (t - wait) / number(self, K::availableTime)) / 3;
    // The fader blinks once per request, on the first tick inside the available phase; activate
    // rearms it.
    if (!self[K::blinked].truthy()) {
      self.asTable()->set(K::blinked, true);
      Table* sources = getClass("IngredientButton");
      Value blink = sources ? sources->rawget(Value("availableBlink")) : Value();
      if (GameNode* fader = asNode(self[K::crossFader]); fader && blink.isTable())
        animateSteps(fader, {Value(record({{"blink", blink}}))});
    }
  } else if (t < number(self, K::totalTime)) {
    f = (2 + (t - cool) / number(self, K::cooldownTime)) / 3;
  }
  if (Value d = dial(self); d.isTable()) invoke(d, "setFraction", f);
}

void onTick(SpriteExt& s, Args a) {
  Value self(&s);
  if (!self[K::active].truthy()) return;
  if (shiftFinished()) {
    invoke(self, "deactivate");
    return;
  }
  double t = number(self, K::time) + arg(a, 0).asNumber(0);
  self.asTable()->set(K::time, t);
  // Tested before the dial is moved, so a single tick longer than the rest of the request ends it
  // without a green moment.
  if (t >= number(self, K::totalTime)) {
    tellProp(self, "request lapses");
    invoke(self, "deactivate");
    return;
  }
  // Must come before the green test, which reads the fraction set here.
  invoke(self, "setTimerRotation", arg(a, 0));
  if (green(self)) {
    // Neither control is switched off again when the band has passed; the green test in onClick
    // rejects clicks during the cool-down.
    invoke(self[K::timerDisk], "setClickable", true);
    if (Table* fader = self[K::crossFader].asTable()) fader->set(K::enabled, true);
  }
}

Values onClick(SpriteExt& s, Args) {
  Value self(&s);
  if (self[K::active].truthy() && green(self)) {
    // The order matters: the song plays whether or not a dancer wanted it, and resolveOrder throws
    // its copy from the fader before deactivate hides it.
    invoke(self, "playSong", self[K::currentProduct]);
    invoke(self, "resolveOrder");
    invoke(self, "deactivate");
  }
  return {};
}

// The live product settings order drawing reads: the level's, which its description gave.
Table* productSettings() {
  Value settings = global("level.productSettings");
  if (settings.isTable()) return settings.asTable();
  Value level = global("level");
  return level.isTable() ? &rawTableAt(*level.asTable(), K::productSettings) : nullptr;
}

// Gives the played song a chance of 0 and the others 100, replacing earlier values. After song A
// and then song B, A is back at 100 and B is at 0.
void disableSongRequests(SpriteExt& s, Args a) {
  Value self(&s), played = arg(a, 0);
  Table* settings = productSettings();
  Table* products = self[K::products].asTable();
  if (!settings || !products) return;
  for (size_t i = 1; i <= products->length(); ++i) {
    Value p = products->rawget(Value(double(i)));
    Table& entry = rawTableAt(*settings, p[K::ingredientName]);
    double chance = p == played ? 0 : 100;
    entry.set(K::chance, chance);
    entry.set(Value("endlessStartChance"), chance);
  }
}

// Finds the source's 1-based place in `productNames`; an unknown name gives 1, and so the first
// song and animation.
Values getSongNumber(SpriteExt& s, Args a) {
  Value name = arg(a, 0)[K::name];
  if (Table* names = Value(&s)[K::productNames].asTable())
    for (size_t i = 1; i <= names->length(); ++i)
      if (names->rawget(Value(double(i))) == name) return {Value(double(i))};
  return {Value(1)};
}

// Also called from onLevelStart, when no request is running, so it works from the source passed in
// and not from the current product.
void playSong(SpriteExt& s, Args a) {
  Value self(&s), source = arg(a, 0);
  invoke(self, "disableSongRequests", source);
  tellProp(self, "song " + toText(source[K::name]));
  Value n = first(invoke(self, "getSongNumber", source));
  Value song = self[K::songs].isTable() ? self[K::songs][n] : Value();
  Value anim = self[K::anims].isTable() ? self[K::anims][n] : Value();
  invoke(global("scene"), "scrossFadeToMusic", song);
  if (Value ts = global("taskSystem"); ts.isTable() && !anim.isNil())
    invoke(ts, "createAnimation", anim);
}

// Returns the first occupant, in queue order, that has an order, passing over dancers without one.
// Returns nothing when there is none, so callers test for a table.
Values getCustomerFromQueue(SpriteExt& s, Args) {
  Value queue = Value(&s)[K::danceQueue];
  Table* occupants = queue.isTable() ? queue["occupants"].asTable() : nullptr;
  for (size_t i = 1; occupants && i <= occupants->length(); ++i) {
    Value c = occupants->rawget(Value(double(i)));
    if (c.isTable() && first(invoke(c, "hasOrder")).truthy()) return {c};
  }
  return {};
}

// Registered without a node type, so argument 0 is the booth and the customer is argument 1. Only
// the customer's first product counts.
Values getProductNameFromCustomer(Args a) {
  Value products = first(invoke(arg(a, 1), "getProductsFromACustomer"));
  return {products.isTable() ? products.asTable()->rawget(Value(1)) : Value()};
}

// Looks only at the first waiting dancer: if that one ordered another song nobody is served, even
// when a dancer further back wants this one.
void resolveOrder(SpriteExt& s, Args) {
  Value self(&s);
  Value customer = first(invoke(self, "getCustomerFromQueue"));
  if (!customer.isTable()) return;
  Value source = self[K::currentProduct];
  // Orders are compared by the source's ingredientName, while getSongNumber goes by its name.
  if (first(invoke(self, "getProductNameFromCustomer", customer)) != source[K::ingredientName])
    return;
  invoke(source, "throwCopy", globalPoint(self[K::crossFader]), globalPoint(customer));
  tellProp(self, "serves " + toText(customer[K::name]));
  invoke(customer, "finishOrder", true, 1);
  invoke(customer, "onOrderDelivered", 1);
}

}  // namespace

// The methods call one another through invoke by these names, so renaming one means changing the
// strings at its callers too.
void installDJBoothParty() {
  scriptClass("DJBoothParty", "Object")
      .method<SpriteExt>("init", init)
      .method<SpriteExt>("onLevelInitialized", onLevelInitialized)
      .method<SpriteExt>("initializeProduct", initializeProduct)
      .method<SpriteExt>("onLevelStart", onLevelStart)
      .method<SpriteExt>("productClicked", productClicked)
      .method<SpriteExt>("onClick", onClick)
      .method<SpriteExt>("activate", activate)
      .method<SpriteExt>("deactivate", deactivate)
      .method<SpriteExt>("setTimerRotation", setTimerRotation)
      .method<SpriteExt>("playSong", playSong)
      .method<SpriteExt>("disableSongRequests", disableSongRequests)
      .method<SpriteExt>("getSongNumber", getSongNumber)
      .method<SpriteExt>("resolveOrder", resolveOrder)
      .method<SpriteExt>("getCustomerFromQueue", getCustomerFromQueue)
      .method("getProductNameFromCustomer", getProductNameFromCustomer)
      .method<SpriteExt>("onTick", onTick);
}

}  // namespace lo
