// The world map dialog `WorldDialog` ("map_world"): six chapters of level nodes on a strip of
// twelve pages, built in world_dialog.cpp; the rules applied to its nodes and to itself every
// frame (unlocking, stars, notices, paging, the endless countdown, the tags) in
// world_map_rules.cpp.
#pragma once

#include <string>

#include "engine/fields.h"
#include "engine/table.h"

namespace lo {

namespace map {

constexpr int kChapters = 6, kPagesPerChapter = 2, kSlots = 15, kLastPage = 11;
constexpr double kPageWidth = 2048, kChapterWidth = 4096;
constexpr int kMetagameUnlockLevel = 3, kEndlessUnlockLevel = 6;
const char* const kLock = "images/gui/common_components/lock";

// Unit width and height of the screen.
double unitWidth();
double unitHeight();
// The strip's offset (0 or negative).
double scrollOffset(const Value& self);
void setScrollOffset(const Value& self, double s);

// The map's rules for nodes and pages, called while the map builds and every frame.
void checkLevelUnlockState(const Value& self, const Value& node);
void lockMetagame(const Value& self);
void updateDressProgress(const Value& self);
void updateAchievementProgress(const Value& self);
void updateProfileButton(const Value& self);
void addTagSparkles(const Value& self);
void onLevelClick(const Value& self, const Value& node);
void centerOnLastPlayedLevel(const Value& self);
void shouldShowArrowButtons(const Value& self);
void changeTargetPage(const Value& self, int step);
void mapTick(const Value& self, double dt);
void updateBackground(const Value& self);

// Seconds as "%02d:%02d:%02d": whole hours, minutes and seconds.
std::string countdownText(double t);

void installWorldMapRules(Table& cls);

}  // namespace map

}  // namespace lo
