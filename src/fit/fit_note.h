#ifndef LUMINEX_PREP_FIT_FIT_NOTE_H
#define LUMINEX_PREP_FIT_FIT_NOTE_H

#include <cstddef>
#include <string>

namespace luminex {

// Something a person should read about a run, kept so that it reaches both
// standard error and the report. `file` empty: about no file; `line` 0:
// about the whole file.
struct FitNote {
    enum class Kind {
        Note,     // information: the run is still clean
        Warning,  // a person must look: the run ends in status 2
    };
    Kind kind;
    std::string file;
    std::size_t line;
    std::string text;  // without the "note: " or "warning: " in front
};

}  // namespace luminex

#endif
