#include "tables/table_parser.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tables/line_fields.h"

namespace luminex {

// Fills one table while the parser walks its lines.
class TableBuilder {
public:
    TableBuilder(const std::string& fileName, const std::shared_ptr<const ByteBuffer>& bytes, std::size_t lineCapacity)
        : contents_(std::make_shared<Table::Contents>()) {
        contents_->fileName = fileName;
        contents_->bytes = bytes;
        // Reserving for every line of the file costs address space only: the
        // unused part of the block is never touched, so never resident.
        contents_->lines.reserve(lineCapacity);
    }

    std::size_t rows() const { return contents_->lines.size(); }

    // REQUIRES: `line` is followed by a line feed right after its last
    // field, and rows() < kNoRow.
    void append(const char* line, std::size_t fields, std::size_t lineNumber) {
        Table::Contents& contents = *contents_;
        if (contents.lines.empty()) {
            contents.firstLine = lineNumber;
            contents.headerWidth = static_cast<std::uint32_t>(fields);
        } else if (fields > contents.headerWidth) {
            contents.wideRows.push_back(
                {static_cast<RowIndex>(contents.lines.size()), static_cast<std::uint32_t>(fields)});
        }
        contents.lines.push_back(line);
    }

    void finishInto(Table& table) {
        if (!contents_->lines.empty()) {
            table.contents_ = std::move(contents_);
        }
    }

private:
    std::shared_ptr<Table::Contents> contents_;
};

namespace {

// Makes the text end in a line feed with padding after it, so that every
// line, the last one included, ends the same way for the field search.
void padText(ByteBuffer& bytes) {
    const bool needsLineFeed = bytes.size() != 0 && bytes.data()[bytes.size() - 1] != '\n';
    bytes.reserve(bytes.size() + 1 + kLinePadding);
    if (needsLineFeed) {
        bytes.append('\n');
    }
    std::memset(bytes.data() + bytes.size(), '\n', kLinePadding);
}

}  // namespace

BlockParse parseTables(const std::string& fileName, std::shared_ptr<ByteBuffer> bytes, Table& first, Table& second) {
    assert(first.rows() == 0 && second.rows() == 0);
    padText(*bytes);
    char* const text = bytes->data();
    char* const end = text + bytes->size();
    const std::size_t lineCount = countByte(std::string_view(text, static_cast<std::size_t>(end - text)), '\n');
    TableBuilder firstTable(fileName, bytes, lineCount);
    TableBuilder secondTable(fileName, bytes, lineCount);

    BlockParse parse;
    int separators = 0;
    bool inBlankRun = false;
    TableBuilder* target = nullptr;
    std::size_t lineNumber = 0;
    for (char* at = text; at != end;) {
        char* const lineEnd = static_cast<char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        ++lineNumber;
        std::string_view line(at, static_cast<std::size_t>(lineEnd - at));
        char* const lineStart = at;
        at = lineEnd + 1;

        trimRight(line);
        if (line.empty()) {
            if (!inBlankRun) {
                inBlankRun = true;
                ++separators;
            }
            continue;
        }
        if (separators == 0) {
            continue;
        }
        if (inBlankRun) {
            inBlankRun = false;
            if (separators > 2) {
                parse.stop = BlockParse::Stop::ThirdSeparator;
                parse.line = lineNumber;
                parse.unreadLines = 1 + countByte(std::string_view(at, static_cast<std::size_t>(end - at)), '\n');
                break;
            }
            target = separators == 1 ? &firstTable : &secondTable;
        }
        const std::size_t fields = countFields(line);
        if (fields > kMaxFields || target->rows() == kNoRow) {
            parse.stop = fields > kMaxFields ? BlockParse::Stop::TooManyFields : BlockParse::Stop::TooManyRows;
            parse.line = lineNumber;
            parse.fields = fields;
            return parse;
        }
        lineStart[line.size()] = '\n';
        target->append(lineStart, fields, lineNumber);
    }
    firstTable.finishInto(first);
    secondTable.finishInto(second);
    return parse;
}

}  // namespace luminex
