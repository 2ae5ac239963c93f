// The money rules of a shift, each decided once here: what a group pays at checkout, the
// customer chain, the cleaning chain, what an unserved group costs, and the stars of a score.
#pragma once

#include <string>

#include "engine/value.h"

namespace lo {

class Level;

// A product's points: its `productSettings` entry's `points`, else the level value
// "defaultProductValue".
double productPoints(Level& level, const Value& id);
// The paying customer's mood band, 1 (angry) to 5 (ecstatic): the mood rounded up, within 1..5.
int moodBand(double mood);
// The level value of a mood band: "checkoutBonusMoodAngry" ... "checkoutBonusMoodEcstatic".
const char* checkoutBonusKey(int band);

// What a group pays at checkout, in this order:
//   the points of every product delivered to it,
//   + the checkout bonus of its mood band,
//   + the main customer's `checkoutBonus` (its customer type's),
//   + the `checkoutBonus` of each step of its behaviour that it has reached (an upgrade's),
//   + "quickBonus" while the group keeps its `quickBonus` (lost once its mood falls a whole point
//     below the mood it started with),
//   + "moneyCustomerChainN" for the chain this payment makes (N = the chain, 2 to 5; longer chains
//     pay the 5),
//   + "moneyFullOrderAtOncePerProduct" for each product that came in a delivery which handed over
//     a whole order at once.
// Missing level values count 0.
double checkoutAmount(Level& level, const Value& group, int chainAfter);
// Pays for the group once: the amount goes to the score, the customer chain grows by one, the
// main customer `hasPaid`, a coin floater shows. Answers the amount (0 when it had paid).
double payGroup(Level& level, const Value& group);
// A group that leaves unserved pays nothing and breaks the customer chain (it goes back to 0);
// the score keeps what it had.
void groupUnserved(Level& level, const Value& group);

// The cleaning chain: each cleaning counts once (a station that is already clean when a second
// worker finishes on it is no cleaning) and pays "cleanBonus" + "cleanBonusComboAdd" x (the
// chain - 1). It goes back to 0 when a worker finishes work on anything that is not a station
// (a source, a customer): cleanings count as a chain only one after another.
double incCleanChain(Level& level, const Value& station);
// A bonus {score, textId, x, y}: it counts for the score at once and floats up from that level
// position with its text.
void createScoreFloater(Level& level, const Value& bonus);
// Heard for every finished work: resets the cleaning chain as above.
void noteWorkFinished(Level& level, const Value& object);

// Adds to the level's score (and tells the observer).
void addScore(Level& level, double amount);
// Stars of a score: how many of `star1Score`, `star2Score`, `star3Score` it reaches (a threshold of
// 0 or less is never reached).
int starsFor(Level& level, double score);

}  // namespace lo
