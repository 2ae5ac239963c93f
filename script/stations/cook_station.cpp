// `CookStation`: the notify object of its ticket buttons. A worker's work on a ticket button queues
// a ticket at the station; a cooking animation turns the first ticket into a product in a serving
// button, one at a time.
#include <string>

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/level/station.h"
#include "script/keys.h"
#include "script/stations/register.h"

namespace lo {

namespace {

using namespace stations;

// Without a level the answer is false. Story mode holds back both new tickets and the cooking
// started from onTick.
bool inStoryMode() {
  Value level = global("level");
  return level.isTable() && level[K::inStoryMode].truthy();
}

// Places count from 1. A caller must test the result for a table, since a place may have no
// position.
Value ticketPosition(Table& self, size_t place) {
  return self.get(K::ticketPositions)[double(place)];
}

Values init(Station& self, Args a) {
  callSuper("CookStation", K::init, self, a);
  Table* decl = arg(a, 0).asTable();
  defaults(self, {{"ticketPositions", Value(Table::make())},
                  {"servingQueueIDs", Value(Table::make())},
                  {"productSuffix", ""}});
  self.set(K::workAnimationID, decl ? decl->get(K::workAnimation) : Value());
  self.set(K::ticketQueue, Value(Table::make()));
  self.set(K::servingQueue, Value(Table::make()));
  self.set(K::playingAnimation, false);
  return {};
}

// Collects the serving buttons in the order of servingQueueIDs. A name that finds no object is
// reported and left out, so the queue can be shorter than the list; its order decides which empty
// button is filled first.
Values onLevelInitialized(Station& self, Args a) {
  callSuper("CookStation", K::onLevelInitialized, self, a);
  Ref<Table> serving = Table::make();
  for (const Value& name : listOf(self.get(K::servingQueueIDs))) {
    Value button = levelObject(name);
    if (!button.isTable()) {
      printLine("Warning...a ingredient button called " + toText(name) + " is not there!");
      continue;
    }
    button.asTable()->set(K::ingredientName, "");
    serving->push(button);
  }
  self.set(K::servingQueue, Value(serving));
  return {};
}

// There is room while fewer tickets wait than there are positions: with three positions, two
// waiting tickets leave room and three do not. A ticket being cooked still counts, because it
// leaves the queue only in onWorkAnimationFinish.
Values canAdd(Station& self, Args) {
  return {listOf(self.get(K::ticketQueue)).size() < listOf(self.get(K::ticketPositions)).size()};
}

// A ticket copy of the button flies to the next free ticket position.
Values notifyOnWorkStart(Station& self, Args a) {
  Value me(&self), button = arg(a, 0), task = arg(a, 1);
  // Refusal comes before defaultOnWorkStart, so a rejected ticket changes neither the button nor
  // the queue.
  if (inStoryMode() || !first(invoke(me, "canAdd", button)).truthy()) return {false};
  invoke(button, "defaultOnWorkStart", task);
  Value level = global("level");
  Table& queue = *self.get(K::ticketQueue).asTable();
  // Worked out before the push: with two tickets waiting, the new one goes to place 3.
  Value target = ticketPosition(self, queue.length() + 1);
  Value ticket = first(invoke(level, "addChild",
                              Value(record({{K::class_, "Sprite"},
                                            {K::name, button[K::name]},
                                            {K::image, button[K::image]},
                                            {K::anchor, button[K::anchor]},
                                            {K::x, button[K::x]},
                                            {K::y, button[K::y]}}))));
  if (GameNode* node = asNode(ticket); node && target.isTable())
    animateSteps(node,
                 {Value(record({{K::duration, 500}, {K::follow, target}, {K::offset, -100}}))});
  // The ticket joins the queue whether or not it could be animated, so its order does not depend
  // on the flight.
  queue.push(ticket);
  return {true};
}

// Looks at the first ticket without removing it. It prefers a button that already holds the
// product and has room, then an empty one. When neither exists it simply returns, and a later tick
// tries again with the same ticket.
Values checkTicketList(Station& self, Args) {
  Value me(&self);
  Value ticket = self.get(K::ticketQueue)[1];
  if (!ticket.isTable()) return {};
  std::string name = toText(ticket[K::name]), suffix = toText(self.get(K::productSuffix));
  // Every occurrence of the suffix is removed, not just one at the end: with suffix "_ticket",
  // "soup_ticket" becomes "soup" and the id "#soup". An empty suffix has to be skipped, because it
  // would be found at the same place forever while erase removed nothing.
  if (!suffix.empty())
    for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix, at))
      name.erase(at, suffix.size());
  Value id("#" + name);
  // The id and the chosen spot are stored because the product is committed only after the
  // animation, in commitProductOnServingQueue.
  ticket.asTable()->set(K::ingProductName, id);
  Value spot = first(invoke(me, "lookForAUsedSpot", id));
  if (!spot.isTable()) spot = first(invoke(me, "lookForThe1stSpotfree", id));
  if (!spot.isTable()) return {};
  self.set(K::workingSpot, spot);
  invoke(me, "OnWorkAnimation");
  return {};
}

