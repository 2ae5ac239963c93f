// `OrderTask` {products}: the main customer's order. Its products are the record's `products`,
// else the group's `orderProducts` (its first order only), else drawn from the group's step: one
// product of each `mandatory` category, then, up to `stationOrderSize` (else the customer's
// `orderSize`, else 1), products of `optional` categories, each category drawn evenly from the
// list (a category standing twice is twice as likely) and each product by the live
// `productSettings` chances (0: never). The balloon over the customer shows the products and the
// group's mood as its time bar; the task ends once everything is delivered and no delivery
// minigame of it is still running (its `deliveryState`).
#pragma once

#include "engine/value.h"

namespace lo {

// The products an order of the group at that step holds.
Value drawOrder(const Value& group, const Value& step);
// Takes one delivered product off the order; true when it was on it.
bool deliverToOrder(const Value& task, const Value& product);
void installOrderTask();

}  // namespace lo
