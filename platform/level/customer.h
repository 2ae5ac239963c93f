// The engine's customers: `Customer` (a character with a group, an order, products and a mood)
// and `CustomerGroup` (the members built from its declaration's `customers`, its payer `main`).
#pragma once

#include "platform/level/character.h"

namespace lo {

class Customer : public Character {};
class CustomerGroup : public GameNode {};

void installCustomerClasses();

}  // namespace lo
