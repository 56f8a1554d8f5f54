// Blocks whose rows are held as text until they are tokenised read as the
// blocks tokenised at once: the same cells, lines, notes and block list.
#include "import/xponent_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace luminex {
namespace {

namespace fs = std::filesystem;

// Used both as the blocks to keep and, for the held reading, as the blocks whose rows stay text.
const std::vector<std::string> kWanted{"Median", "Net MFI", "Count", "Dilution Factor",
                                       "Standard Expected Concentration"};

// Every kept block as lines of "line: cell|cell|...".
std::vector<std::string> blocksOf(std::string text, bool held) {
    CsvReader reader(text.data(), text.size(), detectSeparator(text));
    ExportFile file;
    const bool complete = readExport(reader, kWanted, file, held ? kWanted : std::vector<std::string>());
    // An unclosed quote becomes part of the result with its line, so both readings must also stop
    // in the same way.
    std::vector<std::string> lines{complete ? "complete" : "quote at " + std::to_string(reader.unclosedQuoteLine())};
    for (ExportBlock& block : file.blocks) {
        // Called in both modes: held rows need it before their cells can be read, and on rows
        // tokenised at once it must change nothing.
        block.tokenise(reader.separator());
        lines.push_back(block.name() + " at " + std::to_string(block.line()));
        for (std::size_t row = 0; row < block.rows(); ++row) {
            std::string cells = std::to_string(block.lineOf(row)) + ":";
            for (std::size_t column = 0; column < block.width(row); ++column) {
                cells += std::string(block.cell(row, column)) + "|";
            }
            lines.push_back(cells);
        }
    }
    for (const Problem& note : file.notes) {
        lines.push_back(std::to_string(note.line) + " " + note.text);
    }
    for (const auto& [name, line] : file.blockNames) {
        lines.push_back(name + " " + std::to_string(line));
    }
    return lines;
}

TEST(ReadExport, HeldRowsReadAsRowsTokenisedAtOnce) {
    // Holds doubled quotes, a line break inside a cell, blank lines between rows, a stray quote in
    // an unquoted cell, a block whose name is not in kWanted, and a last quote that is never
    // closed.
    const std::string crafted =
        "\"Program\",\"xPONENT\"\r\n\"Results\"\r\n"
        "\"DataType:\",\"Median\"\r\n\"Location\",\"Sample\",\"IL-6\"\r\n"
        "\"1(1,A1)\",\"say \"\"hi\"\"\",\"1\"\r\n\r\n\"2(1,A2)\",\"two\r\nlines\",\"2\"\r\n"
        "1(1,A3),x\"y,3\r\n\r\n"
        "\"DataType:\",\"Result\"\r\n\"Location\",\"Sample\",\"IL-6\"\r\n\"1(1,A1)\",\"a\",\"9\"\r\n\r\n"
        "\"DataType:\",\"Count\"\r\n\"Location\",\"Sample\",\"IL-6\"\r\n1(1,A1),\"a\",50\r\n\"5(1,A5)\",\"open\r\n";
    // The two readings are compared only with each other, so a mistake common to both would not
    // show here.
    EXPECT_EQ(blocksOf(crafted, true), blocksOf(crafted, false));
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports")) {
        if (entry.path().extension() == ".csv") {
            const std::string text = luminex::testing::readFile(entry.path());
            EXPECT_EQ(blocksOf(text, true), blocksOf(text, false)) << entry.path();
        }
    }
}

}  // namespace
}  // namespace luminex
