// The game's product sources and choosers: `IngredientButton` (product ids, work, commit, the
// notify protocol, stock hooks, products taken back), `TimedIngredientButton`,
// `AttendIngredient`, `Grow`, and the choosers `IngredientButtonBrowser`, `IngredientButtonGroup`
// and `IngredientButtonSpinner`.
#pragma once

#include <string>

#include "engine/class_registry.h"

namespace lo {

// The id a resource name gives: from the first marker "button#", "product#" or "icon#" on, a
// trailing "_prepare" and then "_decay" cut off; without a marker, the whole name.
std::string ingredientIdFromResource(const std::string& resource);

// A method of a class, called on the object of args (the base step of a subclass).
Values callClassMethod(const char* className, const char* method, Args a);
// The same from a typed method: its object, then the arguments after it.
Values callClassMethod(const char* className, const char* method, Table& self, Args rest);
// The source's notify object's answer to op (no values when it has none or answers nothing).
Values askNotify(const Value& source, const char* op, std::initializer_list<Value> args);
bool answered(const Values& r);
// Plays the blink description the object carries under key (none: nothing).
void playBlink(const Value& object, const char* key);
// The level, or nil.
Value currentLevelValue();

// Runs the stocked source's landing hooks when the thrown copy lands (at once without a flight).
void landStockedCopy(const Value& copy, const Value& stocked);

void installIngredientButtonScripts();
void installTimedIngredientButton();
void installAttendIngredient();
void installGrow();
void installIngredientChoosers();
void installWorkstationIngredientButton();

}  // namespace lo
