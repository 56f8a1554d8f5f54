/*
 * Turns the study's three text tables into sheets of one in-memory workbook; `written` becomes
 * true only after finish succeeds, and both early returns leave a reason instead.
 */
#include "study/study_workbook.h"

#include <set>

#include "io/workbook_writer.h"
#include "study/study_tables.h"

namespace luminex {

StudyWorkbook studyWorkbook(const StudyData& study) {
    StudyWorkbook result;
    WorkbookWriter book("study.xlsx");
    if (!book.started()) {
        result.reason = "the workbook could not be started (out of memory, or no temporary folder)";
        return result;
    }
    // The sheets are the text tables, so that both say the same.
    const std::set<std::string> analytes(study.analytes.begin(), study.analytes.end());
    book.addSheet("Samples", analytes).table(resultsWideText(study));
    // These names repeat headers written by platesText, so a column renamed there must be renamed
    // here.
    book.addSheet("Plates", {"A", "B", "C", "D", "F", "R2", "LLOQ", "ULOQ", "Checks", "Warnings"})
        .table(platesText(study));
    book.addSheet("Levey-Jennings", {"Value", "Mean", "SD"}).table(leveyJenningsText(study));
    // Taken before finish, so the cut sheets are known even if that fails.
    result.shortened = book.shortened();
    if (!book.finish(result.bytes, result.reason)) {
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace luminex
