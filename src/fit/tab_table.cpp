/*
 * Turns a whole text file into lines of cells. The file is read in one call, a failed read becomes
 * a status that names the line where one is known, and only a complete text is cut up. The cells
 * are copied into strings, so the table outlives the buffer.
 */
#include "fit/tab_table.h"

#include <string_view>

#include "io/input_file.h"

namespace luminex {

namespace {

// A line with n tabs gives n + 1 cells: "a", two tabs and "b" give a, an empty cell and b. A tab
// at the end gives an empty last cell.
std::vector<std::string> cellsOf(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', begin);
        cells.emplace_back(line.substr(begin, tab == std::string_view::npos ? std::string_view::npos : tab - begin));
        if (tab == std::string_view::npos) {
            return cells;
        }
        begin = tab + 1;
    }
}

}  // namespace

Status readTabTable(const FileSystem& files, const std::string& path, TabTable& table) {
    ByteBuffer bytes;
    const InputRead read = readInputFile(files, path, bytes);
    switch (read.outcome) {
        case InputRead::Outcome::CannotOpen:
            return Status::failure("cannot open it: " + read.reason);
        case InputRead::Outcome::ReadFailed:
            return Status::failure("cannot read it to its end: " + read.reason);
        case InputRead::Outcome::InvalidUtf16:
            return Status::failureAt(read.line,
                                     "the file begins as UTF-16 but is not valid UTF-16 here (" + read.reason + ")");
        case InputRead::Outcome::NotText:
            return Status::failureAt(read.line, "a NUL byte: this is not a text file");
        case InputRead::Outcome::Complete:
            break;
    }
    const std::string_view text = bytes.view();
    std::size_t begin = 0;
    std::size_t lineNumber = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(begin, end - begin);
        // Without a final line feed this passes the text's size, which ends the loop as well.
        begin = end + 1;
        // Counted before blank lines are dropped, so it stays the line's place in the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            table.lines.push_back({cellsOf(line), lineNumber});
        }
    }
    return {};
}

std::size_t columnOf(const TabLine& header, const char* name) {
    for (std::size_t column = 0; column < header.cells.size(); ++column) {
        if (header.cells[column] == name) {
            return column;
        }
    }
    return header.cells.size();
}

}  // namespace luminex
