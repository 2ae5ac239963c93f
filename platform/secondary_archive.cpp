/*
 * Registers the archive operations on the `QF` table as recorded services with fixed answers; no
 * state is kept, so starting or cancelling a download changes none of them.
 */
#include "platform/secondary_archive.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/call_log.h"

namespace lo {

void installSecondaryArchive() {
  Table& qf = globalTable("QF");
  for (const char* op : {"triggerSecondaryArchiveDownload", "cancelSecondaryArchiveDownload"})
    recordedService(qf, op, "secondaryArchive");
  // These three answers must agree: progress 1, finished and not failed.
  recordedService(qf, "secondaryArchiveDownloadProgress", "secondaryArchive", Value(1));
  recordedService(qf, "secondaryArchiveDownloadFinished", "secondaryArchive", Value(true));
  recordedService(qf, "secondaryArchiveDownloadFailed", "secondaryArchive", Value(false));
  recordedService(qf, "loadSecondaryArchive", "secondaryArchive", Value(true));
  recordedService(qf, "isOnWifi", "secondaryArchive", Value(true));
}

}  // namespace lo
