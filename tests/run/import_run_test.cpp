// The import's handling of where the tables go: another folder, other names,
// tables that are already there, and failures while replacing them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/import_program.h"
#include "platform/env.h"
#include "support/fault_file_system.h"
#include "support/test_support.h"
#include "tables/line_fields.h"
#include "tables/table_reader.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

// SetUp reads this after the working directory has moved to the temporary folder, so the macro has
// to hold an absolute path.
const fs::path kExport = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports" / "flexmap3d_quan_native.csv";

// Runs the import inside the test process, with the program's name put in front as a real command
// line has it. Passing a FaultFileSystem as `files` makes chosen operations fail; otherwise the
// real file system is used.
int import(const std::vector<std::string>& arguments, CapturedConsole& console,
           const FileSystem& files = systemFileSystem()) {
    std::vector<std::string> commandLine{"luminex-prep-import"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    return luminexPrepImportMain(commandLine, console.console, files);
}

class ImportRun : public ::testing::Test {
protected:
    void SetUp() override { writeFile("plate.csv", readFile(kExport)); }

    // The folder is declared before inFolder, which is built from its path. Members are destroyed
    // in reverse, so inFolder goes first and the folder outlives it.
    TempDir folder;
    WorkingDirectory inFolder{folder.path()};
};

TEST_F(ImportRun, WritesIntoAnotherFolderUnderOtherNames) {
    fs::create_directory("tables");
    CapturedConsole console;
    // The options are given in three forms: a short one with a separate value, a long one joined
    // by an equals sign, and a long one with a separate value. Only two tables are renamed; the
    // other four keep their usual names in the new folder.
    ASSERT_EQ(import({"-o", "tables", "--fi=plate3_fi.txt", "--conc", "plate3_conc.txt", "plate.csv"}, console), 0)
        << console.err.str();
    EXPECT_EQ(entriesOf("tables"), (std::vector<std::string>{"counts.txt", "dilutions.txt", "instrument_curves.txt",
                                                             "plate.txt", "plate3_conc.txt", "plate3_fi.txt"}));
    EXPECT_EQ(entriesOf("."), (std::vector<std::string>{"plate.csv", "tables"}));
    // The message lists the tables in an order of its own, not sorted as entriesOf gives them, so
    // the expected text is put together by hand.
    const std::string wrote =
        "Wrote " + pathInFolder("tables", "plate3_fi.txt") + ", " + pathInFolder("tables", "plate3_conc.txt") + ", " +
        pathInFolder("tables", "dilutions.txt") + ", " + pathInFolder("tables", "counts.txt") + ", " +
        pathInFolder("tables", "instrument_curves.txt") + " and " + pathInFolder("tables", "plate.txt") + "\n";
    EXPECT_NE(console.out.str().find(wrote), std::string::npos) << console.out.str();
}

TEST_F(ImportRun, RefusesToReplaceTablesUnlessForcedAndThenReplacesBoth) {
    writeFile("exp_conc.txt", "edited by hand\r\n");
    CapturedConsole refused;
    // Only one of the tables exists, yet fi.txt is not written either: the check for existing
    // tables comes before the first write, so a refusal leaves no half set behind.
    EXPECT_EQ(import({"plate.csv"}, refused), 255);
    EXPECT_EQ(refused.err.str(),
              "luminex-prep-import: exp_conc.txt: is there already (perhaps edited by hand); give --force to "
              "replace it\n");
    EXPECT_EQ(readFile("exp_conc.txt"), "edited by hand\r\n");
    EXPECT_FALSE(fs::exists("fi.txt"));

    CapturedConsole forced;
    EXPECT_EQ(import({"--force", "plate.csv"}, forced), 0) << forced.err.str();
    EXPECT_NE(readFile("exp_conc.txt"), "edited by hand\r\n");
    EXPECT_TRUE(fs::exists("fi.txt"));
}

TEST_F(ImportRun, WritesNothingIntoAFolderThatIsNotThere) {
    CapturedConsole console;
    EXPECT_EQ(import({"-o", "missing", "plate.csv"}, console), 255);
    // The expected text stops before the system's reason, whose wording differs between platforms.
    // The folder listing then shows that the missing folder was not created.
    const std::string refusal = "luminex-prep-import: " + pathInFolder("missing", "fi.txt") + ": not written: ";
    EXPECT_NE(console.err.str().find(refusal), std::string::npos) << console.err.str();
    EXPECT_EQ(entriesOf("."), (std::vector<std::string>{"plate.csv"}));
}

// An export without dilutions must not leave an earlier import's dilution
// table beside its own tables, for the fitter would read it.
TEST_F(ImportRun, ForcedOverAnEarlierImportRemovesItsDilutionTable) {
    const std::string text = readFile("plate.csv");
    // Cuts the export just before its dilution block, and with it everything that follows. That is
    // why the listing below lacks instrument_curves.txt as well as dilutions.txt. Were the heading
    // not found, the text would stay whole and the listing would fail.
    writeFile("plate.csv", text.substr(0, text.find("\"DataType:\",\"Dilution Factor\"")));
    writeFile("dilutions.txt", "ID\tDilution\r\nX1\t400\r\n");
    CapturedConsole console;
    EXPECT_EQ(import({"--force", "plate.csv"}, console), 0) << console.err.str();
    EXPECT_EQ(entriesOf("."),
              (std::vector<std::string>{"counts.txt", "exp_conc.txt", "fi.txt", "plate.csv", "plate.txt"}));
    EXPECT_NE(console.out.str().find("Removed dilutions.txt, a table of an earlier import"), std::string::npos)
        << console.out.str();
}

// An export of `analytes` analytes and two wells.
std::string exportWithAnalytes(std::size_t analytes) {
    // The header and the values grow together, so each analyte name has its value in the same
    // column. Both wells share the one string of values.
    std::string header = "\"Location\",\"Sample\"";
    std::string values;
    for (std::size_t analyte = 0; analyte < analytes; ++analyte) {
        header += ",\"A" + std::to_string(analyte) + "\"";
        values += ",\"1\"";
    }
    return "\"Program\",\"xPONENT\"\r\n\"Results\"\r\n\"DataType:\",\"Median\"\r\n" + header +
           ",\"Total Events\"\r\n\"1(1,A1)\",\"Standard1\"" + values + ",\"50\"\r\n\"2(1,A2)\",\"Unknown1\"" + values +
           ",\"50\"\r\n";
}

// The converter reads at most kMaxFields fields a line, and a table line is
// the ID, the name, the description and the analytes: one analyte more
// than that holds is refused before anything is written.
TEST_F(ImportRun, WritesNoTableWiderThanTheConverterReads) {
    // With 5000 fields as the limit, three go to the ID, the name and the description, which
    // leaves 4997 analytes. One more gives 4998 + 3 = 5001 fields, the number in the refusal
    // below.
    const std::size_t most = kMaxFields - 3;
    writeFile("widest.csv", exportWithAnalytes(most));
    CapturedConsole widest;
    ASSERT_EQ(import({"widest.csv"}, widest), 2) << widest.err.str();
    for (const char* table : {"fi.txt", "exp_conc.txt"}) {
        Table first;
        Table second;
        // Reading the tables back with the converter's own reader shows that the writer's limit
        // and the reader's agree. The row count guards against a table that reads without error
        // but is empty.
        EXPECT_EQ(readTables(table, first, second, systemFileSystem(), widest.report), 0) << widest.err.str();
        EXPECT_GT(first.rows(), 0u) << table;
    }

    writeFile("wider.csv", exportWithAnalytes(most + 1));
    CapturedConsole wider;
    // The first import's tables are still there, so without --force the refusal would be about
    // them, with the same status 255, and the width would not be tested.
    EXPECT_EQ(import({"--force", "wider.csv"}, wider), 255);
    EXPECT_NE(wider.err.str().find("a table line would hold 5001 fields, and the converter reads at most 5000"),
              std::string::npos)
        << wider.err.str();
}

// Whichever output operation fails, the three tables are either all new or
// all the earlier ones, with no temporary file left beside them.
TEST_F(ImportRun, AFailureWhileReplacingTheTablesLeavesAllOfTheEarlierOnes) {
    const std::vector<std::string> tables{"counts.txt", "dilutions.txt",         "exp_conc.txt",
                                          "fi.txt",     "instrument_curves.txt", "plate.txt"};
    CapturedConsole first;
    ASSERT_EQ(import({"plate.csv"}, first), 0) << first.err.str();
    // The tables of a run without faults, kept as the measure of what a later successful run must
    // write.
    std::vector<std::string> fresh;
    for (const std::string& table : tables) {
        fresh.push_back(readFile(table));
    }
    const struct {
        FileOperation operation;
        const char* name;
    } operations[] = {
        {FileOperation::CreateTemporary, "create"},
        {FileOperation::Write, "write"},
        {FileOperation::KeepPermissions, "permissions"},
        {FileOperation::Close, "close"},
        {FileOperation::Replace, "replace"},
    };
    for (const auto& [operation, name] : operations) {
        // `skip` is how many matching operations succeed before the one that fails, so the loop
        // moves the fault through the run: the first table's write, then the next one's. Once
        // `skip` passes the last such operation nothing fails, and the run has to succeed.
        for (int skip = 0; skip <= 10; ++skip) {
            SCOPED_TRACE(std::string(name) + " after " + std::to_string(skip));
            for (const std::string& table : tables) {
                // Each round starts from known earlier contents, since a round that succeeded has
                // left the new tables in place.
                writeFile(table, "earlier " + table + "\r\n");
            }
            FaultFileSystem files;
            // The fault strikes once. Putting the earlier tables back uses the file system too,
            // and it must be able to work here; the case where it can not has its own test below.
            files.failOn(operation, "*.txt", "no room", skip, 1);
            CapturedConsole console;
            const int status = import({"--force", "plate.csv"}, console, files);
            EXPECT_EQ(entriesOf("."), (std::vector<std::string>{"counts.txt", "dilutions.txt", "exp_conc.txt", "fi.txt",
                                                                "instrument_curves.txt", "plate.csv", "plate.txt"}));
            for (std::size_t at = 0; at < tables.size(); ++at) {
                // The status decides for all the tables at once: 255 means that each holds its
                // earlier text, any other status that each holds the new one. A mixture fails on
                // at least one table.
                EXPECT_EQ(readFile(tables[at]), status == 255 ? "earlier " + tables[at] + "\r\n" : fresh[at])
                    << tables[at] << " after status " << status;
            }
            // Asking the file system whether the fault struck spares the test from knowing how
            // many operations of each kind an import makes.
            EXPECT_EQ(status, files.failures() == 0 ? 0 : 255) << console.err.str();
            if (status == 255) {
                EXPECT_NE(
                    console.err.str().find("not written: no room; no file was replaced: each is as it was before"),
                    std::string::npos)
                    << console.err.str();
            }
        }
    }
}

#ifndef _WIN32
// A lab that made its tables read-only to the group keeps them so.
TEST_F(ImportRun, ReplacedTablesKeepTheirPermissionBits) {
    CapturedConsole first;
    ASSERT_EQ(import({"plate.csv"}, first), 0) << first.err.str();
    // This is mode 0640. A new file that is renamed over an old one brings its own mode along, so
    // the bits last only if they are copied to the new file first.
    const auto groupReadOnly = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    for (const char* table : {"fi.txt", "exp_conc.txt", "dilutions.txt"}) {
        fs::permissions(table, groupReadOnly);
    }
    CapturedConsole again;
    ASSERT_EQ(import({"--force", "plate.csv"}, again), 0) << again.err.str();
    for (const char* table : {"fi.txt", "exp_conc.txt", "dilutions.txt"}) {
        EXPECT_EQ(fs::status(table).permissions() & fs::perms::all, groupReadOnly) << table;
    }
}
#endif

// When an earlier table cannot be put back either, the refusal says which
// name holds the new table and where the earlier one is kept.
TEST_F(ImportRun, AFailedReplacementThatCannotBeUndoneSaysWhichFileIsWhich) {
    writeFile("fi.txt", "earlier fi\r\n");
    writeFile("exp_conc.txt", "earlier exp_conc\r\n");
    FaultFileSystem files;
    files.failOn(FileOperation::Replace, "exp_conc.txt", "no room");
    // The first replacement of fi.txt goes through and puts the new table there. The one after it,
    // which would bring the earlier table back once exp_conc.txt has failed, is refused. The fault
    // on exp_conc.txt has no such limit, so its earlier table can not return either.
    files.failOn(FileOperation::Replace, "fi.txt", "locked", 1);
    CapturedConsole console;
    EXPECT_EQ(import({"--force", "plate.csv"}, console, files), 255);
    const std::string err = console.err.str();
    EXPECT_NE(err.find("exp_conc.txt: not written: no room; fi.txt holds the new file; "), std::string::npos) << err;
    for (const char* table : {"fi.txt", "exp_conc.txt"}) {
        const std::size_t kept = err.find(std::string("the earlier ") + table + " is kept as ");
        ASSERT_NE(kept, std::string::npos) << err;
        // The backup's name starts right after the phrase just found and runs to the next
        // semicolon or line end. For fi.txt the phrase is 12 + 6 + 12 = 30 characters long.
        const std::size_t begin =
            kept + std::string("the earlier ").size() + std::strlen(table) + std::string(" is kept as ").size();
        const std::string backup = err.substr(begin, err.find_first_of(";\n", begin) - begin);
        EXPECT_EQ(readFile(backup),
                  std::string("earlier ") + (table == std::string("fi.txt") ? "fi" : "exp_conc") + "\r\n");
    }
    // The two names end differently: fi.txt holds the new table, while exp_conc.txt is gone,
    // because its earlier file was moved aside and nothing could take its place.
    EXPECT_NE(readFile("fi.txt"), "earlier fi\r\n");
    EXPECT_FALSE(fs::exists("exp_conc.txt"));
}

}  // namespace
}  // namespace luminex::testing
