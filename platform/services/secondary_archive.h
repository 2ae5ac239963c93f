// Secondary archive: download, progress, failure states and loading of the on-demand data
// archive. The stand-in keeps the archive's state in memory, present and verified unless a test
// sets another one, and records each request.
#pragma once

namespace lo {

struct SecondaryArchive {
  enum class State { Absent, Downloading, Failed, Present };
  State state = State::Present;
  double progress = 1;  // fraction of the download, 0 to 1
  bool onWifi = true;
  bool insufficientSpace = false, unstable = false;
  double extraSpaceNeededMB = 0;
  bool loaded = false;  // loadSecondaryArchive ran with the archive present
  int downloadsStarted = 0;
};

SecondaryArchive& secondaryArchive();

// Files the QF operations and puts the archive back to present.
void installSecondaryArchive();

}  // namespace lo
