/*
 * Works out the money of a shift and keeps the level's score, its customer chain and its cleaning
 * chain. checkoutAmount() only adds up what a group owes, and payGroup() applies it: it advances
 * the chain, marks the group as paid, raises the score and shows the coins. Amounts come from
 * level values looked up by name, and score changes go through addScore(). The two chains live as
 * fields on the level, where groupUnserved() and noteWorkFinished() set them back to 0.
 */
#include "platform/level/shift_score.h"

#include <algorithm>
#include <cmath>

#include "engine/class_registry.h"
#include "engine/keys.h"
#include "engine/runtime.h"
#include "platform/core/keys.h"
#include "platform/level/level.h"
#include "platform/level/station.h"

namespace lo {

namespace {

double levelValue(Level& level, const char* key) {
  // A result that is no number counts as 0, so a sum over level values can go on without checks.
  return first(invoke(Value(&level), "calcValue", key, 0)).asNumber(0);
}

Value mainOf(const Value& group) {
  return group.isTable() ? group[K::main] : Value();
}

// A coin floater over a point of the level.
void showCoins(double amount, const Value& at) {
  Value fm = global("floaterManager");
  // An amount of 0 shows no floater, though the caller has still counted the payment or cleaning.
  if (!fm.isTable() || amount == 0) return;
  double x = at.isTable() ? at[K::x].asNumber(0) : 0, y = at.isTable() ? at[K::y].asNumber(0) : 0;
  invoke(fm, "createScoreFloater", Value(record({{K::score, amount}, {K::x, x}, {K::y, y}})));
}

// The `checkoutBonus` of every step of the group's behaviour up to the one it has reached.
double stepBonuses(Level& level, const Value& group) {
  Value id = group[K::behaviourID];
  // The group's own behaviour wins; the main customer's is used only when the group has none.
  if (id.isNil()) id = mainOf(group)[K::behaviourID];
  Value all = level.get(K::customerBehaviours);
  Table* steps = all.isTable() && !id.isNil() ? all[id].asTable() : nullptr;
  // A group without a `stepIndex` counts as being at step 1, so the first step's bonus is
  // included. With `stepIndex` 3 and a list of two steps, the loop ends after step 2.
  double reached = group[K::stepIndex].asNumber(1), sum = 0;
  for (double i = 1; steps && i <= reached && i <= double(steps->length()); ++i)
    sum += steps->rawget(Value(i))[K::checkoutBonus].asNumber(0);
  return std::isfinite(sum) ? sum : 0;
}

}  // namespace

double productPoints(Level& level, const Value& id) {
  Value settings = level.get(K::productSettings);
  Value entry = settings.isTable() ? settings[id] : Value();
  Value points = entry.isTable() ? entry[K::points] : Value();
  // An id the level does not list and an entry without numeric `points` both end at the default
  // value; points of 0 are a number and stay 0.
  return points.isNumber() ? points.asNumber() : levelValue(level, "defaultProductValue");
}

int moodBand(double mood) {
  // A mood of 2.3 gives band 3, exactly 2 gives 2, and 0 or less gives 1.
  return int(std::clamp(std::ceil(mood), 1.0, 5.0));
}

const char* checkoutBonusKey(int band) {
  static const char* const kKeys[] = {"checkoutBonusMoodAngry", "checkoutBonusMoodAnnoyed",
                                      "checkoutBonusMoodNormal", "checkoutBonusMoodHappy",
                                      "checkoutBonusMoodEcstatic"};
  // The clamp keeps the index inside the five keys whatever band is passed; band 1 reads element
  // 0.
  return kKeys[std::clamp(band, 1, 5) - 1];
}

double checkoutAmount(Level& level, const Value& group, int chainAfter) {
  double amount = 0;
  if (Table* delivered = group[K::deliveredProducts].asTable())
    for (size_t i = 1; i <= delivered->length(); ++i)
      amount += productPoints(level, delivered->rawget(Value(double(i))));
  amount += levelValue(level, checkoutBonusKey(moodBand(group[K::mood].asNumber(0))));
  amount += mainOf(group)[K::checkoutBonus].asNumber(0);
  amount += stepBonuses(level, group);
  if (group[K::quickBonus].truthy()) amount += levelValue(level, "quickBonus");
  // A first payment (chain 1) earns no chain money. A chain of 3 reads "moneyCustomerChain3", and
  // a chain of 7 reads "moneyCustomerChain5".
  if (chainAfter >= 2) {
    std::string key = "moneyCustomerChain" + std::to_string(std::min(chainAfter, 5));
    amount += levelValue(level, key.c_str());
  }
  amount +=
      group[K::fullOrderProducts].asNumber(0) * levelValue(level, "moneyFullOrderAtOncePerProduct");
  return amount;
}

double payGroup(Level& level, const Value& group) {
  Value main = mainOf(group);
  // This test stands before any change, so a second call neither pays again nor lengthens the
  // chain.
  if (!main.isTable() || main[K::hasPaid].truthy()) return 0;
  // The level still holds the chain before this payment, so the new length is passed on: with 1
  // stored, this group is paid for a chain of 2.
  int chain = int(level.get(K::customerChain).asNumber(0)) + 1;
  double amount = checkoutAmount(level, group, chain);
  level.set(K::customerChain, chain);
  main.asTable()->set(K::hasPaid, true);
  group.asTable()->set(K::paid, amount);
  addScore(level, amount);
  showCoins(amount, main);
  if (level.observer.customer)
    level.observer.customer(level.shiftTime, main, "pay " + numberText(amount));
  return amount;
}

void groupUnserved(Level& level, const Value&) {
  level.set(K::customerChain, 0);
}

double incCleanChain(Level& level, const Value& station) {
  int chain = int(level.get(K::cleanChain).asNumber(0)) + 1;
  level.set(K::cleanChain, chain);
  // The first cleaning pays "cleanBonus" alone; the third adds "cleanBonusComboAdd" twice.
  double amount =
      levelValue(level, "cleanBonus") + levelValue(level, "cleanBonusComboAdd") * (chain - 1);
  addScore(level, amount);
  showCoins(amount, station);
  return amount;
}

void createScoreFloater(Level& level, const Value& bonus) {
  if (!bonus.isTable()) return;
  addScore(level, bonus[K::score].asNumber(0));
  if (Value fm = global("floaterManager"); fm.isTable()) invoke(fm, "createScoreFloater", bonus);
}

void noteWorkFinished(Level& level, const Value& object) {
  // The cast also fails for a value that is no table, so work without an object breaks the chain
  // too.
  if (!dynamic_cast<Station*>(object.asTable())) level.set(K::cleanChain, 0);
}

void addScore(Level& level, double amount) {
  level.set(K::score, level.get(K::score).asNumber(0) + amount);
}

int starsFor(Level& level, double score) {
  int stars = 0;
  for (const char* key : {"star1Score", "star2Score", "star3Score"}) {
    double need = level.get(Value(key)).asNumber(0);
    // Each threshold is judged by itself, so one that is unset only loses its own star: with 300,
    // 0 and 400, a score of 500 gives two stars.
    if (need > 0 && score >= need) ++stars;
  }
  return stars;
}

}  // namespace lo
