/*
 * Splits a CSV text into records by moving one cursor through a buffer it may modify. next() cuts
 * plain fields directly as views and hands quoted ones to readQuoted, which closes up doubled
 * quotes in the same buffer. Both advance the cursor and the line count, so records must be read
 * in order, and an unclosed quote ends reading for good.
 */
#include "import/csv_reader.h"

namespace luminex {

CsvReader::CsvReader(char* text, std::size_t size, char separator)
    : at_(text), end_(text + size), separator_(separator) {}

bool CsvReader::readQuoted(std::string_view& field) {
    const std::size_t openedOn = line_;
    char* read = at_ + 1;
    char* write = read;
    // Unescaping only shortens the text, so `write` never overtakes `read`: "a""b" becomes a"b in
    // place.
    char* const begin = write;
    for (;;) {
        if (read == end_) {
            unclosedQuoteLine_ = openedOn;
            at_ = end_;
            return false;
        }
        if (*read == '"') {
            if (read + 1 != end_ && read[1] == '"') {
                *write++ = '"';
                read += 2;
                continue;
            }
            ++read;
            break;
        }
        if (*read == '\n') {
            ++line_;
        }
        *write++ = *read++;
    }
    // Text after the closing quote belongs to the field, as spreadsheets
    // read it.
    while (read != end_ && *read != separator_ && *read != '\n' &&
           !(*read == '\r' && read + 1 != end_ && read[1] == '\n')) {
        *write++ = *read++;
    }
    field = std::string_view(begin, static_cast<std::size_t>(write - begin));
    at_ = read;
    return true;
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
            if (!readQuoted(field)) {
                return false;
            }
        } else {
            char* stop = at_;
            while (stop != end_ && *stop != separator_ && *stop != '\n') {
                ++stop;
            }
            char* fieldEnd = stop;
            // A CR is dropped only before an LF; the test against `at_` keeps the look back inside
            // the field.
            if (stop != end_ && *stop == '\n' && fieldEnd != at_ && fieldEnd[-1] == '\r') {
                --fieldEnd;
            }
            field = std::string_view(at_, static_cast<std::size_t>(fieldEnd - at_));
            at_ = stop;
        }
        record.fields.push_back(field);
        // Steps over the CR that readQuoted leaves before an LF.
        if (at_ != end_ && *at_ == '\r' && at_ + 1 != end_ && at_[1] == '\n') {
            ++at_;
        }
        if (at_ == end_) {
            break;
        }
        if (*at_ == '\n') {
            ++at_;
            ++line_;
            break;
        }
        ++at_;  // the separator
        // Stops here because the loop's start would read past the end.
        if (at_ == end_) {
            record.fields.emplace_back();
            break;
        }
    }
    while (!record.fields.empty() && record.fields.back().empty()) {
        record.fields.pop_back();
    }
    return true;
}

char detectSeparator(std::string_view text) {
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            // A doubled quote flips this twice and so changes nothing.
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
    // Commas win ties with either, and semicolons win ties with tabs: "a;b;c,d" has two semicolons
    // to one comma and gives a semicolon.
    if (semicolons > commas && semicolons >= tabs) {
        return ';';
    }
    return tabs > commas ? '\t' : ',';
}

}  // namespace luminex
