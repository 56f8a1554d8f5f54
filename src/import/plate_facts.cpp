/*
 * Gathers what an export's header says about a run and writes it as a two-column table.
 * plateFactsOf looks up each fact under the names different formats use and falls back on the
 * file's name for the plate. Dates pass through isoDateTime, which gives an empty string rather
 * than guess, helped by dateOrderOf, which searches the whole header for a date that shows whether
 * day or month comes first. The small parsers share a position that they move forward as they
 * read, so the order of their calls is the order of the text.
 */
#include "import/plate_facts.h"

#include <array>
#include <cctype>
#include <string>

namespace luminex {

const char* const kPlateTableName = "plate.txt";

namespace {

// The date's fields are checked before they are written, so each is a
// non-negative number of at most four digits.
void appendZeroPadded(std::string& out, int value, std::size_t width) {
    // Pads but never cuts: 7 at width 2 becomes "07", and a longer number is written whole.
    const std::string digits = std::to_string(value);
    if (digits.size() < width) {
        out.append(width - digits.size(), '0');
    }
    out += digits;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The value of a header line: xPONENT's and the XML's key in its own cell
// ("Batch","plate 3"), or Bio-Plex's one cell "Plate ID: 01-11A12".
std::string_view headerOf(const ExportFile& file, std::string_view key) {
    // A blank value counts as missing, so the search goes on to the one-cell form.
    if (const std::string_view value = trimmed(file.headerValue(key)); !value.empty()) {
        return value;
    }
    for (const CsvRecord& line : file.headerLines) {
        const std::string_view first = line.field(0);
        // The size test keeps the index of the colon in range. For the key "Plate ID", 8 bytes
        // long, the colon must be at index 8, and the text from index 9 is trimmed to "01-11A12".
        // A longer key that merely starts the same way does not match.
        if (first.size() > key.size() && first.compare(0, key.size(), key) == 0 && first[key.size()] == ':') {
            return trimmed(first.substr(key.size() + 1));
        }
    }
    return {};
}

// The order of the keys is their rank: a later one is tried only when those before it are missing
// or blank.
std::string_view firstOf(const ExportFile& file, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        if (const std::string_view value = headerOf(file, key); !value.empty()) {
            return value;
        }
    }
    return {};
}

// Reads the digits at `at` into `value`, at most `most` of them; the count read.
std::size_t digitsAt(std::string_view text, std::size_t& at, int& value, std::size_t most) {
    std::size_t count = 0;
    value = 0;
    // Stops at the limit even if more digits follow, leaving them for the next read. A caller that
    // must notice too long a number asks for one digit more than it accepts. The limit also keeps
    // the value from overflowing; the callers here ask for five at most.
    while (at < text.size() && count < most && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        value = value * 10 + (text[at++] - '0');
        ++count;
    }
    return count;
}

// Moves on only when the character matches, so a caller can try another separator at the same
// place after a failure.
bool skip(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// Compares three letters without regard to case, so "Jun", "JUN" and "June" all give 6. Zero means
// no month.
int monthNamed(std::string_view name) {
    static const std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    if (name.size() < 3) {
        return 0;
    }
    for (std::size_t month = 0; month < kMonths.size(); ++month) {
        bool same = true;
        for (std::size_t at = 0; at < 3; ++at) {
            same = same && std::tolower(static_cast<unsigned char>(name[at])) == kMonths[month][at];
        }
        if (same) {
            return static_cast<int>(month) + 1;
        }
    }
    return 0;
}

// The time at `at` ("12:09:09 PM", "13:27", "01:47 PM"), to the text's end.
bool readTime(std::string_view text, std::size_t at, int& hour, int& minute, int& second) {
    // The position is a copy, so the caller's does not move. Date and time may be parted by any
    // run of these characters, or by nothing.
    while (at < text.size() && (text[at] == ' ' || text[at] == ',' || text[at] == 'T')) {
        ++at;
    }
    second = 0;
    const std::size_t hourDigits = digitsAt(text, at, hour, 2);
    if (hourDigits == 0 || !skip(text, at, ':') || digitsAt(text, at, minute, 2) != 2) {
        return false;
    }
    // Seconds may be left out and then stay 0, but a second colon must be followed by two digits.
    if (skip(text, at, ':') && digitsAt(text, at, second, 2) != 2) {
        return false;
    }
    const std::string_view rest = trimmed(text.substr(at));
    if (rest == "AM" || rest == "PM" || rest == "am" || rest == "pm") {
        if (hour < 1 || hour > 12) {
            return false;
        }
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives
        // 12 and 1 PM gives 13.
        hour = hour % 12 + (rest[0] == 'P' || rest[0] == 'p' ? 12 : 0);
    } else if (!rest.empty()) {
        // Anything else after the time, such as a zone, makes it unreadable instead of being
        // dropped.
        return false;
    }
    return hour <= 23 && minute <= 59 && second <= 59;
}

bool validDay(int year, int month, int day) {
    static const std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February is listed with 29 days here and narrowed by the leap year test below: 29 February
    // passes for 2000 and fails for 1900. The month is checked first because it indexes the table.
    if (month < 1 || month > 12 || day < 1 || day > kDays[static_cast<std::size_t>(month - 1)]) {
        return false;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

}  // namespace

// Returns an empty string for text it cannot read in one way only, and also for a date without a
// time. "4/16/2020 1:47 PM" becomes "2020-04-16T13:47:00". The branches are told apart by the
// count of leading digits and the separator after them; a failed skip leaves the position for the
// next branch.
std::string isoDateTime(std::string_view text, DateOrder order) {
    text = trimmed(text);
    std::size_t at = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int first = 0;
    const std::size_t firstDigits = digitsAt(text, at, first, 4);
    if (firstDigits == 4 && skip(text, at, '-')) {
        // 2023-03-31
        year = first;
        if (digitsAt(text, at, month, 2) != 2 || !skip(text, at, '-') || digitsAt(text, at, day, 2) != 2) {
            return {};
        }
    } else if (firstDigits >= 1 && firstDigits <= 2 && skip(text, at, '-')) {
        // 21-Jun-2011
        day = first;
        const std::size_t start = at;
        while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) != 0) {
            ++at;
        }
        month = monthNamed(text.substr(start, at - start));
        if (month == 0 || !skip(text, at, '-') || digitsAt(text, at, year, 4) != 4) {
            return {};
        }
    } else if (firstDigits >= 1 && firstDigits <= 2 && skip(text, at, '/')) {
        // 4/16/2020 (month first) or 28/02/2014 (day first): one way only.
        int second = 0;
        const std::size_t secondDigits = digitsAt(text, at, second, 2);
        if (secondDigits == 0 || !skip(text, at, '/') || digitsAt(text, at, year, 4) != 4) {
            return {};
        }
        // Equal numbers read the same both ways, and a second number above 12 can only be the day.
        // Should both be above 12, as in 13/14/2020, the month becomes 13 and validDay refuses it.
        if (first == second || second > 12) {
            month = first;
            day = second;
        } else if (first > 12 || order == DateOrder::DayFirst) {
            day = first;
            month = second;
        } else if (order == DateOrder::MonthFirst) {
            month = first;
            day = second;
        } else {
            // 3/4/2020 with an unknown order could be 4 March or 3 April, so no date is given.
            return {};
        }
    } else {
        return {};
    }
    int hour = 0;
    int minute = 0;
    int seconds = 0;
    if (!validDay(year, month, day) || !readTime(text, at, hour, minute, seconds)) {
        return {};
    }
    std::string iso;
    appendZeroPadded(iso, year, 4);
    iso += '-';
    appendZeroPadded(iso, month, 2);
    iso += '-';
    appendZeroPadded(iso, day, 2);
    iso += 'T';
    appendZeroPadded(iso, hour, 2);
    iso += ':';
    appendZeroPadded(iso, minute, 2);
    iso += ':';
    appendZeroPadded(iso, seconds, 2);
    return iso;
}

DateOrder dateOrderOf(const ExportFile& file) {
    bool monthFirst = false;
    bool dayFirst = false;
    for (const CsvRecord& line : file.headerLines) {
        for (const std::string_view field : line.fields) {
            // Each "N/N/NNNN" in the field, its first number not part of a
            // longer one.
            for (std::size_t at = 0; at < field.size(); ++at) {
                // Starting inside a number would read "12/5/2020" a second time as "2/5/2020".
                if (at > 0 && std::isdigit(static_cast<unsigned char>(field[at - 1])) != 0) {
                    continue;
                }
                std::size_t end = at;
                int first = 0;
                int second = 0;
                int year = 0;
                // Three digits are asked for where two are allowed, so that a longer number is
                // seen and refused. In "4/16/2020" this stops the start at "16" from taking "202"
                // as a second number. The year's limit of five works the same way.
                const std::size_t firstDigits = digitsAt(field, end, first, 3);
                if (firstDigits == 0 || firstDigits > 2 || !skip(field, end, '/')) {
                    continue;
                }
                const std::size_t secondDigits = digitsAt(field, end, second, 3);
                if (secondDigits == 0 || secondDigits > 2 || !skip(field, end, '/') ||
                    digitsAt(field, end, year, 5) != 4) {
                    continue;
                }
                // Only a date with one number above 12 is evidence: 2/28/2014 shows month first,
                // 28/02/2014 day first, and 3/4/2020 neither.
                if (first >= 1 && first <= 12 && second > 12 && second <= 31) {
                    monthFirst = true;
                } else if (second >= 1 && second <= 12 && first > 12 && first <= 31) {
                    dayFirst = true;
                }
            }
        }
    }
    // The flags are equal when no date decided or when two dates contradict each other; both leave
    // the order unknown.
    return monthFirst == dayFirst ? DateOrder::Unknown : monthFirst ? DateOrder::MonthFirst : DateOrder::DayFirst;
}

PlateFacts plateFactsOf(const ExportFile& file, std::string_view exportPath, std::string_view statistic,
                        std::size_t wells, std::size_t analytes) {
    PlateFacts facts;
    // Looks for both separators, so a path in either style is cut down to its file name.
    const std::size_t slash = exportPath.find_last_of("/\\");
    facts.exportName = std::string(slash == std::string_view::npos ? exportPath : exportPath.substr(slash + 1));
    facts.plate = std::string(firstOf(file, {"Batch", "PLATE NAME", "Plate ID"}));
    if (facts.plate.empty()) {
        const std::size_t dot = facts.exportName.rfind('.');
        // Only the last extension goes: "run.1.csv" gives "run.1". A name whose only dot comes
        // first, such as ".csv", is kept whole so that the plate is not left blank.
        facts.plate = dot == std::string::npos || dot == 0 ? facts.exportName : facts.exportName.substr(0, dot);
    }
    facts.format = file.format;
    // The readers of other formats than xPONENT's name these themselves.
    facts.instrument = file.instrument.empty() ? std::string(file.headerValue("Program", 3)) : file.instrument;
    facts.serial = file.serial.empty() ? std::string(file.headerValue("SN")) : file.serial;
    facts.software = file.software.empty() ? std::string(file.headerValue("Program", 1)) : file.software;
    // The build is added to whichever software name was found, with a space only if there is one.
    if (!file.headerValue("Build").empty()) {
        facts.software += (facts.software.empty() ? "" : " ") + std::string(file.headerValue("Build"));
    }
    // The order is taken from the whole header, so another date there can settle an ambiguous
    // start time. The first key with a value decides: if that value cannot be read, the run stays
    // empty and later keys are not tried.
    facts.run = isoDateTime(firstOf(file, {"BatchStartTime", "PLATE START", "Acquisition Date"}), dateOrderOf(file));
    facts.operatorName = std::string(headerOf(file, "Operator"));
    facts.statistic = std::string(statistic);
    facts.wells = wells;
    facts.analytes = analytes;
    return facts;
}

void writePlateTable(ByteBuffer& file, const PlateFacts& facts) {
    // The rows below hold pointers, so these two strings need names that live until the loop has
    // ended.
    const std::string wells = std::to_string(facts.wells);
    const std::string analytes = std::to_string(facts.analytes);
    const std::pair<const char*, const std::string*> rows[] = {
        {"Plate", &facts.plate},
        {"Export", &facts.exportName},
        {"Format", &facts.format},
        {"Instrument", &facts.instrument},
        {"Serial", &facts.serial},
        {"Software", &facts.software},
        {"Run", &facts.run},
        {"Operator", &facts.operatorName},
        {"Statistic", &facts.statistic},
        {"Wells", &wells},
        {"Analytes", &analytes},
    };
    file.append("Field\tValue\r\n");
    for (const auto& [field, value] : rows) {
        file.append(field);
        file.append('\t');
        // A quoted cell of the export may hold a tab or a line break,
        // which would end the value's field or line.
        for (const char c : *value) {
            // Each such character becomes one space, so a CR LF pair turns into two. An empty
            // value still gets its row, with nothing after the tab.
            file.append(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
        }
        file.append("\r\n");
    }
}

}  // namespace luminex
