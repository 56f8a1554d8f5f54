#ifndef LUMINEX_PREP_STUDY_STAGE_LOG_H
#define LUMINEX_PREP_STUDY_STAGE_LOG_H

#include <sstream>
#include <string>

#include "report/console.h"

namespace luminex {

// One stage's console: standard output and standard error into one text,
// in the order written, as a terminal shows them.
struct StageLog {
    std::ostringstream text;
    Console console{text, text, nullptr};
};

// The first explanation a stage run as `programName` gave in `text`
// ("PROGRAM: FILE:LINE: why"), without the program's name; `otherwise`
// when it gave none.
std::string firstExplanation(const std::string& text, const std::string& programName, const std::string& otherwise);

// The first warning a stage run as `programName` gave in `text` (an
// explanation whose text starts "warning: "), without the program's name;
// empty when it gave none.
std::string firstWarning(const std::string& text, const std::string& programName);

// `text` with every `from` written as `with`; `text` when `from` is empty.
std::string replacedEverywhere(const std::string& text, const std::string& from, const std::string& with);

// `text` with every "FOLDER/" (the system's separator) dropped, so that a
// stage's log reads as the program's run in that folder would.
std::string withinFolder(const std::string& text, const std::string& folder);

// `text` with every "FOLDER/" (the system's separator) written with "/"
// instead, so that the study's files say the same on every system.
std::string withFolderSlashed(const std::string& text, const std::string& folder);

}  // namespace luminex

#endif
