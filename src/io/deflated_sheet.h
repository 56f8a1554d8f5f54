#ifndef LUMINEX_PREP_IO_DEFLATED_SHEET_H
#define LUMINEX_PREP_IO_DEFLATED_SHEET_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace luminex {

// One sheet of a workbook whose XML is written here, not by the workbook
// library, and deflated as its rows come, so that a large sheet is
// compressed beside the work that makes its rows rather than after it.
// Its XML and its deflate stream are byte for byte those the library makes
// of the same rows given to a WorkbookSheet (inline strings, numbers in the
// library's own shortest text, no styles) for a sheet that is not the
// workbook's first (the first is the one shown selected); the deflate stream
// goes to a temporary file of the system's, so memory does not grow with
// the sheet. WorkbookSheet::useDeflated() puts it into the workbook.
//
// The XML names the range its cells fill before its rows: expectRows() says
// how many rows will come, so that its opening can be deflated before them.
// A count that proves wrong costs time, not bytes: finish() then deflates
// the sheet again with the right opening.
//
// What may run at once: one thread uses an object; objects are independent.
class DeflatedSheet {
public:
    // `name`: the sheet's, for shortened(). `numberColumns`: the header
    // names of the columns whose cells are written as numbers (as
    // WorkbookSheet's).
    DeflatedSheet(std::string name, std::set<std::string> numberColumns);
    ~DeflatedSheet();
    DeflatedSheet(const DeflatedSheet&) = delete;
    DeflatedSheet& operator=(const DeflatedSheet&) = delete;

    // The rows the sheet will hold, its header among them. REQUIRES:
    // called before the second row, or not at all (the opening then waits
    // for finish()).
    void expectRows(std::size_t rows);
    // As WorkbookSheet's header(), row() and table(): the same cells, the
    // same rule for what is a number, the same rows past the last counted.
    void header(const std::vector<std::string>& cells);
    void row(const std::vector<std::string>& cells, bool asText = false);
    void table(std::string_view text, bool withHeader = true);
    // Ends the XML and its deflate stream. False, with `reason`, when the
    // temporary file could not be made, written or read, or zlib failed.
    // REQUIRES: called once, after every row.
    bool finish(std::string& reason);
    // After a finish() that succeeded: the deflate stream (a file read
    // from its start by whoever packages it, closed with the object), the
    // XML's length, its CRC-32, and whether zlib took it for text (which
    // the zip's directory says of the entry).
    std::FILE* file() const;
    std::uint64_t size() const;
    std::uint32_t crc() const;
    bool isText() const;
    // As WorkbookSheet's.
    std::string shortened() const;

private:
    struct Stream;
    std::string opening(bool predicted) const;
    void deflatePending(bool last);

    std::string name_;
    std::set<std::string> numberColumns_;
    std::vector<bool> numbers_;
    std::vector<std::string> columnNames_;  // "A", "B", ... as far as used
    std::size_t next_ = 0;
    std::size_t cut_ = 0;
    std::size_t expected_ = 0;  // 0: not said
    // The range the cells fill (0-based), once a cell is written.
    bool anyCell_ = false;
    std::size_t rowMin_ = 0;
    std::size_t rowMax_ = 0;
    std::size_t colMin_ = 0;
    std::size_t colMax_ = 0;
    std::string pending_;          // XML not yet deflated
    std::string openingDeflated_;  // the opening deflated first; empty: none yet
    std::unique_ptr<Stream> stream_;
};

}  // namespace luminex

#endif
