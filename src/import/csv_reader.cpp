/*
 * Splits a text buffer into records of string views by moving one cursor, `at_`, forward while
 * `line_` counts the line breaks passed. next() and skip() share scanQuoted() and endOfField(), so
 * both leave the cursor and the line count in the same place and can be mixed record by record;
 * peekFirstField() moves nothing, so a caller can look at a record before choosing between them.
 * Once a quote is found never to close, all three return false from then on. detectSeparator()
 * stands apart: it looks at a text's first line to choose the separator a reader is constructed
 * with.
 */
#include "import/csv_reader.h"

namespace luminex {

CsvReader::CsvReader(char* text, std::size_t size, char separator, std::size_t firstLine)
    : begin_(text), at_(text), end_(text + size), separator_(separator), line_(firstLine) {}

// One loop both reads and passes over a quoted field, so that the two
// agree on where it ends and on the lines it spans; passing over writes
// nothing to the text and makes no field.
template <bool kUnescape>
bool CsvReader::scanQuoted(std::string_view& field) {
    const std::size_t openedOn = line_;
    char* read = at_ + 1;
    char* write = read;
    char* const begin = write;
    for (;;) {
        // Until a doubled quote the text is already the field's: nothing
        // is written over it.
        if (!kUnescape || write == read) {
            while (read != end_ && *read != '"' && *read != '\n') {
                ++read;
            }
            // Keeps `write` level with `read`, so the copying loop below starts only once a
            // doubled quote has put `write` a place behind.
            write = read;
        } else {
            while (read != end_ && *read != '"' && *read != '\n') {
                *write++ = *read++;
            }
        }
        if (read == end_) {
            unclosedQuoteLine_ = openedOn;
            at_ = end_;
            return false;
        }
        if (*read == '\n') {
            ++line_;
            if constexpr (kUnescape) {
                *write++ = *read;
            }
            ++read;
            continue;
        }
        // For "a""b" in the text the field is a"b: one quote of the pair is kept and the b moves
        // down one place. A quote that is the text's last byte has nothing after it, so it closes
        // the field.
        if (read + 1 != end_ && read[1] == '"') {
            if constexpr (kUnescape) {
                *write++ = '"';
            }
            read += 2;
            continue;
        }
        ++read;
        break;
    }
    // Text after the closing quote belongs to the field, as spreadsheets
    // read it.
    while (read != end_ && *read != separator_ && *read != '\n' &&
           !(*read == '\r' && read + 1 != end_ && read[1] == '\n')) {
        if constexpr (kUnescape) {
            *write++ = *read;
        }
        ++read;
    }
    if constexpr (kUnescape) {
        field = std::string_view(begin, static_cast<std::size_t>(write - begin));
    }
    at_ = read;
    return true;
}

bool CsvReader::endOfField() {
    if (at_ != end_ && *at_ == '\r' && at_ + 1 != end_ && at_[1] == '\n') {
        ++at_;
    }
    if (at_ == end_) {
        return true;
    }
    if (*at_ == '\n') {
        ++at_;
        ++line_;
        return true;
    }
    ++at_;  // the separator
    return false;
}

bool CsvReader::next(CsvRecord& record) {
    record.fields.clear();
    if (at_ == end_ || unclosedQuoteLine_ != 0) {
        return false;
    }
    record.line = line_;
    for (;;) {
        std::string_view field;
        if (*at_ == '"') {
            // On failure `record` still holds the fields read before the open quote, so its
            // contents count only when next() returns true.
            if (!scanQuoted<true>(field)) {
                return false;
            }
        } else {
            char* stop = at_;
            while (stop != end_ && *stop != separator_ && *stop != '\n') {
                ++stop;
            }
            char* fieldEnd = stop;
            if (stop != end_ && *stop == '\n' && fieldEnd != at_ && fieldEnd[-1] == '\r') {
                --fieldEnd;
            }
            field = std::string_view(at_, static_cast<std::size_t>(fieldEnd - at_));
            at_ = stop;
        }
        record.fields.push_back(field);
        if (endOfField()) {
            break;
        }
        // The text ended on a separator, as in "a,b,". The empty field after it is added here
        // because another pass would read `*at_` at the end.
        if (at_ == end_) {
            record.fields.emplace_back();
            break;
        }
    }
    // "a,,b,," keeps three fields: a, an empty one and b. A blank line becomes a record without
    // fields, and the result is still true, so callers must test empty().
    while (!record.fields.empty() && record.fields.back().empty()) {
        record.fields.pop_back();
    }
    return true;
}

bool CsvReader::skip() {
    if (at_ == end_ || unclosedQuoteLine_ != 0) {
        return false;
    }
    for (;;) {
        if (*at_ == '"') {
            std::string_view unmade;
            if (!scanQuoted<false>(unmade)) {
                return false;
            }
        } else {
            while (at_ != end_ && *at_ != separator_ && *at_ != '\n') {
                ++at_;
            }
        }
        if (endOfField() || at_ == end_) {
            return true;
        }
    }
}

bool CsvReader::peekFirstField(std::string_view& first) const {
    if (at_ == end_ || unclosedQuoteLine_ != 0) {
        return false;
    }
    if (*at_ != '"') {
        const char* stop = at_;
        while (stop != end_ && *stop != separator_ && *stop != '\n') {
            ++stop;
        }
        const char* fieldEnd = stop;
        if (stop != end_ && *stop == '\n' && fieldEnd != at_ && fieldEnd[-1] == '\r') {
            --fieldEnd;
        }
        first = std::string_view(at_, static_cast<std::size_t>(fieldEnd - at_));
        return true;
    }
    const char* close = at_ + 1;
    while (close != end_ && *close != '"') {
        ++close;
    }
    if (close == end_) {
        return false;
    }
    const char* after = close + 1;
    if (after != end_ && *after != separator_ && *after != '\n' &&
        !(*after == '\r' && after + 1 != end_ && after[1] == '\n')) {
        return false;  // a doubled quote, or text after the closing quote
    }
    first = std::string_view(at_ + 1, static_cast<std::size_t>(close - at_ - 1));
    return true;
}

char detectSeparator(std::string_view text) {
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\n') {
            break;
        } else {
            commas += c == ',' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
            tabs += c == '\t' ? 1 : 0;
        }
    }
    // A tie with commas goes to the comma, and a tie between semicolons and tabs to the semicolon:
    // two semicolons, two tabs and one comma give a semicolon.
    if (semicolons > commas && semicolons >= tabs) {
        return ';';
    }
    return tabs > commas ? '\t' : ',';
}

}  // namespace luminex
