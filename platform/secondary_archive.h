// Secondary archive: download, progress, failure states and loading of the on-demand data
// archive. The stand-in reports the archive as present and records each request.
#pragma once

namespace lo {

void installSecondaryArchive();

}  // namespace lo
