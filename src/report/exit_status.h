#ifndef LUMINEX_PREP_REPORT_EXIT_STATUS_H
#define LUMINEX_PREP_REPORT_EXIT_STATUS_H

namespace luminex {

// How a run of any of the programs ended, and the one exit code each way
// has. The numbers are the ones every system reports alike, so that a
// script or the page reads the same outcome everywhere.
enum class ExitStatus : int {
    Done = 0,          // everything was written and nothing needs a look
    Usage = 1,         // the command line was wrong; nothing was done
    NeedsAPerson = 2,  // written, but a problem was reported: a person must look
    Refused = 255,     // an input was refused or unreadable; nothing was written
};

// The process exit code for `status`.
constexpr int exitCode(ExitStatus status) { return static_cast<int>(status); }

// True when `code` is the exit code of one of the statuses above: the only
// codes a run may end with.
constexpr bool isDocumentedExitCode(int code) {
    return code == exitCode(ExitStatus::Done) || code == exitCode(ExitStatus::Usage) ||
           code == exitCode(ExitStatus::NeedsAPerson) || code == exitCode(ExitStatus::Refused);
}

// The status of a run that ended as `status` and then could not write all of
// its messages to the console: a run that was done needs a person, since
// what it said was lost; any other status already says more.
constexpr ExitStatus afterLostMessages(ExitStatus status) {
    return status == ExitStatus::Done ? ExitStatus::NeedsAPerson : status;
}

}  // namespace luminex

#endif
