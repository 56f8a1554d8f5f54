/*
 * Sorts an instrument export's records in one pass into header lines, a list of block names and
 * the rows of the wanted blocks. The reading function moves a state forward from header to results
 * to trailer, never back. The two lookups search what it kept in file order, so the first match
 * wins, and the reader relies on the block lookup to spot a repeated name.
 */
#include "import/xponent_export.h"

#include <algorithm>

namespace luminex {

const ExportBlock* ExportFile::block(std::string_view name) const {
    for (const ExportBlock& kept : blocks) {
        if (kept.name() == name) {
            return &kept;
        }
    }
    return nullptr;
}

std::string_view ExportFile::headerValue(std::string_view key, std::size_t index) const {
    for (const CsvRecord& line : headerLines) {
        if (line.field(0) == key) {
            return line.field(index);
        }
    }
    return {};
}

bool readExport(CsvReader& reader, const std::vector<std::string>& wanted, ExportFile& file) {
    enum class Part { Header, Results, Trailer } part = Part::Header;
    ExportBlock* current = nullptr;  // the kept block being read, if any
    bool inBlock = false;
    CsvRecord record;
    while (reader.next(record)) {
        if (part == Part::Trailer) {
            // Trailer records are dropped but still read, so that a quote left open there is found
            // too.
            continue;
        }
        if (part == Part::Header) {
            // "Results" must stand alone in its row; with further fields the row stays a header
            // line.
            if (record.field(0) == "Results" && record.fields.size() == 1) {
                part = Part::Results;
                file.resultsLine = record.line;
            } else if (!record.empty()) {
                file.headerLines.push_back(record);
            }
            continue;
        }
        const std::string_view first = record.field(0);
        if (first == "-- CRC --") {
            part = Part::Trailer;
            continue;
        }
        if (first == "DataType:") {
            std::string name(record.field(1));
            // Listed before the choice below, so unwanted and repeated blocks appear here as well.
            file.blockNames.emplace_back(name, record.line);
            const bool keep =
                std::find(wanted.begin(), wanted.end(), name) != wanted.end() && file.block(name) == nullptr;
            // Without this reset, the rows of a block that is not kept would be added to the one
            // before it.
            current = nullptr;
            inBlock = true;
            if (keep) {
                file.blocks.emplace_back(std::move(name), record.line);
                // Growing the vector may move its blocks, so the pointer is taken afresh after
                // each insertion.
                current = &file.blocks.back();
            }
            continue;
        }
        if (record.empty()) {
            current = nullptr;
            inBlock = false;
            continue;
        }
        if (inBlock && current != nullptr) {
            current->appendRow(record);
        }
    }
    return reader.unclosedQuoteLine() == 0;
}

}  // namespace luminex
