#include "tables/table_reader.h"

#include <memory>

#include "io/input_file.h"
#include "tables/line_fields.h"
#include "tables/row.h"
#include "tables/table_parser.h"

namespace luminex {

namespace {

int refuse(const Reporter& report, const char* what, const std::string& fileName, const char* tail) {
    report.out() << "*******ERROR: " << what << " \"" << fileName << "\"" << tail << '\n';
    return 1;
}

// The explanation of a file that was opened but cannot be taken as text.
void explainUnreadable(const Reporter& report, const std::string& fileName, const InputRead& read) {
    switch (read.outcome) {
        case InputRead::Outcome::ReadFailed:
            report.explain(fileName, "cannot read it to its end: " + read.reason);
            break;
        case InputRead::Outcome::InvalidUtf16:
            report.explain(fileName, read.line,
                           "the file begins as UTF-16 but is not valid UTF-16 here (" + read.reason +
                               "); save it again as UTF-8 or as UTF-16");
            break;
        case InputRead::Outcome::NotText:
            report.explain(fileName, read.line,
                           "a NUL byte: this is not a text file (a file saved as UTF-16 without a byte order mark "
                           "looks like this; save it as UTF-8, or as UTF-16 with a byte order mark)");
            break;
        case InputRead::Outcome::Complete:
        case InputRead::Outcome::CannotOpen:
            break;
    }
}

// The rows after the third separator that hold standards or targets: the
// wells a stray blank line inside a table cuts off.
struct UnreadRows {
    std::size_t count = 0;
    std::size_t firstLine = 0;  // 1-based
    std::string_view firstId;
};

// REQUIRES: `text` is the whole parsed text, which ends in a line feed, and
// its last `unreadLines` lines, from line `firstUnreadLine` on, were not
// read (so not changed by the parser).
UnreadRows findUnreadRows(std::string_view text, std::size_t firstUnreadLine, std::size_t unreadLines) {
    // Each unread line ends in a line feed, the last one included: the
    // first of them begins after the line feed before those.
    std::size_t begin = text.size();
    for (std::size_t lineFeeds = 0; begin != 0; --begin) {
        if (text[begin - 1] == '\n' && lineFeeds++ == unreadLines) {
            break;
        }
    }
    UnreadRows rows;
    std::size_t lineNumber = firstUnreadLine;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        std::string_view id = text.substr(begin, text.find_first_of("\t\n", begin) - begin);
        trimRight(id);
        if (isStandardId(id) || isTargetId(id)) {
            if (rows.count++ == 0) {
                rows.firstLine = lineNumber;
                rows.firstId = id;
            }
        }
        begin = end + 1;
        ++lineNumber;
    }
    return rows;
}

}  // namespace

int readTables(const std::string& fileName, Table& first, Table& second, const FileSystem& files,
               const Reporter& report) {
    std::shared_ptr<const ByteBuffer> text;
    return readTables(fileName, first, second, files, report, text);
}

int readTables(const std::string& fileName, Table& first, Table& second, const FileSystem& files,
               const Reporter& report, std::shared_ptr<const ByteBuffer>& text) {
    text.reset();
    auto bytes = std::make_shared<ByteBuffer>();
    const InputRead read = readInputFile(files, fileName, *bytes);
    if (read.outcome == InputRead::Outcome::CannotOpen) {
        refuse(report, "can not open file", fileName, ", please check.......");
        report.explain(fileName, "cannot open it: " + read.reason);
        return kTablesRefused;
    }
    report.out() << "Start reading the file:\"" << fileName << "\"........" << std::endl;
    if (read.outcome != InputRead::Outcome::Complete) {
        refuse(report, "can not read file", fileName, ", please check.......");
        explainUnreadable(report, fileName, read);
        return kTablesRefused;
    }

    const BlockParse parse = parseTables(fileName, bytes, first, second);
    text = bytes;
    switch (parse.stop) {
        case BlockParse::Stop::TooManyFields:
            refuse(report, "a line of file", fileName, " has more than 5000 fields, please check.......");
            report.explain(fileName, parse.line,
                           "this line has " + std::to_string(parse.fields) + " fields; a line may have at most " +
                               std::to_string(kMaxFields));
            return kTablesRefused;
        case BlockParse::Stop::TooManyRows:
            refuse(report, "can not read file", fileName, ", please check.......");
            report.explain(fileName, parse.line,
                           "this table has more rows than the " + std::to_string(kNoRow - 1) + " a table may have");
            return kTablesRefused;
        case BlockParse::Stop::ThirdSeparator: {
            report.out() << "Finish reading the file..........." << '\n';
            std::string explanation =
                "reading stopped at the third blank-line separator: " + std::to_string(parse.unreadLines) +
                (parse.unreadLines == 1 ? " line" : " lines") + " from here to the end of the file were not read";
            const UnreadRows unread = findUnreadRows(bytes->view(), parse.line, parse.unreadLines);
            if (unread.count == 0) {
                // Nothing the output files would hold: what follows the
                // tables is the lab's own.
                report.explain(fileName, parse.line, "note: " + explanation);
                break;
            }
            // A table cut short by a stray blank line: its later wells are
            // lost, which a person must see.
            const std::string firstRow =
                "line " + std::to_string(unread.firstLine) + " (" + quoted(unread.firstId) + ")";
            explanation += unread.count == 1
                               ? ", among them the row of a standard or a target at " + firstRow + ", which is missing"
                               : ", among them " + std::to_string(unread.count) +
                                     " rows of standards or targets, the first at " + firstRow + ", which are missing";
            explanation += " from the output files; is the blank line before this one a stray one?";
            report.explain(fileName, parse.line, explanation);
            return kTablesReadRowsLeft;
        }
        case BlockParse::Stop::EndOfFile:
            break;
    }
    return kTablesRead;
}

}  // namespace luminex
