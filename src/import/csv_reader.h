#ifndef LUMINEX_PREP_IMPORT_CSV_READER_H
#define LUMINEX_PREP_IMPORT_CSV_READER_H

#include <cstddef>
#include <string_view>
#include <vector>

namespace luminex {

// One record (row) of a CSV file: its fields, with the empty fields at its
// end dropped, so that rows padded with empty fields or trailing separators
// are the same rows; and the line it starts on.
struct CsvRecord {
    std::vector<std::string_view> fields;
    std::size_t line = 0;

    bool empty() const { return fields.empty(); }
    // Field `index`, or an empty field past the record's end.
    std::string_view field(std::size_t index) const {
        return index < fields.size() ? fields[index] : std::string_view();
    }
};

// Reads the records of a CSV text one at a time, as spreadsheets write
// them: fields in double quotes may hold separators, line breaks and
// doubled quotes; lines end in CR LF or LF. A quoted field is unescaped in
// place, so the fields are views into `text`, which must outlive them.
class CsvReader {
public:
    // REQUIRES: `text` holds `size` bytes and stays valid while records
    // from it are in use. `firstLine` is the line `text` starts on (a
    // reader of part of a file).
    CsvReader(char* text, std::size_t size, char separator, std::size_t firstLine = 1);

    // Reads the next record into `record`. False at the end of the text, or
    // when a quote is never closed: then unclosedQuoteLine() is where it
    // opened, and nothing after it is read.
    bool next(CsvRecord& record);
    std::size_t unclosedQuoteLine() const { return unclosedQuoteLine_; }
    char separator() const { return separator_; }

    // The next record's first field as next() would give it, without
    // reading on and without changing the text; false at the end, or where
    // only next() can give it (a doubled quote to unescape, text after the
    // closing quote, a quote never closed).
    bool peekFirstField(std::string_view& first) const;
    // Passes over the next record as next() would read it, line breaks in
    // quotes counted and an unclosed quote found the same, but without
    // making its fields or unescaping them: the text stays as it is.
    // False as next() is false.
    bool skip();
    // The text read, and its size.
    const char* text() const { return begin_; }
    std::size_t textSize() const { return static_cast<std::size_t>(end_ - begin_); }
    // Where the next record starts, and its line.
    char* position() const { return at_; }
    std::size_t line() const { return line_; }

private:
    // Reads one quoted field starting at the quote, unescaped in place into
    // `field`; false if it never ends. With `kUnescape` false it only passes
    // over the field: the text stays as it is and `field` is not set.
    template <bool kUnescape>
    bool scanQuoted(std::string_view& field);
    // Moves past the separator or the line break after a field; true when
    // the record ended there.
    bool endOfField();

    char* const begin_;
    char* at_;
    char* const end_;
    const char separator_;
    std::size_t line_ = 1;
    std::size_t unclosedQuoteLine_ = 0;
};

// The separator of a file whose first line is `text`'s: a semicolon or a
// tab where that line, outside quotes, holds more of them than commas (as
// spreadsheets in many European locales, and "Unicode text", save CSV);
// otherwise a comma.
char detectSeparator(std::string_view text);

}  // namespace luminex

#endif
