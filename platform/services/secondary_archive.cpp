/*
 * Exposes one in-memory archive state to scripts as functions on the `QF` table. Queries return a
 * value, operations change the state and return nothing, and both record the call before doing
 * either. Starting a download only marks it as running: its progress and outcome are whatever is
 * written through `secondaryArchive()`.
 */
#include "platform/services/secondary_archive.h"

#include "engine/class_registry.h"
#include "engine/runtime.h"
#include "platform/core/call_log.h"

namespace lo {

SecondaryArchive& secondaryArchive() {
  static SecondaryArchive archive;
  return archive;
}

namespace {

using State = SecondaryArchive::State;

// The name is copied because the closure outlives this call. `answer` is a plain function pointer,
// so the lambdas passed in can capture nothing.
void query(Table& qf, const char* name, Value (*answer)(const SecondaryArchive&)) {
  std::string n = name;
  qf.rawset(Value(name), fn(
                             [n, answer](Args a) -> Values {
                               recordCall("secondaryArchive", n, a);
                               return {answer(secondaryArchive())};
                             },
                             n));
}

void operation(Table& qf, const char* name, void (*effect)(SecondaryArchive&)) {
  std::string n = name;
  qf.rawset(Value(name), fn(
                             [n, effect](Args a) -> Values {
                               recordCall("secondaryArchive", n, a);
                               effect(secondaryArchive());
                               return {};
                             },
                             n));
}

}  // namespace

void installSecondaryArchive() {
  // Assigning a default object resets the state in place, so references taken earlier stay valid
  // and see the reset.
  secondaryArchive() = SecondaryArchive{};
  Table& qf = globalTable("QF");
  query(qf, "secondaryArchiveDownloadFinished",
        [](const SecondaryArchive& s) { return Value(s.state == State::Present); });
  query(qf, "secondaryArchiveDownloadInProgress",
        [](const SecondaryArchive& s) { return Value(s.state == State::Downloading); });
  query(qf, "secondaryArchiveDownloadFailed",
        [](const SecondaryArchive& s) { return Value(s.state == State::Failed); });
  query(qf, "secondaryArchiveDownloadProgress",
        [](const SecondaryArchive& s) { return Value(s.progress); });
  query(qf, "secondaryArchiveDownloadInsufficientSpace",
        [](const SecondaryArchive& s) { return Value(s.insufficientSpace); });
  query(qf, "secondaryArchiveDownloadExtraSpaceNeededMB",
        [](const SecondaryArchive& s) { return Value(s.extraSpaceNeededMB); });
  query(qf, "secondaryArchiveDownloadUnstable",
        [](const SecondaryArchive& s) { return Value(s.unstable); });
  query(qf, "isOnWifi", [](const SecondaryArchive& s) { return Value(s.onWifi); });
  query(qf, "loadSecondaryArchive", [](const SecondaryArchive& s) {
    // This query also writes. Its parameter is const, so it reaches the same object through the
    // accessor; a load in any state but Present sets `loaded` back to false.
    secondaryArchive().loaded = s.state == State::Present;
    return Value(s.state == State::Present);
  });
  operation(qf, "triggerSecondaryArchiveDownload", [](SecondaryArchive& s) {
    // A repeated trigger is neither restarted nor counted; after a failure or a cancel it starts
    // over from 0.
    if (s.state == State::Present || s.state == State::Downloading) return;
    s.state = State::Downloading;
    s.progress = 0;
    ++s.downloadsStarted;
  });
  operation(qf, "cancelSecondaryArchiveDownload", [](SecondaryArchive& s) {
    // Only a running download can be cancelled, so a present archive stays present and a failed
    // one keeps reporting its failure.
    if (s.state != State::Downloading) return;
    s.state = State::Absent;
    s.progress = 0;
  });
}

}  // namespace lo
