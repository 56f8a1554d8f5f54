#include "import/plate_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace luminex {
namespace {

// A run's start is written only where the export's text reads one way: a
// date whose day and month could be swapped is no date for plate.txt.
TEST(PlateFacts, ARunStartIsReadOnlyWhereItReadsOneWay) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"4/16/2020 12:09:09 PM", "2020-04-16T12:09:09"},
        {"4/16/2020 12:09:09 AM", "2020-04-16T00:09:09"},
        {"28/02/2014 21:44:35", "2014-02-28T21:44:35"},
        {"4/14/2020 12:26", "2020-04-14T12:26:00"},
        {"2023-03-31 13:27", "2023-03-31T13:27:00"},
        {"21-Jun-2011, 01:47 PM", "2011-06-21T13:47:00"},
        {"3/3/2024 5:36 AM", "2024-03-03T05:36:00"},
        {"5/11/2016 10:03:56 AM", ""},  // the 5th of November or the 11th of May
        {"11/8/2024 12:12", ""},
        {"2/30/2020 10:00", ""},
        {"2/29/2021 10:00", ""},
        {"2/29/2020 10:00", "2020-02-29T10:00:00"},
        {"4/16/2020 13:09 PM", ""},
        {"4/16/2020", ""},
        {"<None>", ""},
        {"", ""},
    };
    for (const auto& [text, iso] : cases) {
        EXPECT_EQ(isoDateTime(text), iso) << text;
    }
}

// Every row is there in its order, and a cell that holds a tab or a line
// break cannot split the table.
TEST(PlateFacts, ThePlateTableHoldsEveryFieldOnItsOwnLine) {
    PlateFacts facts;
    facts.plate = "plate\t3\r\nX";
    facts.exportName = "p.csv";
    facts.statistic = "Net MFI";
    facts.wells = 96;
    facts.analytes = 3;
    ByteBuffer table;
    writePlateTable(table, facts);
    EXPECT_EQ(std::string(table.view()),
              "Field\tValue\r\nPlate\tplate 3  X\r\nExport\tp.csv\r\nFormat\t\r\nInstrument\t\r\n"
              "Serial\t\r\nSoftware\t\r\nRun\t\r\nOperator\t\r\nStatistic\tNet MFI\r\nWells\t96\r\n"
              "Analytes\t3\r\n");
}

}  // namespace
}  // namespace luminex
