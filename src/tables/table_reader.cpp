#include <cstring>
#include <memory>
#include <utility>

#include "run/assay_data_parser.h"
#include "tables/file_bytes.h"
#include "tables/line_helpers.h"
#include "tables/text_encoding.h"

namespace luminex {

namespace {

enum class BlockParse {
    Complete,       // the bytes ran out
    ThirdSeparator, // reading stopped at the first line after the third separator
    TooManyFields,
};

// Splits the file into lines and sorts them into preamble, first and second
// table by the blank-line separators. Preamble lines and lines after the
// third separator are never split, so their width does not matter.
BlockParse parseBlocks(std::string_view text, Table& first, Table& second) {
    int separators = 0;
    bool inBlankRun = false;
    Table* target = nullptr;

    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        const char* lineEnd = newline != nullptr ? static_cast<const char*>(newline) : end;
        std::string_view line(at, static_cast<std::size_t>(lineEnd - at));
        at = newline != nullptr ? lineEnd + 1 : end;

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
                return BlockParse::ThirdSeparator;
            }
            target = separators == 1 ? &first : &second;
        }
        const std::size_t fields = countFields(line, '\t');
        if (fields > kMaxFields) {
            return BlockParse::TooManyFields;
        }
        target->append(Row(line.data(), line.size(), fields));
    }
    return BlockParse::Complete;
}

void appendRows(Table& from, Table& to) {
    if (to.empty()) {
        to = std::move(from);
        return;
    }
    to.shareBytesOf(from);
    to.reserve(to.rows() + from.rows());
    for (const Row& row : from) {
        to.append(row);
    }
}

int refuse(std::ostream& out, const char* what, const std::string& fileName, const char* tail) {
    out << "*******ERROR: " << what << " \"" << fileName << "\"" << tail << '\n';
    return 1;
}

}  // namespace

int AssayDataParser::readTables(const std::string& fileName, int /*linesBeforeHeader*/, Table& first, Table& second,
                                std::ostream& out) const {
    auto bytes = std::make_shared<ByteBuffer>();
    const FileReadStatus status = readFileBytes(fileName, *bytes);
    if (status == FileReadStatus::CannotOpen) {
        return refuse(out, "can not open file", fileName, ", please check.......");
    }
    out << "Start reading the file:\"" << fileName << "\"........" << std::endl;
    if (status == FileReadStatus::ReadFailed || normalizeEncoding(*bytes) != DecodeStatus::Ok) {
        return refuse(out, "can not read file", fileName, ", please check.......");
    }

    Table firstRead;
    Table secondRead;
    firstRead.shareBytes(bytes);
    secondRead.shareBytes(bytes);
    const BlockParse parse = parseBlocks(bytes->view(), firstRead, secondRead);
    if (parse == BlockParse::TooManyFields) {
        return refuse(out, "a line of file", fileName, " has more than 5000 fields, please check.......");
    }
    if (parse == BlockParse::ThirdSeparator) {
        out << "Finish reading the file..........." << '\n';
    }
    appendRows(firstRead, first);
    appendRows(secondRead, second);
    return 0;
}

}  // namespace luminex
