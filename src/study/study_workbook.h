#ifndef LUMINEX_PREP_STUDY_STUDY_WORKBOOK_H
#define LUMINEX_PREP_STUDY_STUDY_WORKBOOK_H

#include <string>
#include <vector>

#include "study/study_data.h"

namespace luminex {

// study.xlsx: the sheets Samples (results_wide.txt: ID, Name, the Plate the
// result is taken from, one column per analyte), Plates (plates.txt) and
// Levey-Jennings (levey_jennings.txt), each the table's header and rows,
// with the cells of the columns that hold numbers written as numbers and
// every other cell as text. The same study gives the same bytes on every
// build.
struct StudyWorkbook {
    bool written = false;  // false: `reason` says why there is no workbook
    std::string bytes;     // the .xlsx file when written
    std::string reason;
    // Sheets cut at the spreadsheet's last row, each said for a person.
    std::vector<std::string> shortened;
};

// Builds the workbook in memory. What may run at once: as WorkbookWriter
// (a second workbook on another thread waits for this one).
StudyWorkbook studyWorkbook(const StudyData& study);

}  // namespace luminex

#endif
