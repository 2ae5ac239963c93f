// The in-level widget blueprints of the `blueprints` registry: the progress bars, the timed order
// balloon, the product chooser, the coffee timer, and the click-to-continue and skip widgets.
#include "engine/runtime.h"
#include "script/ui/register.h"

namespace lo {

namespace {

using Fields = std::initializer_list<std::pair<Value, Value>>;

Value decl(Fields f) {
  return Value(record(f));
}

// A list of child declarations, built in this order.
Value list(std::initializer_list<Value> items) {
  // A fresh table for each call, so no two blueprints share a children list.
  auto t = Table::make();
  for (const Value& v : items) t->push(v);
  return Value(t);
}

// The two clips are the lengths of the end caps that ProgressBar keeps out of the scaling. back
// and front are plain declarations here; ProgressBar's init builds them into child nodes and puts
// the nodes in the same fields of the bar.
Value progressBar(double startClip, double endClip) {
  Value bar = decl(
      {{"class", "ProgressBar"},
       {"startClip", startClip},
       {"endClip", endClip},
       {"back", decl({{"image", "progressbar_fix"}, {"anchor", "center"}})},
       {"front",
        decl({{"image", "progressbar_fix_fill"}, {"anchor", "center"}, {"x", -1}, {"y", -2}})}});
  return bar;
}

// The same bar with a label field added. ProgressBar writes the percentage into that label; a bar
// without one, such as "progressbar_big", just skips the text. The label has no text of its own
// until setProgress or finish is called.
Value labelBar() {
  Value bar = progressBar(12, 13);
  bar.asTable()->rawset(Value("label"), decl({{"class", "Label"},
                                              {"setup", "txt_outline_number"},
                                              {"fill", 0xFFF88A},
                                              {"outline", 0x471E1A},
                                              {"size", 32},
                                              {"anchor", "center"},
                                              {"pivot", "center"},
                                              {"x", 0},
                                              {"y", 0}}));
  return bar;
}

// The child names are a contract with TimedOrderBalloon, whose init finds the fill and the icon by
// them. The fill's bottom anchor at y 0 matters too: setFraction computes its clip on the footing
// that the fill's lower edge lies at 0.
Value timedOrderBalloon() {
  return decl({{"class", "TimedOrderBalloon"},
               {"image", "attention_balloon_empty"},
               {"anchor", "bottom"},
               {"children", list({decl({{"class", "Sprite"},
                                        {"name", "orderBalloonFill"},
                                        {"image", "event_balloon_full"},
                                        {"anchor", "bottom"},
                                        {"x", 0},
                                        {"y", 0}}),
                                  decl({{"class", "Sprite"},
                                        {"name", "orderBalloonIcon"},
                                        {"image", "exclamation_icon"},
                                        {"anchor", "bottom"},
                                        {"x", 0},
                                        {"y", -40}})})}});
}

// The root is a sprite without an image that just holds the two children together. The pointer's
// anchor is given as a point and not as a named position, so that x 16, y 113 is the spot it is
// placed by.
Value productChooser() {
  return decl({{"class", "Sprite"},
               {"name", "productChooser"},
               {"children", list({decl({{"class", "Button"},
                                        {"name", "chooserBack"},
                                        {"image", "images/game_scene/vending-machine-base"},
                                        {"anchor", "center"}}),
                                  decl({{"class", "Sprite"},
                                        {"name", "chooserPointer"},
                                        {"image", "images/game_scene/timer_pointer_big"},
                                        {"anchor", decl({{"x", 16}, {"y", 113}})}})})}});
}

// TimerDisk builds its clock face from this blueprint by the id "coffee_timer" and then puts its
// own click handler on the face.
Value coffeeTimer() {
  return decl({{"class", "CoffeeTimer"},
               {"image", "images/game_scene/timer_big"},
               {"anchor", "center"},
               {"downScale", 0.9},
               {"hasHighlightFrame", false},
               {"hasPressedDownFrame", false},
               {"children", list({decl({{"class", "Sprite"},
                                        {"name", "pointer"},
                                        {"image", "images/game_scene/timer_pointer_big"},
                                        {"anchor", "center"}})})}});
}

// Starts at alpha 0, so it cannot be seen until something raises its alpha.
Value clickToContinue() {
  return decl({{"class", "Label"},
               {"name", "click_to_continue"},
               {"textId", "CLICK_TO_CONTINUE"},
               {"setup", "outline"},
               {"fill", "white"},
               {"outline", "black"},
               {"size", 52},
               {"anchor", "center"},
               {"x", 1498},
               {"alpha", 0}});
}

Value skipStory() {
  return decl({{"class", "Button"},
               {"name", "skip"},
               {"setup", "btn"},
               {"anchor", "right"},
               {"x", 2962},
               {"alpha", 0},
               {"scale", global("isPhone").truthy() ? 1.5 : 1},
               {"children", list({decl({{"class", "Label"},
                                        {"name", "skip_label"},
                                        {"setup", "outline"},
                                        {"fill", 0xFFFFFF},
                                        {"outline", 0xFF0000},
                                        {"textId", "SKIP"},
                                        {"lineHeight", 70}})})}});
}

}  // namespace

// Each blueprint is built here once and filed under its id. Filing replaces an entry that already
// has that id, unlike the story dialogs, which leave an earlier declaration in place.
void installWidgetBlueprints() {
  Table& blueprints = globalTable("blueprints");
  const std::pair<const char*, Value> entries[] = {
      {"progressbar_big", progressBar(11, 15)},
      {"progressbar_fix_label", labelBar()},
      {"timed_order_balloon", timedOrderBalloon()},
      {"product_chooser", productChooser()},
      {"coffee_timer", coffeeTimer()},
      {"click_to_continue", clickToContinue()},
      {"skip_story", skipStory()},
  };
  // Each entry carries its id, so a class that is missing names the blueprint too.
  for (const auto& [id, bp] : entries) {
    // bp is a const reference, but the table it refers to can still be written, and it is the same
    // table that goes into the registry next.
    bp.asTable()->rawset(Value("blueprint"), Value(id));
    blueprints.rawset(Value(id), bp);
  }
}

}  // namespace lo
