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

// A date that reads either way is read as the export's other dates read.
TEST(PlateFacts, TheExportsOtherDatesTellDayFromMonth) {
    EXPECT_EQ(isoDateTime("5/11/2022 5:03:41 PM", DateOrder::MonthFirst), "2022-05-11T17:03:41");
    EXPECT_EQ(isoDateTime("5/11/2022 5:03:41 PM", DateOrder::DayFirst), "2022-11-05T17:03:41");
    EXPECT_EQ(isoDateTime("4/16/2020 12:09:09 PM", DateOrder::DayFirst), "2020-04-16T12:09:09");
    const struct {
        std::vector<std::vector<std::string_view>> header;
        DateOrder order;
    } kCases[] = {
        // xPONENT's own lines: the run reads either way, a lot's expiry one way.
        {{{"BatchStartTime", "5/11/2022 5:03:41 PM"}, {"B83445", "09/15/2022", "5/9/2022 12:07:47 PM"}},
         DateOrder::MonthFirst},
        {{{"BatchStartTime", "5/11/2022 21:44"}, {"Last CAL Calibration", "Passed 27/02/2014 21:07:47"}},
         DateOrder::DayFirst},
        {{{"BatchStartTime", "5/11/2022 5:03:41 PM"}, {"Date", "05/11/2022", "4:44 PM"}}, DateOrder::Unknown},
        {{{"a", "09/15/2022"}, {"b", "15/09/2022"}}, DateOrder::Unknown},
        // Not dates: a longer number, a month past 12 both ways, no year.
        {{{"a", "109/15/2022"}, {"b", "13/14/2022"}, {"c", "9/15/22"}, {"d", "3/15"}}, DateOrder::Unknown},
        {{}, DateOrder::Unknown},
    };
    for (const auto& c : kCases) {
        ExportFile file;
        for (const auto& fields : c.header) {
            CsvRecord record;
            record.fields = fields;
            file.headerLines.push_back(record);
        }
        EXPECT_EQ(dateOrderOf(file), c.order) << (c.header.empty() ? "" : std::string(c.header.back().back()));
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
