#ifndef LUMINEX_PREP_FIT_DILUTION_TABLE_H
#define LUMINEX_PREP_FIT_DILUTION_TABLE_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/status.h"
#include "fit/analyte_files.h"
#include "fit/tab_table.h"

namespace luminex {

// The samples' dilution factors, by ID, as the importer writes them to
// dilutions.txt: a header with the columns ID and Dilution (in any order,
// other columns ignored), then one row per sample.
struct DilutionTable {
    std::unordered_map<std::string, double> byId;
    // IDs whose factor cannot be taken (not a positive number, or two
    // different factors), with the line and why: an error only where a
    // target of the run has such an ID, since the importer lists every
    // sample, backgrounds and standards among them.
    struct Unreadable {
        std::size_t line;
        std::string reason;
    };
    std::unordered_map<std::string, Unreadable> unreadable;
};

// Takes the dilution factors from a table read by readTabTable. Fails, at
// the header's line: an empty table, a header without ID or Dilution. A factor that is not a positive number, and
// an ID given twice with different factors, make that ID unreadable.
Status dilutionsFromTable(const TabTable& table, DilutionTable& dilutions);

// The dilution a target file's Description gives: a positive number ("400"),
// or "1:N" or "1/N" with N a positive number; false for any other text.
bool dilutionOfDescription(const std::string& description, double& factor);

// The dilutions that the Descriptions of `rows` (a target file's, in order)
// give, by ID, for a run without a dilutions table; an ID whose rows give
// two different factors is unreadable. Rows whose Description is no
// dilution are left out.
DilutionTable dilutionsFromDescriptions(const std::vector<MeasuredRow>& rows);

}  // namespace luminex

#endif
