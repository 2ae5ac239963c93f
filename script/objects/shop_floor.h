// Helpers the shop-floor props share: defaults of declaration fields, level points, whole-number
// draws from the game's random source, walks queued on a character, and the props' own lines in
// the level's timeline.
#pragma once

#include <string>

#include "engine/table.h"

namespace lo {

// The object's field, else the fallback (stored on the object).
Value fieldOr(const Value& self, const char* key, Value fallback);
// A point record {x, y}; `pointOr` copies a declared point or gives {0, 0}.
Value point(double x, double y);
Value pointOr(const Value& p);
double px(const Value& p);
double py(const Value& p);
// A whole number from lo to hi, both included.
int randomInt(int lo, int hi);
// A node of the level's game layer built from the declaration.
Value addToLevel(const Value& declaration);
// Queues on the character a walk to the point ({target, playDefaultOnFinish = true}) and then a
// call of its hook `then`.
void walkThen(const Value& character, const Value& target, const char* then);
// The level is playing its shift (its `isPlaying`); the shift has finished.
bool levelPlaying();
bool shiftFinished();
// Tells the running level's observer a happening of the floor ("mouse mouse1 show"): a line of
// the run's timeline.
void tellLevel(const std::string& what);
// Tells the level's observer a line of the prop's own: "prop <its name> <what>".
void tellProp(const Value& prop, const std::string& what);

}  // namespace lo
