#ifndef LUMINEX_PREP_STUDY_STUDY_PROGRESS_H
#define LUMINEX_PREP_STUDY_STUDY_PROGRESS_H

#include <cstddef>
#include <functional>
#include <string>

namespace luminex {

// Where a study is, for a caller that shows its progress as it runs (the
// web page); the study's own output says nothing of it.
struct StudyStep {
    enum class Kind {
        Reading,  // an export is read for its plate's name and run time
        Running,  // a plate is imported, converted and fitted
        Tables,   // the study's own tables are made and written
    };
    Kind kind = Kind::Reading;
    std::size_t number = 0;  // Reading: 1-based, in the order the exports were found; Running: in run order
    std::size_t count = 0;   // the exports (Reading) or the plates (Running); 0 for Tables
    std::string name;        // the export's path (Reading) or the plate's name (Running); empty for Tables
};

// Called as each step begins. With several plates at once it is called
// from their threads, at once: it must be safe for that. It returns nothing
// to the study, which goes on alike whatever it does; it throws nothing.
using StudyProgress = std::function<void(const StudyStep&)>;

}  // namespace luminex

#endif
