#include <gtest/gtest.h>

#include <string>

#include "io/deflated_sheet.h"
#include "io/workbook_writer.h"

namespace luminex::testing {
namespace {

const std::set<std::string> kNumberColumns = {"Value", "Dose"};

// A workbook of a small first sheet and `table` as its second, written by
// the library, or with the second sheet's XML deflated beside it.
std::string workbookOf(const std::string& table, bool deflated, std::size_t expectedRows) {
    WorkbookWriter book("book.xlsx");
    EXPECT_TRUE(book.started());
    book.addSheet("First", {}).table("Name\tValue\r\nfirst\t1\r\n");
    WorkbookSheet& second = book.addSheet("Data", deflated ? std::set<std::string>() : kNumberColumns);
    DeflatedSheet xml("Data", kNumberColumns);
    if (deflated) {
        if (expectedRows != 0) {
            xml.expectRows(expectedRows);
        }
        xml.table(table);
        std::string failed;
        EXPECT_TRUE(xml.finish(failed)) << failed;
        second.useDeflated(xml);
    } else {
        second.table(table);
    }
    std::string bytes;
    std::string reason;
    EXPECT_TRUE(book.finish(bytes, reason)) << reason;
    return bytes;
}

// The deflated sheet gives the library's bytes, whatever its cells and
// whether the count of rows said before them was right, wrong or not said.
TEST(DeflatedSheet, GivesTheBytesTheLibraryGivesTheSameRows) {
    std::string many = "ID\tValue\tDose\tNote\n";
    for (int row = 0; row < 3000; ++row) {
        many += "S" + std::to_string(row) + "\t" + std::to_string(row * 1.25) + "\t" + std::to_string(row % 7) +
                "\tnote " + std::to_string(row % 11) + "\n";
    }
    const struct {
        const char* what;
        std::string table;
        std::size_t expected;  // 0: not said
    } cases[] = {
        {"rows as said", many, 3001},
        {"fewer rows than said", many, 4000},
        {"more rows than said", many, 2},
        {"no count", many, 0},
        {"header only", "ID\tValue\r\n", 1},
        {"no cells", "", 5},
        {"escapes, spaces, empty and odd cells",
         "ID\tValue\tNote\r\n a&b\t<1>\t trailing \r\n\t\tonly last\r\nctl\x01x\t1e400\t>\r\n\t\t\r\nlast\t-0\t\r\n",
         6},
        {"a row wider than the header", "ID\tValue\nx\t1\ty\tz\n", 2},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(workbookOf(test.table, true, test.expected), workbookOf(test.table, false, 0)) << test.what;
    }
}

// The library's messages come to the caller, never straight to standard
// error: a sheet the library refuses is told in the failure's reason.
TEST(WorkbookWriter, TheLibrarysMessagesComeInTheReason) {
    ::testing::internal::CaptureStderr();
    WorkbookWriter book("book.xlsx");
    book.addSheet("bad[name", {});
    std::string bytes;
    std::string reason;
    EXPECT_FALSE(book.finish(bytes, reason));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(reason.find("(the workbook library said: [WARNING]: workbook_add_worksheet(): worksheet name "
                          "'bad[name' has "
                          "error: "),
              std::string::npos)
        << reason;
}

}  // namespace
}  // namespace luminex::testing
