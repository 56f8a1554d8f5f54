#ifndef LUMINEX_PREP_IMPORT_PLATE_FACTS_H
#define LUMINEX_PREP_IMPORT_PLATE_FACTS_H

#include <string>
#include <string_view>

#include "import/xponent_export.h"
#include "io/byte_buffer.h"

namespace luminex {

// The file of the plate's facts, beside the tables.
extern const char* const kPlateTableName;

// What an export says of its plate and its run, as plate.txt and the
// import's summary give it. Each is empty where the export does not say.
struct PlateFacts {
    std::string plate;  // the batch's name, else the plate's ID, else the export's file name
    std::string exportName;
    std::string format;
    std::string instrument;
    std::string serial;
    std::string software;  // with its build, where the export names it
    std::string run;       // the run's start, YYYY-MM-DDTHH:MM:SS, where it reads one way only
    std::string operatorName;
    std::string statistic;
    std::size_t wells = 0;
    std::size_t analytes = 0;
};

// The facts of `file`, read from `exportPath` (its file name is the plate's
// name where the export names none), with the plate's block and counts.
PlateFacts plateFactsOf(const ExportFile& file, std::string_view exportPath, std::string_view statistic,
                        std::size_t wells, std::size_t analytes);

// Which of a date's first two numbers is its month, where the date alone
// does not tell ("5/11/2016").
enum class DateOrder { Unknown, MonthFirst, DayFirst };

// A date and time as an export writes them ("4/16/2020 12:09:09 PM",
// "2023-03-31 13:27", "21-Jun-2011, 01:47 PM", "28/02/2014 21:44:35") as
// YYYY-MM-DDTHH:MM:SS; empty when it is none of these, or could be read
// with day and month either way ("5/11/2016") and `order` is Unknown.
std::string isoDateTime(std::string_view text, DateOrder order = DateOrder::Unknown);

// The order of day and month in the dates of `file`'s header lines (a
// field "09/15/2022", or one holding "Passed 28/02/2014 21:44"): one
// software writes every date of an export the computer's one way, so the
// dates that read one way only tell it for those that do not. Unknown when
// none reads one way only, or two read different ways.
DateOrder dateOrderOf(const ExportFile& file);

// plate.txt: the header Field<TAB>Value, then a row per fact in a fixed
// order (Plate, Export, Format, Instrument, Serial, Software, Run, Operator,
// Statistic, Wells, Analytes), lines ending in CR LF.
void writePlateTable(ByteBuffer& file, const PlateFacts& facts);

}  // namespace luminex

#endif
