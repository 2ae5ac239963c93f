// WorldDialog: builds the world map: the chapter paths on the scrolling strip, the background
// groups on two sides, the level nodes on their fifteen slots a chapter, the page arrows and the
// buttons and tags around the strip, and lays them out from the screen's size.
#include "script/ui/world_dialog.h"

#include <cmath>

#include "engine/runtime.h"
#include "platform/core/animation.h"
#include "platform/core/dialog.h"
#include "platform/core/image_sizes.h"
#include "platform/core/node_builder.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "script/keys.h"
#include "script/ui/declaration.h"
#include "script/ui/register.h"

namespace lo {

namespace map {

// Read from the screen on each call and not cached, so a layout run after a size change works with
// the new size.
double unitWidth() {
  return screen().unitWidth;
}
double unitHeight() {
  return screen().unitHeight;
}

// The scroll position lives in the scroll area's x and nowhere else; it reads as 0 while that
// field holds no number.
double scrollOffset(const Value& self) {
  return self["world"]["scrollArea"]["x"].asNumber(0);
}

void setScrollOffset(const Value& self, double s) {
  put(self["world"]["scrollArea"], K::x, s);
}

}  // namespace map

namespace {

using namespace map;

// Margins that follow the aspect ratio, narrowest to widest screen: the menu button's x, the page
// arrows' inset from the edges, the chapter title frames' x.
constexpr double kMenuX[] = {130, 230};
constexpr double kArrowInset[] = {100, 200};
constexpr double kTitleX[] = {330, 430};

const char* const kMapScene = "images/map_scene/";

// A place within one chapter. The chapter's node sits at the bottom edge of the screen, so y is
// negative and counts upwards: on a screen 1500 units high, -591 lands at 909. The suffix ends the
// name of the slot's event icon.
struct Slot {
  double x, y;
  const char* suffix;
};
// The order is the one in which createLevelButtons hands out slots: a bonus level takes the entry
// right after its level. Nodes and entries agree when levels 2, 4, 7, 9 and 10 have a bonus, the
// ones followed by a "b" entry; a different set would shift the nodes after it onto other places.
const Slot kLayout[kSlots] = {
    {218, -591, "lvl01"},   {615, -427, "lvl02"},   {544, -787, "lvl02b"}, {1051, -657, "lvl03"},
    {1493, -427, "lvl04"},  {1527, -787, "lvl04b"}, {1872, -591, "lvl05"}, {2266, -591, "lvl06"},
    {2663, -427, "lvl07"},  {2592, -787, "lvl07b"}, {3099, -657, "lvl08"}, {3541, -427, "lvl09"},
    {3575, -787, "lvl09b"}, {3920, -591, "lvl10"},  {3085, -393, "lvl10b"}};

// image is the number that completes the file name "path_" plus colour, and mirrored flips the
// piece by a negative scaleX.
struct PathPiece {
  int image;
  double x, y, rotation;
  bool mirrored;
};
// Entries 6 to 11 repeat entries 0 to 5 moved right by 2048, so 295 becomes 2343. pathDeclaration
// adjusts entries 6 and 10 by index and others by image number, so reordering this table means
// changing it too.
const PathPiece kPath[12] = {
    {1, 295, -504, 27, false},  {2, 800, -510, -30, false},  {3, 572, -558, -9, false},
    {2, 1248, -510, 30, true},  {1, 1754, -504, -27, true},  {3, 1480, -558, 9, true},
    {1, 2343, -504, 27, false}, {2, 2848, -510, -30, false}, {3, 2620, -558, -9, false},
    {2, 3296, -510, 30, true},  {1, 3802, -504, -27, true},  {3, 3528, -558, 9, true}};

std::string img(const std::string& name) {
  return kMapScene + name;
}

Value sprite(DeclFields f) {
  Value d = decl(f);
  if (d["class"].isNil()) d.asTable()->rawset(Value("class"), "Sprite");
  return d;
}

// ---- Declarations ----

Value mark(const char* name, const std::string& image, double scale = 1) {
  // Marks are built with the node but start hidden, so a node shows none of them until its state
  // calls for one.
  return sprite({{"name", name}, {"image", image}, {"visible", false}, {"scale", scale}});
}

// The shell shared by the three kinds of level node; locked is the image a node starts with. The
// children come as a finished list and are therefore added after the other fields.
Value nodeBlueprint(const char* locked, const Value& parts) {
  Value d = decl({{"class", "Switch"},
                  {"anchor", "center"},
                  {"setup", "swtch"},
                  {"playSound", false},
                  {"group", 1},
                  {"image", img(locked)}});
  d.asTable()->rawset(Value("children"), parts);
  return d;
}

// The three ids are those createLevelButton chooses from, and it finds the "number" and "timer"
// children by these names.
void declareNodes() {
  Table& bp = globalTable("blueprints");
  // The stars have the same three names in each kind of node, so code that shows them need not
  // know the kind; image and scale differ.
  auto stars = [](const char* image, double scale) {
    return std::array{mark("star1", img(image), scale), mark("star2", img(image), scale),
                      mark("star3", img(image), scale)};
  };
  auto day = stars("star_story", 1);
  bp.rawset(Value("map_scene_day"),
            nodeBlueprint("story_node_locked",
                          children({decl({{"class", "Label"},
                                          {"name", "number"},
                                          {"setup", "txt_number_large"},
                                          {"textSize", 50},
                                          {"anchor", "center"}}),
                                    day[0], day[1], day[2], mark("mouse", img("node_mouse")),
                                    mark("diamond", img("diamond_event"))})));
  // The number label is hidden here but present, because createLevelButton writes the level's text
  // into it for challenge levels as well.
  auto challenge = stars("diamond_challenge", 1);
  bp.rawset(
      Value("map_scene_challenge"),
      nodeBlueprint("challenge_node_locked", children({decl({{"class", "Label"},
                                                             {"name", "number"},
                                                             {"visible", false},
                                                             {"anchor", "center"}}),
                                                       challenge[0], challenge[1], challenge[2],
                                                       mark("mouse", img("node_mouse"))})));
  // An endless node has a timer in place of a number, which is why createLevelButton leaves out
  // the level text for it.
  auto endless = stars("diamond_endless", 0.95);
  bp.rawset(Value("map_scene_endless"),
            nodeBlueprint("endless_node", children({decl({{"class", "Label"},
                                                          {"name", "timer"},
                                                          {"text", "00:00:00"},
                                                          {"setup", "txt_number_small_outline"},
                                                          {"textSize", 30},
                                                          {"y", 110},
                                                          {"anchor", "center"}}),
                                                    endless[0], endless[1], endless[2],
                                                    mark("mouse", img("node_mouse"))})));
}

// A chapter's art group, hidden: chapter 1 with its clouds, effects and flamingo; chapters 2 to 6
// a background and a foreground only.
Value chapterGroup(int c) {
  std::string n = std::to_string(c);
  if (c != 1)
    return withChildren(
        sprite({{"name", "ch" + n}, {"visible", false}}),
        {sprite({{"name", "ch" + n + "bg"},
                 {"image", img("map" + n + "_bg")},
                 {"scaleX", 2.002},
                 {"scaleY", 2},
                 {"y", -510}}),
         sprite(
             {{"name", "ch" + n + "fg"}, {"image", img("map" + n + "_fg")}, {"scaleX", 1.001}})});
  // The extra fields are written after the common ones, so an effect could also override a default
  // such as loop.
  auto effect = [](const char* name, DeclFields extra) {
    Value d = decl({{"class", "ParticleObject"},
                    {"name", name},
                    {"library", "particles/effectsMapscene"},
                    {"start", true},
                    {"loop", true}});
    for (const auto& [k, v] : extra) d.asTable()->rawset(k, v);
    return d;
  };
  // Only this first cloud has motion settings; the other three are its children, placed relative
  // to it, and drift along with it.
  Value cloud = withChildren(decl({{"class", "TransformObject"},
                                   {"name", "cloud1"},
                                   {"image", img("map1_cloud1")},
                                   {"x", -700},
                                   {"y", -585},
                                   {"motionXAmount", 250},
                                   {"motionXSpeed", 0.2},
                                   {"startRandom", false}}),
                             {sprite({{"image", img("map1_cloud2")}, {"x", 1370}, {"y", 0}}),
                              sprite({{"image", img("map1_cloud3")}, {"x", -190}, {"y", 100}}),
                              sprite({{"image", img("map1_cloud4")}, {"x", 1530}, {"y", 120}})});
  Value foreground =
      withChildren(sprite({{"name", "ch1fg"}, {"image", img("map1_fg")}, {"scaleX", 1.001}}),
                   {decl({{"class", "FlamingoEasterEgg"},
                          {"name", "flamingo"},
                          {"image", "images/animals/flamingo/easteregg"},
                          {"anchor", "bottom"},
                          {"scale", 2},
                          {"clickable", true},
                          {"x", 504},
                          {"y", -373}})});
  // Positions count from the group's origin, which layout places at the middle of the screen:
  // starsL at x -740 and starsR at 740 thus lie to its left and right.
  return withChildren(
      sprite({{"name", "ch1"}, {"visible", false}}),
      {sprite({{"name", "ch1bg"},
               {"image", img("map1_bg")},
               {"scaleX", 2.002},
               {"scaleY", 2},
               {"y", -510}}),
       effect("starsL", {{"emitter", "starsL"},
                         {"x", -740},
                         {"y", -690},
                         {"speedMultiplier", 0.5},
                         {"particleScale", 0.5},
                         {"initialTime", 500},
                         {"alpha", 0.25}}),
       effect("starsR", {{"emitter", "starsR"},
                         {"x", 740},
                         {"y", -690},
                         {"speedMultiplier", 0.5},
                         {"particleScale", 0.5},
                         {"initialTime", 500},
                         {"alpha", 0.25}}),
       cloud, foreground,
       effect("leaves3", {{"emitter", "leaves"}, {"x", 490}, {"y", -300}, {"initialTime", 500}}),
       effect("trafficLight",
              {{"emitter", "trafficLight"}, {"x", -460}, {"y", -284}, {"speedMultiplier", 0.2}})});
}

// The groups are pushed in chapter order under one parent and published as a global. onShow builds
// the whole set twice from this one declaration, once for each background side.
void declareBackground() {
  Value groups = Value(Table::make());
  for (int c = 1; c <= kChapters; ++c) groups.asTable()->push(chapterGroup(c));
  Value d = sprite({{"name", "map_background_items"}});
  d.asTable()->rawset(Value("children"), groups);
  setGlobal("map_background_items", d);
}

// The side's name ends the names of the frame, its labels and the background itself; init and
// layout put the same names together to find them. The container starts empty and receives the
// chapter art in onShow, and the frame gets its x from layout.
Value backgroundSide(const char* side, double x) {
  std::string s = side;
  Value frame = withChildren(sprite({{"name", "title_frame_" + s},
                                     {"image", img("title_frame")},
                                     {"anchor", "center"},
                                     {"y", 200}}),
                             {decl({{"class", "Label"},
                                    {"name", "chapter_title_" + s},
                                    {"textId", "TITLE_CHAPTER_1_2"},
                                    {"setup", "txt_title"},
                                    {"textSize", 70},
                                    {"rotation", -12},
                                    {"maxWidth", 600},
                                    {"wrapStyle", "word"},
                                    {"lineHeight", 95}}),
                              decl({{"class", "Label"},
                                    {"name", "chapter_number_" + s},
                                    {"textId", "TITLE_CHAPTER_1_1"},
                                    {"setup", "txt_title_small"},
                                    {"textSize", 34},
                                    {"rotation", -10},
                                    {"y", -80}})});
  return withChildren(
      sprite({{"name", "background_" + s}, {"x", x}, {"y", 0}, {"anchor", "topLeft"}}),
      {sprite({{"name", "container"}}), frame});
}

// No x is given because layout places the tags in relation to the right page arrow. The label's
// text is a placeholder.
Value tag(const char* name, const char* label, const char* icon) {
  return withChildren(decl({{"class", "Button"},
                            {"name", name},
                            {"image", img("tag")},
                            {"anchor", "top"},
                            {"y", -147}}),
                      {decl({{"class", "Label"},
                             {"name", label},
                             {"text", "xx/xx"},
                             {"setup", "outline_small"},
                             {"textSize", 40},
                             {"y", 243}}),
                       sprite({{"image", img(icon)}, {"y", 366}})});
}

Value counter(const char* cls, const char* name, double x, const char* icon, const char* label,
              bool plus) {
  // The counter has no image of its own from which sizeFromImage could take a size, so width and
  // height are declared.
  Value d = decl({{"class", cls},
                  {"name", name},
                  {"anchor", "top"},
                  {"x", x},
                  {"y", 120},
                  {"scale", 1.25},
                  {"width", 320},
                  {"height", 90}});
  Value parts =
      children({decl({{"class", "BorderSprite"},
                      {"image", "images/gui/common_components/quantity_field"},
                      {"width", 320}}),
                sprite({{"image", icon}, {"x", -140}}),
                decl({{"class", "Label"}, {"name", label}, {"text", "0"}, {"textSize", 38}})});
  // The plus sign goes on the diamond counter, the one that is a button and opens a dialog.
  if (plus)
    parts.asTable()->push(
        sprite({{"image", "images/gui/common_components/btn_quantity_plus"}, {"x", 140}}));
  d.asTable()->rawset(Value("children"), parts);
  return d;
}

// Sizes are read once, when the map is declared, so the screen must be set up by then. Layout
// later recomputes the x of both counters with the same offsets of 230; the menu button keeps the
// x worked out here.
void declareMap() {
  double w = unitWidth();
  Value menu = withChildren(
      decl({{"class", "Button"},
            {"name", "menuButton"},
            {"image", "images/gui/common_components/btn_round_purple"},
            {"anchor", "center"},
            {"x", lerpBasedOnAR(kMenuX[0], kMenuX[1])},
            {"y", 140}}),
      {sprite({{"image", "images/gui/common_components/menu_icon"}, {"anchor", "center"}})});
  // The scroll panel is declared without a size; layout gives it its place, its width and height
  // and the clip.
  Value world = decl({{"class", "ScrollPanel"},
                      {"name", "World"},
                      {"anchor", "topLeft"},
                      {"scrollLockX", true},
                      {"clipContent", true},
                      {"scrollTickDistance", 70},
                      {"outOfBoundsMultiplier", 0}});
  // Filed without looking for an earlier "map_world", so this declaration replaces one that was
  // there.
  globalTable("dialogs").rawset(
      Value("map_world"),
      withChildren(decl({{"class", "WorldDialog"}, {"closeOnEscape", false}}),
                   {backgroundSide("left", 0), backgroundSide("right", kPageWidth), world, menu,
                    decl({{"class", "AvatarButton"},
                          {"name", "profileButton"},
                          {"scale", 0.66},
                          {"setup", "silent_btn"},
                          {"width", 344},
                          {"height", 344}}),
                    tag("dressupButton", "progressIndicator", "metagame_icon"),
                    tag("achievementButton", "achievementProgressIndicator", "achievement_icon"),
                    counter("Button", "diamondWidget", w / 2 - 230,
                            "images/gui/common_components/diamond_blackb", "diamondCount", true),
                    counter("Sprite", "coinWidget", w / 2 + 230,
                            "images/gui/common_components/coin_blackb", "coinCount", false)}));
}

void declareGlobals() {
  setGlobal("metagame_unlock_level", kMetagameUnlockLevel);
  setGlobal("endless_unlock_level", kEndlessUnlockLevel);
  setGlobal("num_chapters", kChapters);
  setGlobal("pages_per_chapter", kPagesPerChapter);
  // Both levels of the table are lists, so chapter and slot count from 1, the way
  // createLevelButton indexes them. As an example of the icon name, chapter 3 with suffix "lvl02b"
  // gives "images/events/icons/s02ch03lvl02b_event".
  Ref<Table> layout = Table::make();
  for (int c = 1; c <= kChapters; ++c) {
    Ref<Table> slots = Table::make();
    for (const Slot& s : kLayout)
      slots->push(decl(
          {{"x", s.x},
           {"y", s.y},
           {"eventIcon", "images/events/icons/s02ch0" + std::to_string(c) + s.suffix + "_event"}}));
    layout->push(decl({{"levelLocations", Value(slots)}}));
  }
  setGlobal("MapLayout", Value(layout));
}

// ---- Building ----

// Gives a node the size of its image when it declares none, so that it takes clicks.
void sizeFromImage(const Value& node) {
  GameNode* n = asNode(node);
  // A node keeps its size only when both dimensions are set; with just one of them, both are taken
  // from the image. Values that are not nodes and nodes without an image are left alone.
  if (!n || n->image.empty() || (n->width > 0 && n->height > 0)) return;
  ImageSize s = imageSize(n->image);
  n->width = s.width;
  n->height = s.height;
}

Value pathDeclaration(int c) {
  // Chapters 1 to 4 share the brown path, 5 is blue and 6 is purple.
  const char* colour = c <= 4 ? "brown" : c == 5 ? "blue" : "purple";
  Ref<Table> pieces = Table::make();
  for (size_t i = 0; i < 12; ++i) {
    // A copy, so the adjustments below apply to this chapter and leave the shared table alone.
    PathPiece p = kPath[i];
    // The blue and purple versions of piece 1 sit a unit or two higher than the brown one, at -505
    // and -506 in place of -504.
    if (p.image == 1 && c == 5) p.y = -505;
    if (p.image == 1 && c == 6) p.y = -506;
    if (i == 6 && c >= 5) p.x = c == 5 ? 2340 : 2341;
    std::string image = img(std::string("path_") + colour + std::to_string(p.image));
    // The path ends in chapter 6, so entry 10 gets its own end image and position. This has to
    // come after the y adjustment for image 1, which applies to the same entry and would otherwise
    // replace -456 with -506.
    if (i == 10 && c == 6) {
      image = img("path_purple1end");
      p.x = 3718;
      p.y = -456;
    }
    pieces->push(sprite({{"image", image},
                         {"anchor", "center"},
                         {"x", p.x},
                         {"y", p.y},
                         {"rotation", p.rotation},
                         {"alpha", 1},
                         {"scaleX", p.mirrored ? -2 : 2},
                         {"scaleY", 2}}));
  }
  // Where the colour changes, a transition piece covers the seam at x 0, the chapter's left edge:
  // brown to blue in chapter 5, blue to purple in chapter 6.
  if (c >= 5)
    pieces->push(
        sprite({{"image", img(c == 5 ? "path_transitionBrownBlue" : "path_transitionBluePurple")},
                {"anchor", "center"},
                {"x", 0},
                {"y", -600},
                {"scale", 2}}));
  // Chapters stand side by side on the strip, chapter 1 at x 0 and chapter 3 at two chapter
  // widths. The y at the bottom of the screen is what the negative y of pieces and slots counts
  // from.
  Value d = sprite({{"name", "MapChapter" + std::to_string(c)},
                    {"x", kChapterWidth * (c - 1)},
                    {"y", unitHeight()}});
  d.asTable()->rawset(Value("children"), Value(pieces));
  return d;
}

void setupChapter(const Value& self, int c) {
  Value world = self["world"];
  Value chapter = call(world, "addComponent", {pathDeclaration(c)});
  // The position in this list is the chapter number that createLevelButton looks up, so chapters
  // must be set up in ascending order from 1.
  if (Table* list = world["chapters"].asTable()) list->push(chapter);
}

// Bonus 0 stands for the level itself. Each call makes a new table, which matters because
// createLevelButton keeps the key on the node and may write to it.
Value levelKey(int c, int level, int bonus) {
  return decl({{K::seasonID, 2}, {K::chapterID, c}, {K::levelID, level}, {K::bonusID, bonus}});
}

Value gameInfoCall(const char* method, const Value& key) {
  return call(global("gameInfo"), method, {key});
}

// Asks gameInfo what kind of level the key names, builds the matching blueprint into chapter c and
// fills in the fields that clicks and the map's rules work from. A nonzero xOffset makes a shifted
// second node for the same level.
void createLevelButton(const Value& self, int c, int slot, const Value& key, double xOffset) {
  const Value& slotInfo = global("MapLayout")[c]["levelLocations"][slot];
  bool challenge = gameInfoCall("isChallengeLevel", key).truthy();
  bool endless = gameInfoCall("isEndlessLevel", key).truthy();
  // Pages count from 0, two to a chapter, with levels 6 and up on the second: chapter 3, level 7
  // gives (3 - 1) * 2 + 1 = 5, and level 4 gives 4. A shifted node does not get the added 1, since
  // it stands one page further left.
  double page = (key[K::chapterID].asNumber() - 1) * 2 +
                (key[K::levelID].asNumber() > 5 && xOffset == 0 ? 1 : 0);
  Value player = global("player");
  if (endless) {
    // The endless level is played in the chapter the player currently has for it, so that number
    // goes into the key itself; the display name and the stats fetched below then belong to that
    // chapter. Without a number the key stays as it is.
    Value current = player["currentEndlessChapter"];
    if (current.isNumber()) put(key, K::chapterID, current);
  }
  // Endless is tested first, so a level that is both endless and a challenge gets the endless
  // node.
  const char* blueprint = endless     ? "map_scene_endless"
                          : challenge ? "map_scene_challenge"
                                      : "map_scene_day";
  // The node hangs in the chapter given by c, whatever chapter an endless key names by now.
  Value chapter = self["world"]["chapters"][c];
  Value node = call(chapter, "addChild", {Value(blueprint)});
  if (!node.isTable()) return;
  put(node, Value("mapPage"), page);
  // Endless nodes are also collected in one list, the shifted ones included, so that they can be
  // reached without a search through the chapters.
  if (endless) self["endlessButtons"].asTable()->push(node);
  // The shifted node's timer gets a name of its own, so a lookup by name can tell the two timers
  // apart.
  if (xOffset != 0)
    if (GameNode* timer = asNode(child(node, "timer"))) timer->name = "timer0";
  put(node, K::x, slotInfo["x"].asNumber() + xOffset);
  put(node, K::y, slotInfo["y"]);
  put(node, Value("eventIcon"), slotInfo["eventIcon"]);
  put(node, Value("level"), key);
  Value display = gameInfoCall("getDisplayLevelIdentifier", key);
  // The apostrophe keeps the shifted node's name different from that of the node it doubles.
  if (GameNode* n = asNode(node)) n->name = "level " + toText(display) + (xOffset != 0 ? "'" : "");
  put(node, Value("levelDisplayIdentifier"), display);
  put(node, Value("challenge"), challenge);
  put(node, Value("endless"), endless);
  put(node, K::levelStats, call(player, "getLevelStats", {key}));
  // The check receives just the map and the node, so the key, the flags and the stats are put on
  // the node first.
  checkLevelUnlockState(self, node);
  sizeFromImage(node);
  // The handler does not hold on to the map: it climbs from the clicked node to the nearest dialog
  // at the time of the click, and does nothing when there is none.
  node.asTable()->rawset(K::onClick, fn(
                                         [](Args a) {
                                           GameNode* n = asNode(arg(a, 0));
                                           while (n && !dynamic_cast<Dialog*>(n)) n = n->parent();
                                           if (n)
                                             onLevelClick(Value(static_cast<Table*>(n)), arg(a, 0));
                                         },
                                         "onLevelClick"));
  if (!endless) {
    Value number = child(node, "number");
    put(node, Value("levelText"), number);
    put(number, K::text, display);
  }
}

// Walks each chapter's slots with two counters: level goes up by 1 each round, while slot goes up
// by 2 when the level has a bonus. Level 1 takes slot 1, level 2 slot 2 and its bonus slot 3, so
// level 3 lands in slot 4.
void createLevelButtons(const Value& self) {
  for (int c = 1; c <= kChapters; ++c) {
    int slot = 1, level = 1;
    while (slot <= kSlots) {
      createLevelButton(self, c, slot, levelKey(c, level, 0), 0);
      // Any id above 0 yields a single bonus node, for bonus 1, since the layout has one extra
      // place beside a level.
      if (gameInfoCall("getHighestBonusID", levelKey(c, level, 0)).asNumber() > 0) {
        ++slot;
        // A bonus on the level in the last slot has no place left and is dropped, which keeps the
        // index inside the layout.
        if (slot > kSlots) break;
        Value bonus = levelKey(c, level, 1);
        bool endless = gameInfoCall("isEndlessLevel", bonus).truthy();
        createLevelButton(self, c, slot, bonus, 0);
        // The endless level's two nodes share one key: a spin from either names the chapter
        // for both.
        if (endless) createLevelButton(self, c, slot, bonus, -kPageWidth);
      }
      ++slot;
      ++level;
    }
  }
}

// Both arrows use one image, flipped for the right-hand side, and start out hidden and fully
// transparent.
Value addArrow(const Value& self, double x, bool mirrored) {
  Value arrow = call(self, "addChild",
                     {decl({{"class", "Button"},
                            {"image", "images/gui/common_components/btn_prevnext"},
                            {"setup", "btn"},
                            {"anchor", "center"},
                            {"visible", false},
                            {"alpha", 0},
                            {"scaleX", mirrored ? -1 : 1},
                            {"x", x},
                            {"y", 1390}})});
  // The declaration has no size, and layout needs the right arrow's width to line up the tag above
  // it.
  sizeFromImage(arrow);
  return arrow;
}

// Gives a button a click handler that finds the map by climbing from the clicked node and passes
// it to action. The action is a plain function that holds no state, and a button that was not
// built is passed over.
void wireButton(const Value& button, const char* name, void (*action)(const Value& self)) {
  if (!button.isTable()) return;
  button.asTable()->rawset(K::onClick, fn(
                                           [action](Args a) {
                                             GameNode* n = asNode(arg(a, 0));
                                             while (n && !dynamic_cast<Dialog*>(n)) n = n->parent();
                                             if (n) action(Value(static_cast<Table*>(n)));
                                           },
                                           name));
}

void closeLevelPopup(const Value& self) {
  // The field keeps pointing at the popup after it is gone, hence the test of its deleted mark
  // before closing it.
  Value popup = self["statsDialog"];
  if (popup.isTable() && !popup["__deleted"].truthy()) call(popup, "closeAnimated");
}

// Opens a declared dialog over the map; nothing while no dialog of that id is declared.
Value openOver(const char* id) {
  if (!declaration("dialogs", id)) return {};
  // The dialog is created but not opened, so that callers can set fields or handlers on it first.
  Value dialog = call(global("scene"), "createDialog", {Value(id)});
  return dialog;
}

void openMenu(const Value& self) {
  // A second click while the menu is up must not stack another one.
  if (first(invoke(global("scene"), "hasDialog", Value("main_menu"))).truthy()) return;
  Value menu = openOver("main_menu");
  if (!menu.isTable()) return;
  // The mode is set before setup is called, and both happen before the menu opens, so it does not
  // appear in an unprepared state.
  put(menu, Value("mode"), "mapscene");
  call(menu, "setup");
  invoke(global("scene"), "openDialog", menu);
  closeLevelPopup(self);
}

// Opens a dialog that takes the map's place and arranges for the map to return when it hides. The
// handler is installed before opening, so the way back exists by the time the map disappears.
void hideUnder(const Value& self, const Value& dialog, bool recount) {
  Value onHide = fn(
      [recount](Args) {
        // Looked up again by id when the dialog hides, because the map may have been closed in the
        // meantime; then there is nothing to bring back.
        Dialog* d = scenes().findDialog("map_world");
        if (!d) return;
        Value map(static_cast<Table*>(d));
        if (recount) updateDressProgress(map);
        put(map, K::visible, true);
        put(map["world"], K::visible, true);
      },
      "mapOnHide");
  dialog.asTable()->rawset(K::onHide, onHide);
  invoke(global("scene"), "openDialog", dialog);
  // The strip and the map are hidden separately, and the handler above turns both on again; a
  // change to one side needs the same on the other.
  put(self["world"], K::visible, false);
  put(self, K::visible, false);
}

void openCovering(const Value& self, const char* id, bool recount) {
  closeLevelPopup(self);
  Value dialog = openOver(id);
  // The map is hidden only when the dialog was really created, so an undeclared id leaves the
  // player on a visible map.
  if (dialog.isTable()) hideUnder(self, dialog, recount);
}

void openDressupDialog(const Value& self) {
  // Asks for a recount, so the tag's progress is brought up to date when the dressing dialog
  // hides.
  openCovering(self, "dressup", true);
}

void openAchievementDialog(const Value& self) {
  Value button = self["achievementButton"];
  // Opening the list counts as having seen the news, so the effects that announce it on the button
  // are marked for removal.
  for (const char* effect : {"newAchievementsRing", "newAchievements"})
    put(child(button, effect), Value("obsolete"), true);
  openCovering(self, "achievements", false);
}

// This dialog and the diamond shop open on top of the map, which stays visible, so they need no
// handler to restore it.
void showPlayerChangeDialog(const Value&) {
  Value d = openOver("change_player");
  if (d.isTable()) invoke(global("scene"), "openDialog", d);
}

void openBuyDiamonds(const Value&) {
  Value d = openOver("buy_diamonds");
  if (d.isTable()) invoke(global("scene"), "openDialog", d);
}

// Small adapters that give a page change the signature wireButton expects, one for each direction.
void pageLeft(const Value& self) {
  changeTargetPage(self, -1);
}
void pageRight(const Value& self) {
  changeTargetPage(self, 1);
}

// ---- Hooks ----

void init(Dialog& d, Args) {
  Value self(static_cast<Table*>(&d));
  // Each named child is stored in a field of the same name; layout and the button wiring read
  // those fields and do not search again.
  for (const char* part : {"background_left", "background_right", "menuButton", "profileButton",
                           "dressupButton", "achievementButton", "diamondWidget", "coinWidget"})
    put(self, Value(part), child(self, part));
  Value world = child(self, "World");
  put(self, Value("world"), world);
  // This list and endlessButtons must exist before onShow, whose helpers push chapters and nodes
  // into them.
  put(world, Value("chapters"), Value(Table::make()));
  wireButton(self["profileButton"], "showPlayerChangeDialog", showPlayerChangeDialog);
  put(self, Value("arrowPositioningOffset"), 1000);
  put(self, Value("dragSpeed"), 0);
  put(self, Value("targetPage"), 1);
  put(self, Value("chapterFraction"), kPageWidth);
  put(self, Value("endlessButtons"), Value(Table::make()));
  // Layout computes positions from the tags' widths, so the sizes have to be known by now. The
  // profile button is not listed because it declares its own size.
  for (const char* button : {"menuButton", "dressupButton", "achievementButton", "diamondWidget"})
    sizeFromImage(self[Value(button)]);
}

// Computes each position afresh from the current screen size, never from the previous position, so
// it can be run again at will. onShow calls it once the nodes it places have been built.
void layout(Dialog& d, Args) {
  Value self(static_cast<Table*>(&d));
  double w = unitWidth(), h = unitHeight();
  put(self, Value("scaleFactor"), w / kPageWidth);
  Value world = self["world"];
  // The strip shows exactly one page, centred: a screen 200 units wider than a page puts it at x
  // 100, and a narrower screen gives a negative x, cutting both sides equally.
  put(world, K::x, (w - kPageWidth) / 2);
  put(world, K::y, 0);
  put(world, Value("width"), kPageWidth);
  put(world, Value("height"), h);
  put(world, Value("scrollAreaWidth"), kChapters * kPagesPerChapter * kPageWidth);
  put(world, Value("clipRect"), decl({{"x", 0}, {"y", 0}, {"width", kPageWidth}, {"height", h}}));
  double inset = lerpBasedOnAR(kArrowInset[0], kArrowInset[1]);
  Value right = self["buttonRight"], left = self["buttonLeft"];
  put(left, K::x, inset);
  put(right, K::x, w - inset);
  Value dress = self["dressupButton"], trophies = self["achievementButton"];
  // The fallback gives the arrow's intended x for a layout that runs before onShow has made the
  // arrows.
  double arrowX = right[K::x].asNumber(w - inset), arrowW = right["width"].asNumber();
  double dressW = dress["width"].asNumber();
  // Brings the tag's right edge in line with the arrow's, both being placed by their centres: with
  // the arrow at 1900, width 100, and a tag 300 wide, x is 1900 - 100 = 1800 and both end at 1950.
  put(dress, K::x, arrowX - (dressW - arrowW) / 2);
  // The second tag stands one tag width plus a gap of 40 to the left; using the first tag's width
  // works because both have the same image.
  put(trophies, K::x, dress[K::x].asNumber() - dressW - 40);
  put(self["diamondWidget"], K::x, w / 2 - 230);
  put(self["coinWidget"], K::x, w / 2 + 230);
  double titleX = lerpBasedOnAR(kTitleX[0], kTitleX[1]);
  for (const char* side : {"left", "right"}) {
    Value bg = self[Value(std::string("background_") + side)];
    put(child(bg, (std::string("title_frame_") + side).c_str()), K::x, titleX);
    Value items = bg["chapterItems"];
    put(items, K::x, w / 2);
    put(items, K::y, h / 2);
    // Only the width is stretched to the screen, so the art reaches both edges while its height
    // stays as declared.
    put(items, K::scaleX, w / kPageWidth);
  }
  put(self["profileButton"], K::x, w / 2 + 15);
  put(self["profileButton"], K::y, h - 130);
  shouldShowArrowButtons(self);
}

// Builds what depends on the opened map: chapters, background art, level nodes, popup and arrows.
// The order matters: chapters before the nodes placed in them, art and arrows before the layout
// that positions them.
void onShow(Dialog& d, Args) {
  Value self(static_cast<Table*>(&d));
  // The chain begins with nothing but a delay and is kept in a field, where later steps can find
  // it.
  Ref<ModifierRoot> chain = animateSteps(&d, {decl({{K::delay, 1000}})});
  put(self, Value("unlockMod"), Value(chain));
  for (int c = 1; c <= kChapters; ++c) setupChapter(self, c);
  Value world = self["world"];
  // Layout sets the same width but runs only near the end, and the scroll node created on the next
  // line should already find it.
  put(world, Value("scrollAreaWidth"), kChapters * kPagesPerChapter * kPageWidth);
  call(world, "createScrollNode", {Value(true)});
  for (const char* side : {"background_left", "background_right"}) {
    Value bg = self[Value(side)];
    // Each side builds its own copy from the shared declaration, so the two can show different
    // chapters at once.
    Value items = call(child(bg, "container"), "addChild", {global("map_background_items")});
    put(bg, Value("chapterItems"), items);
  }
  createLevelButtons(self);
  lockMetagame(self);
  updateDressProgress(self);
  updateAchievementProgress(self);
  updateProfileButton(self);
  // The popup is optional: without its declaration statsDialog stays unset, which closeLevelPopup
  // allows for.
  if (declaration("dialogs", "MapLevelStatsDialog")) {
    Value popup = call(global("scene"), "createDialog", {Value("MapLevelStatsDialog")});
    if (popup.isTable()) {
      // The popup gets its link back to the map before it opens, so it can rely on it from its
      // first moment on screen.
      put(popup, Value("mapScene"), self);
      invoke(global("scene"), "openDialog", popup);
      put(self, Value("statsDialog"), popup);
    }
  }
  wireButton(self["menuButton"], "openMenu", openMenu);
  addTagSparkles(self);
  wireButton(self["dressupButton"], "openDressupDialog", openDressupDialog);
  wireButton(self["achievementButton"], "openAchievementDialog", openAchievementDialog);
  wireButton(self["diamondWidget"], "openBuyDiamonds", openBuyDiamonds);
  double inset = lerpBasedOnAR(kArrowInset[0], kArrowInset[1]);
  // The insets are the ones layout uses, so its later pass confirms these positions as long as the
  // screen size is the same.
  Value left = addArrow(self, inset, false), right = addArrow(self, unitWidth() - inset, true);
  put(self, Value("buttonLeft"), left);
  put(self, Value("buttonRight"), right);
  wireButton(left, "pageLeft", pageLeft);
  wireButton(right, "pageRight", pageRight);
  Value manager = global("player")["achievementManager"];
  put(manager, Value("blockAnimations"), false);
  // Called directly because the arrows and the chapter art exist only from here on; the map is
  // then centred with its final measures in place.
  layout(d, {});
  centerOnLastPlayedLevel(self);
  updateBackground(self);
  Value music = call(global("scene"), "getCurrentMusicID");
  // The theme song is left to play on; any other music, or none, is exchanged for the map's own
  // piece.
  if (!(music.isString() && music.str() == "music/K1_ThemeSong"))
    call(global("scene"), "scrossFadeToMusic",
         {Value("music/Last_Kite_Lorisa_Theme_Instrumental")});
}

}  // namespace

// Files the declarations and globals first, then the class with its hooks.
void installWorldDialog() {
  declareGlobals();
  declareNodes();
  declareBackground();
  declareMap();
  ClassDef cls = scriptClass("WorldDialog", "TorDialog");
  cls.method<Dialog>("init", init)
      .method<Dialog>("onShow", onShow)
      .method<Dialog>("layout", layout)
      .method<Dialog>("onTick", [](Dialog& d, Args a) {
        mapTick(Value(static_cast<Table*>(&d)), arg(a, 0).asNumber());
      });
  // The rules are added to the class that has just been filed; the lookup is dereferenced
  // directly, so this line must stay after scriptClass.
  installWorldMapRules(*getClass("WorldDialog"));
}

}  // namespace lo
