/*
 * Sorts the records of an instrument export into header lines, named blocks and a trailer, and
 * stores the rows of the blocks a caller wants. readExport walks the text once, with `current`
 * pointing at the block that takes rows, or null while rows are passed over. Rows of a held block
 * are stored as text ranges, and tokenise() must turn them into cells before any is read. Cells
 * are views or offsets into the reader's text, so that text must outlive the blocks.
 */
#include "import/xponent_export.h"

#include <algorithm>
#include <string>

#include "import/plate.h"

namespace luminex {

// The pointer leads into `blocks`, so it holds only until another block is added.
const ExportBlock* ExportFile::block(std::string_view name) const {
    for (const ExportBlock& kept : blocks) {
        if (kept.name() == name) {
            return &kept;
        }
    }
    return nullptr;
}

// The first line with the key decides, even when a later line repeats it.
std::string_view ExportFile::headerValue(std::string_view key, std::size_t index) const {
    for (const CsvRecord& line : headerLines) {
        if (line.field(0) == key) {
            return line.field(index);
        }
    }
    return {};
}

// Cells go to one of two arrays, chosen for the whole block by whether it was given a text. With
// one, a field of 5 characters that starts 1000 bytes into the text is kept as {1000, 5}.
void ExportBlock::addCells(const CsvRecord& record) {
    if (text_ == nullptr) {
        cells_.insert(cells_.end(), record.fields.begin(), record.fields.end());
        return;
    }
    const std::size_t first = textCells_.size();
    textCells_.resize(first + record.fields.size());
    TextCell* out = textCells_.data() + first;
    for (const std::string_view field : record.fields) {
        // An empty field may lie anywhere, or nowhere (a view of nothing).
        *out++ = field.empty() ? TextCell{0, 0}
                               : TextCell{static_cast<std::uint32_t>(field.data() - text_),
                                          static_cast<std::uint32_t>(field.size())};
    }
}

// Rebuilds the cell array in row order, so that made and held rows lie one after the other. A
// header of 3 cells and two held rows of 3 end up starting at cells 0, 3 and 6, with room reserved
// for 3 * (3 + 1) = 12.
void ExportBlock::tokenise(char separator) {
    if (!held_) {
        return;
    }
    held_ = false;
    std::vector<std::string_view> views;
    std::vector<TextCell> textCells;
    // The old arrays are set aside, since each made row still refers to its place in them until it
    // is copied over.
    views.swap(cells_);
    textCells.swap(textCells_);
    // Rows of one block are as wide as its header, or nearly.
    const std::size_t estimate = rows_.size() * (rows_.empty() ? 0 : rows_[0].cellCount + 1);
    if (text_ != nullptr) {
        textCells_.reserve(estimate);
    } else {
        cells_.reserve(estimate);
    }
    CsvRecord record;
    for (Row& row : rows_) {
        // Taken before the row's cells are added, so it is the index of its first one;
        // row.firstCell keeps the old index until the copy is done.
        const std::size_t first = cellCount();
        if (row.heldBegin == nullptr) {
            const auto from = static_cast<std::ptrdiff_t>(row.firstCell);
            const auto to = static_cast<std::ptrdiff_t>(row.firstCell + row.cellCount);
            if (text_ != nullptr) {
                textCells_.insert(textCells_.end(), textCells.begin() + from, textCells.begin() + to);
            } else {
                cells_.insert(cells_.end(), views.begin() + from, views.begin() + to);
            }
        } else {
            // Starting the reader at the row's own line keeps line numbers those of the whole
            // file.
            CsvReader reader(row.heldBegin, static_cast<std::size_t>(row.heldEnd - row.heldBegin), separator, row.line);
            reader.next(record);
            row.cellCount = record.fields.size();
            addCells(record);
            row.heldBegin = row.heldEnd = nullptr;
        }
        row.firstCell = first;
    }
}

namespace {

bool isLocation(std::string_view text) {
    std::string_view plateNumber;
    std::string_view well;
    std::string_view plateAndWell;
    return parseLocation(text, plateNumber, well, plateAndWell);
}

// Joins a location that an unquoted CSV split at its comma ("1(1" and
// "A1)", side by side in the text) into one field; true when it did.
bool joinSplitLocation(CsvRecord& record, char separator) {
    if (record.fields.size() < 2 || isLocation(record.fields[0])) {
        return false;
    }
    // For 1(1,A1) the first field has 3 characters and the second starts 4 after it, so only the
    // separator lies between. The joined view spans 3 + 1 + 3 = 7 characters of the original text,
    // and nothing is copied.
    const std::string_view first = record.fields[0];
    const std::string_view second = record.fields[1];
    if (first.empty() || first.find('(') == std::string_view::npos ||
        second.data() != first.data() + first.size() + 1 || first.data()[first.size()] != separator) {
        return false;
    }
    const std::string_view joined(first.data(), first.size() + 1 + second.size());
    // The joined view takes in the separator itself, and a location is written with a comma there.
    if (separator != ',' || !isLocation(joined)) {
        return false;
    }
    record.fields[0] = joined;
    // The later fields move one place left, back under their headers.
    record.fields.erase(record.fields.begin() + 1);
    return true;
}

}  // namespace

// Each record is first judged by its place in the file (header, results or trailer), then by its
// first field. The checks run in an order that matters: a second export is looked for before the
// trailer is skipped, so one that follows the trailer is found too.
bool readExport(CsvReader& reader, const std::vector<std::string>& wanted, ExportFile& file,
                const std::vector<std::string>& held) {
    enum class Part { Header, Results, Trailer } part = Part::Header;
    ExportBlock* current = nullptr;  // the kept block being read, if any
    bool inBlock = false;
    std::size_t blankLine = 0;  // an empty row inside a block, not yet known to end it
    std::size_t joined = 0;
    std::size_t firstJoinedLine = 0;
    std::size_t skippedBlanks = 0;
    std::size_t firstSkippedBlank = 0;
    std::string firstSkippedBlock;
    bool holding = false;      // the rows of `current` are held as text
    // Counts the header row as well; it serves only to guess the size of the next block.
    std::size_t wellRows = 0;  // the most rows a kept block had
    CsvRecord record;
    for (;;) {
        // A row of wells whose cells no kept block takes now needs its
        // first field alone: what follows below does nothing else with it.
        std::string_view location;
        // A location is never "DataType:", "Results" or another marker, so such a row can skip the
        // checks below. A location split at its comma does not pass here; it is read in full and
        // stored as cells, even in a held block.
        if (part == Part::Results && (current == nullptr || holding) && reader.peekFirstField(location) &&
            isLocation(location)) {
            // Position and line are taken before skip(), which moves the reader past the record.
            char* const begin = reader.position();
            const std::size_t line = reader.line();
            if (!reader.skip()) {
                break;
            }
            // A row of wells after a blank one shows that the block goes on. The blank is counted
            // only for a kept block, and the first one is remembered for the note.
            if (blankLine != 0) {
                if (current != nullptr && skippedBlanks++ == 0) {
                    firstSkippedBlank = blankLine;
                    firstSkippedBlock = current->name();
                }
                blankLine = 0;
            }
            if (inBlock && current != nullptr) {
                current->appendHeldRow(begin, reader.position(), line);
            }
            continue;
        }
        if (!reader.next(record)) {
            break;
        }
        if (part == Part::Header) {
            // Only a row with this single field starts the results; a header line that merely
            // begins with the word stays a header line.
            if (record.field(0) == "Results" && record.fields.size() == 1) {
                part = Part::Results;
                file.resultsLine = record.line;
            } else if (!record.empty()) {
                file.headerLines.push_back(record);
            }
            continue;
        }
        const std::string_view first = record.field(0);
        // The "Results" row that began this export never gets here, as the header part consumed
        // it.
        if (file.secondExportLine == 0 &&
            ((first == "Program" && record.fields.size() > 1) || (first == "Results" && record.fields.size() == 1))) {
            file.secondExportLine = record.line;
        }
        if (part == Part::Trailer) {
            continue;
        }
        if (first == "-- CRC --") {
            part = Part::Trailer;
            continue;
        }
        if (first == "DataType:") {
            std::string name(record.field(1));
            file.blockNames.emplace_back(name, record.line);
            // When a name comes twice, the first block keeps its rows and the second is passed
            // over, though both are listed in blockNames.
            const bool keep =
                std::find(wanted.begin(), wanted.end(), name) != wanted.end() && file.block(name) == nullptr;
            if (current != nullptr) {
                wellRows = std::max(wellRows, current->rows());
            }
            current = nullptr;
            inBlock = true;
            blankLine = 0;
            holding = false;
            if (keep) {
                holding = std::find(held.begin(), held.end(), name) != held.end();
                // Offsets have 32 bits, so a block of a larger text keeps whole views instead.
                if (static_cast<std::uint64_t>(reader.textSize()) <= UINT32_MAX) {
                    file.blocks.emplace_back(std::move(name), record.line, reader.text());
                } else {
                    file.blocks.emplace_back(std::move(name), record.line);
                }
                // Adding a block may move the earlier ones, so `current` is set anew after each
                // addition.
                current = &file.blocks.back();
            }
            continue;
        }
        if (record.empty()) {
            // Ends the block unless rows of wells follow it.
            if (inBlock && blankLine == 0) {
                // Of several blank rows in a run, the first gives the line.
                blankLine = record.line;
            }
            continue;
        }
        if (joinSplitLocation(record, reader.separator()) && inBlock) {
            firstJoinedLine = joined++ == 0 ? record.line : firstJoinedLine;
        }
        if (blankLine != 0) {
            if (!isLocation(first)) {
                // Not a row of wells: the blank row ended the block.
                current = nullptr;
                // From here rows are passed over until the next "DataType:" row.
                inBlock = false;
                blankLine = 0;
                continue;
            }
            if (current != nullptr && skippedBlanks++ == 0) {
                firstSkippedBlank = blankLine;
                firstSkippedBlock = current->name();
            }
            blankLine = 0;
        }
        if (inBlock && current != nullptr) {
            current->appendRow(record);
            // Under its header a block has as many rows of wells as the
            // blocks before it, mostly: room for that many at once, never
            // more cells than the bytes left to read.
            if (current->rows() == 1 && !holding) {
                // After a block of 97 rows, header included, a header of 10 fields asks for 98 *
                // 11 = 1078 cells. A held block is left out, because tokenise() reserves its own
                // room.
                const std::size_t left =
                    reader.textSize() - static_cast<std::size_t>(reader.position() - reader.text());
                current->reserveCells(std::min(left, (wellRows + 1) * (record.fields.size() + 1)));
            }
        }
    }
    if (joined > 0) {
        file.notes.push_back({firstJoinedLine, "note: " + std::to_string(joined) +
                                                   (joined == 1 ? " row gives its" : " rows give their") +
                                                   " well location unquoted, split at its comma over two fields "
                                                   "(as here): each is read as one location, N(P,Well)"});
    }
    if (skippedBlanks > 0) {
        file.notes.push_back(
            {firstSkippedBlank,
             "note: a blank row inside the \"" + firstSkippedBlock +
                 "\" block, with rows of wells after it, is skipped" +
                 (skippedBlanks == 1 ? std::string()
                                     : " (and " + std::to_string(skippedBlanks - 1) + " more in the kept blocks)")});
    }
    // Both ways out of the loop end here, at the end of the text or at a quote left open; in the
    // second case `file` keeps what was read before it.
    return reader.unclosedQuoteLine() == 0;
}

}  // namespace luminex
