// Upgrade effects: the `effects` table of named effects a bought upgrade applies to a level, and
// the step that applies the object effects once the level has been initialised.
#pragma once

namespace lo {

void registerEffects();

void installUpgradeEffects();
// Applies the description effects of the chapter's bought upgrades to `levelDesc`.
void applyDescriptionEffects(int chapter);

// While it lives, the object effects of a level being built are those of this chapter (0: none):
// the chapter comes from the key of the level, not from anything its description carries.
class UpgradeChapterScope {
 public:
  explicit UpgradeChapterScope(int chapter);
  ~UpgradeChapterScope();
  UpgradeChapterScope(const UpgradeChapterScope&) = delete;
  UpgradeChapterScope& operator=(const UpgradeChapterScope&) = delete;

 private:
  int outer_;
};

}  // namespace lo