// The loop does not stop at a match, so the last fitting button wins: if the first and third both
// fit, the third is returned. Without a match the result holds nil.
Values lookForAUsedSpot(Station& self, Args a) {
  Value found;
  for (const Value& b : listOf(self.get(K::servingQueue)))
    if (b[K::ingredientName] == arg(a, 0) && b[K::stock].asNumber(0) < b[K::maxStock].asNumber(0))
      found = b;
  return {found};
}

// Returns the first button whose stock is 0 or absent. The id passed by the caller is not used, so
// a button that held another product can be taken over once it is empty.
Values lookForThe1stSpotfree(Station& self, Args) {
  for (const Value& b : listOf(self.get(K::servingQueue)))
    if (b[K::stock].asNumber(0) == 0) return {b};
  return {};
}

// Moves the head of the queue to workingTicket and puts a new table with the remaining tickets in
// its place. The queue must be replaced before popGraphicElement, which places tickets by their
// new index.
Values onWorkAnimationFinish(Station& self, Args) {
  Value me(&self);
  Table& queue = *self.get(K::ticketQueue).asTable();
  std::vector<Value> tickets = listOf(Value(&queue));
  if (tickets.empty()) return {};
  self.set(K::workingTicket, tickets.front());
  Ref<Table> rest = Table::make();
  for (size_t i = 1; i < tickets.size(); ++i) rest->push(tickets[i]);
  self.set(K::ticketQueue, Value(rest));
  invoke(me, "popGraphicElement");
  invoke(me, "commitProductOnServingQueue");
  return {};
}

Values popGraphicElement(Station& self, Args) {
  std::vector<Value> tickets = listOf(self.get(K::ticketQueue));
  for (size_t i = 0; i < tickets.size(); ++i) {
    // The index starts at 0 and places at 1, so the ticket that was second is now at index 0 and
    // moves to place 1.
    Value at = ticketPosition(self, i + 1);
    if (GameNode* node = asNode(tickets[i]); node && at.isTable())
      animateSteps(
          node,
          {Value(record(
              {{K::duration, 500}, {K::ease, "easeInOut"}, {K::x, at[K::x]}, {K::y, at[K::y]}}))});
  }
  return {};
}

Values commitProductOnServingQueue(Station& self, Args) {
  Value spot = self.get(K::workingSpot), ticket = self.get(K::workingTicket);
  // workingTicket is cleared at the end, so a second call without a new ticket stops here and adds
  // no stock.
  if (!spot.isTable() || !ticket.isTable()) return {};
  Value id = ticket[K::ingProductName];
  Table& s = *spot.asTable();
  // Renaming the button lets lookForAUsedSpot match it for the next ticket with the same id. For
  // "#soup" the base animation becomes "button#soup/".
  s.set(K::ingredientName, id);
  s.set(K::baseAnimation, Value("button" + toText(id) + "/"));
  invoke(spot, "incStock", 1, true);
  invoke(spot, "onReceiveNotifyCommit");
  Value pm = global("productManager");
  // Without a product manager the product id itself is used as the image.
  invoke(spot, "setImage", pm.isTable() ? first(invoke(pm, "getProductButtonId", id)) : id);
  invoke(ticket, "setObsolete", true);
  self.set(K::workingTicket, Value());
  return {};
}

}  // namespace

// The steps call each other by method name: onTick leads to checkTicketList, then OnWorkAnimation,
// onWorkAnimationFinish, popGraphicElement and commitProductOnServingQueue. A name changed here
// must also be changed in the matching invoke or animation callback.
void installCookStation() {
  scriptClass("CookStation", "Station")
      .method<Station>("init", init)
      .method<Station>("onLevelInitialized", onLevelInitialized)
      .method<Station>("canAdd", canAdd)
      .method<Station>("notify_onWorkStart", notifyOnWorkStart)
      .method<Station>("notify_onWorkFinish", [](Station&, Args) -> Values { return {true}; })
      .method<Station>("onTick",
                       [](Station& self, Args) {
                         // While an animation is marked as playing no ticket is looked at, which
                         // keeps cooking to one ticket at a time.
                         if (!inStoryMode() && !self.get(K::playingAnimation).truthy())
                           invoke(Value(&self), "checkTicketList");
                       })
      .method<Station>("checkTicketList", checkTicketList)
      .method<Station>("lookForAUsedSpot", lookForAUsedSpot)
      .method<Station>("lookForThe1stSpotfree", lookForThe1stSpotfree)
      .method<Station>("OnWorkAnimation",
                       [](Station& self, Args) {
                         playAnimationOnce(Value(&self), self.get(K::workAnimationID),
                                           "onWorkAnimationFinish");
                       })
      .method<Station>("onWorkAnimationFinish", onWorkAnimationFinish)
      .method<Station>("popGraphicElement", popGraphicElement)
      .method<Station>("commitProductOnServingQueue", commitProductOnServingQueue);
}

}  // namespace lo
