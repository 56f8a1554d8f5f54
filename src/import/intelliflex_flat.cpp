/*
 * Turns INTELLIFLEX's flat CSV, with one row per well and one column per region, reporter channel
 * and statistic, into the named blocks an ExportFile holds. The reader first gathers the well rows
 * and sets the signature footer aside, then finds the columns and checks wells, reporter and
 * statistic. Only after these checks does it name the analytes and add a block for the chosen
 * statistic, then one for the counts and one for the dilutions where the export has them. Cells
 * travel as string views, so text built here is handed to the ExportFile to keep before a block
 * refers to it. Each block lists the wells in the same order with the same locations, which lets
 * their rows be matched.
 */
#include "import/intelliflex_flat.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "import/csv_reader.h"
#include "import/digits.h"
#include "import/plate_layout.h"
#include "import/statistic_choice.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

// One `R<region>: RP<n> <STAT>` column.
struct StatColumn {
    // The digits alone, without the R, as the fallback name "Region 12" needs them.
    std::string region;
    std::string reporter;  // "RP1"
    std::string statistic;
    // Position in the header, and so in each well row.
    std::size_t column;
};

// "R12: RP1 NET MEDIAN" gives region "12", reporter "RP1" and statistic "NET MEDIAN". `parsed` is
// set only when the result is true. Eight characters is the length of "R1: RP1 ", the shortest
// fixed part.
bool parseStatColumn(std::string_view name, std::size_t column, StatColumn& parsed) {
    if (name.size() < 8 || name[0] != 'R') {
        return false;
    }
    const std::size_t colon = name.find(": ");
    if (colon == std::string_view::npos || !isAllDigits(name.substr(1, colon - 1))) {
        return false;
    }
    const std::string_view rest = name.substr(colon + 2);
    // The first space ends the reporter, so a statistic may itself contain spaces. Once "RP" is
    // known to lead, the space is at 2 or later and `space - 2` cannot wrap round.
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos || rest.substr(0, 2) != "RP" || !isAllDigits(rest.substr(2, space - 2))) {
        return false;
    }
    parsed = {std::string(name.substr(1, colon - 1)), std::string(rest.substr(0, space)),
              std::string(rest.substr(space + 1)), column};
    return true;
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // toupper is undefined for negative values other than EOF, which a signed char beyond
        // ASCII would give.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// The match is exact, case included. The header's field count stands for "no such column"; some
// callers test for it, others pass it straight to field(), and so rely on field() accepting a
// column past the end.
std::size_t columnNamed(const CsvRecord& header, std::string_view name) {
    for (std::size_t column = 0; column < header.fields.size(); ++column) {
        if (header.fields[column] == name) {
            return column;
        }
    }
    return header.fields.size();
}

// The first line of the document-signature footer that version 2.2 ends in.
bool startsFooter(const CsvRecord& record) {
    const std::string_view first = record.field(0);
    return first.rfind("Instrument Serial Number:", 0) == 0 || first.rfind("Data Signature:", 0) == 0;
}

// The number of a name of the form <prefix><n> ("Standard3"), or 0.
unsigned long numberAfter(std::string_view name, std::string_view prefix) {
    // Nine digits at most, so the value fits even a 32-bit unsigned long. As 0 also means "no
    // number", a name such as "Standard0" is treated as unnumbered.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix ||
        !isAllDigits(name.substr(prefix.size())) || name.size() - prefix.size() > 9) {
        return 0;
    }
    unsigned long number = 0;
    return readCount(name.substr(prefix.size()), number) ? number : 0;
}

// IDs from WELL TYPE for standards, controls and backgrounds whose names do
// not say so; empty for the rest, whose names give their IDs.
std::vector<std::string> idsFromWellTypes(const std::vector<std::string_view>& types,
                                          const std::vector<std::string_view>& samples) {
    struct Kind {
        const char* type;
        const char* prefix;
        const char* letter;
    };
    const Kind kinds[] = {{"STANDARD", "Standard", "S"}, {"CONTROL", "Control", "C"}};
    std::vector<std::string> ids(samples.size());
    for (const Kind& kind : kinds) {
        // New numbers start above the highest one any sample name uses, so they cannot clash. With
        // Standard1, Standard2 and a sample "Cal A" of type STANDARD, "Cal A" becomes S3.
        unsigned long highest = 0;
        for (const std::string_view sample : samples) {
            highest = std::max(highest, numberAfter(sample, kind.prefix));
        }
        // Replicate wells share a sample name and must share its ID, so the first row of a name
        // fixes it for the later ones. The map is new for each kind, as standards and controls are
        // numbered apart.
        std::map<std::string_view, std::string> given;
        for (std::size_t row = 0; row < samples.size(); ++row) {
            // A numbered name keeps an empty ID here, since the name itself gives it.
            if (upper(types[row]) != kind.type || numberAfter(samples[row], kind.prefix) != 0) {
                continue;
            }
            const auto found = given.find(samples[row]);
            if (found != given.end()) {
                ids[row] = found->second;
            } else {
                ids[row] = kind.letter + std::to_string(++highest);
                given.emplace(samples[row], ids[row]);
            }
        }
    }
    // All background wells get the one ID "B", whatever their sample names, so they count as one
    // sample. The types are distinct words, so no ID set above is overwritten.
    for (std::size_t row = 0; row < samples.size(); ++row) {
        if (upper(types[row]) == "BACKGROUND" || upper(types[row]) == "BLANK") {
            ids[row] = "B";
        }
    }
    return ids;
}

}  // namespace

// Looks at the first line only, so that these words further down do not count. Without a line
// break, find gives npos and the whole text is taken. The two names may stand in any order.
bool isIntelliflexFlatHeader(std::string_view firstLine) {
    const std::size_t end = firstLine.find('\n');
    const std::string_view line = firstLine.substr(0, end);
    return line.find("INSTRUMENT TYPE") != std::string_view::npos &&
           line.find("WELL LOCATION") != std::string_view::npos;
}

// Translates the statistic names used elsewhere in the import into those of this export's columns.
// A name without a special case is only put in capitals, so "Count" finds COUNT.
std::string intelliflexStatistic(const std::string& statistic) {
    if (statistic == "Median") {
        return "MEDIAN";
    }
    if (statistic == "Net MFI") {
        return "NET MEDIAN";
    }
    return upper(statistic);
}

// All failures are returned before the first block is added, though statisticReason may already be
// set in `file` by then.
Status readIntelliflexFlat(char* text, std::size_t size, const ImportSettings& settings, ExportFile& file) {
    // A separator of 0 means none was chosen, so it is detected from the text.
    const char separator = settings.separator != 0 ? settings.separator : detectSeparator(std::string_view(text, size));
    CsvReader reader(text, size, separator);
    CsvRecord header;
    // Skips blank lines before the header. If the text has no other lines, the header stays empty
    // and the WELL LOCATION test below reports it.
    while (reader.next(header) && header.empty()) {
    }
    std::vector<CsvRecord> rows;
    // 0 means that no footer has begun, which works because line numbers start at 1.
    std::size_t footerFirst = 0;
    std::size_t footerLast = 0;
    bool inSignature = false;
    CsvRecord record;
    while (reader.next(record)) {
        if (record.empty()) {
            continue;
        }
        // Once begun, the footer runs to the end of the file: no later row is taken as a well.
        if (footerFirst == 0 && startsFooter(record)) {
            footerFirst = record.line;
        }
        if (footerFirst != 0) {
            // A footer is "Label: value" lines, and the signature after
            // "Data Signature:" may wrap onto lines of its own; a row of
            // more fields there is not skipped unseen.
            const bool label = record.field(0).find(':') != std::string_view::npos;
            // The signature starts at its own label and lasts until another label appears. A
            // wrapped line has no colon in its first cell, so it leaves the state as it was.
            inSignature = record.field(0).rfind("Data Signature:", 0) == 0 || (inSignature && !label);
            // Outside the signature, a line without a label fails at once; inside it, only one
            // with more than two fields does.
            if (!label && !(inSignature && record.fields.size() <= 2)) {
                return Status::failureAt(record.line, "a row after the document-signature footer (line " +
                                                          std::to_string(footerFirst) +
                                                          "), where only the signature's lines belong");
            }
            footerLast = record.line;
            continue;
        }
        rows.push_back(record);
    }
    // This can be known only once the whole text has been read. It comes before the column and row
    // checks, whose messages would mislead if the quote had swallowed wells.
    if (reader.unclosedQuoteLine() != 0) {
        return Status::failureAt(reader.unclosedQuoteLine(),
                                 "a quote opened here is never closed, so the rest of the file would be one cell");
    }
    const std::size_t wellColumn = columnNamed(header, "WELL LOCATION");
    const std::size_t sampleColumn = columnNamed(header, "SAMPLE ID");
    const std::size_t typeColumn = columnNamed(header, "WELL TYPE");
    const std::size_t dilutionColumn = columnNamed(header, "DILUTION");
    // The field count again stands for "none found".
    std::size_t eventsColumn = header.fields.size();
    std::vector<StatColumn> stats;
    for (std::size_t column = 0; column < header.fields.size(); ++column) {
        StatColumn parsed;
        if (parseStatColumn(header.fields[column], column, parsed)) {
            // Statistic columns are tried first, so one that mentions events is not taken for the
            // well's total. Of the remaining columns, the first with EVENTS in its name wins.
            stats.push_back(parsed);
        } else if (eventsColumn == header.fields.size() &&
                   upper(header.fields[column]).find("EVENTS") != std::string::npos) {
            eventsColumn = column;
        }
    }
    // Well and sample are required, since every block row starts with them. Well type and dilution
    // are optional and tested where they are used.
    if (wellColumn == header.fields.size()) {
        return Status::failureAt(header.line,
                                 "no WELL LOCATION column: this INTELLIFLEX export cannot say which well a row is");
    }
    if (sampleColumn == header.fields.size()) {
        return Status::failureAt(header.line,
                                 "no SAMPLE ID column: this INTELLIFLEX export cannot say which sample a well holds");
    }
    if (rows.empty()) {
        return Status::failureAt(header.line, "the export holds no well rows, only its header");
    }
    // Every row is checked before anything is built, so one bad location stops the import instead
    // of giving a plate with a well missing.
    for (const CsvRecord& row : rows) {
        if (normalisedWell(row.field(wellColumn)).empty()) {
            return Status::failureAt(row.line,
                                     "the WELL LOCATION \"" + std::string(row.field(wellColumn)) +
                                         "\" is not a well of a plate (A1 to P24): check this row of the export");
        }
    }
    // The flat export holds no analysis of the instrument's, so no block
    // its curves were fitted on.
    const std::string statistic = intelliflexStatistic(settings.statistic.empty() ? kMedianBlock : settings.statistic);
    // The summary prints this text beside the block name, to say why this statistic was taken.
    file.statisticReason = settings.statistic.empty() ? kXponentWithoutAnalysis : kChosenByOption;
    std::set<std::string> reporters;
    // Holds the statistics of the chosen reporter only, so the error message below offers names
    // that would work with it.
    std::set<std::string> statistics;
    std::vector<std::string> regions;  // in column order
    for (const StatColumn& stat : stats) {
        reporters.insert(stat.reporter);
        if (stat.reporter == settings.reporter) {
            statistics.insert(stat.statistic);
        }
        // A linear search keeps the regions in the order of their columns; a set of strings would
        // sort "12" before "5".
        if (std::find(regions.begin(), regions.end(), stat.region) == regions.end()) {
            regions.push_back(stat.region);
        }
    }
    const auto listOf = [](const std::set<std::string>& names) {
        std::string list;
        for (const std::string& name : names) {
            list += (list.empty() ? "" : ", ") + name;
        }
        return list;
    };
    // This has to come before the statistic test: for an absent reporter `statistics` is empty,
    // and the message would blame the statistic.
    if (reporters.count(settings.reporter) == 0) {
        return Status::failureAt(header.line,
                                 "no column of the reporter channel " + settings.reporter +
                                     (reporters.empty() ? std::string(" (no R<region>: RP<n> column at all)")
                                                        : "; the export has: " + listOf(reporters)));
    }
    if (statistics.count(statistic) == 0) {
        return Status::failureAt(
            header.line, "no " + statistic + " columns of " + settings.reporter +
                             (settings.statistic.empty() ? std::string(" (the default, Median)")
                                                         : " (for --statistic \"" + settings.statistic + "\")") +
                             "; the export has: " + listOf(statistics));
    }
    // Finds a region's column for the chosen reporter, or the header's field count when that
    // region lacks the statistic. The test above only shows that some region has it.
    const auto columnOf = [&](const std::string& region, const std::string& stat) {
        for (const StatColumn& column : stats) {
            if (column.region == region && column.reporter == settings.reporter && column.statistic == stat) {
                return column.column;
            }
        }
        return header.fields.size();
    };

    // The header lines: the system columns of the first well row.
    for (std::size_t column = 0; column < header.fields.size() && column < wellColumn; ++column) {
        // Each column left of WELL LOCATION becomes a line of two cells, its name and its value.
        // Only the first well row is asked, so these values are taken to hold for the whole plate.
        CsvRecord line;
        line.line = rows.front().line;
        line.fields = {header.fields[column], rows.front().field(column)};
        file.headerLines.push_back(line);
    }
    file.resultsLine = header.line;

    // Each analyte by the region its header columns name: by the name the
    // wells give it where all that give one agree (a dry or failed well's
    // empty or NaN cell gives none), else "Region <n>".
    std::vector<std::string_view> analytes;
    for (const std::string& region : regions) {
        // The analyte's name sits in a column of the same pattern as the statistics, such as "R12:
        // RP1 ANALYTE NAME", so the same lookup finds it.
        const std::size_t named = columnOf(region, "ANALYTE NAME");
        std::string_view name;
        // Without a name column this starts false, the loop does not run and the region's number
        // is used.
        bool agreed = named < header.fields.size();
        for (std::size_t row = 0; agreed && row < rows.size(); ++row) {
            const std::string_view cell = rows[row].field(named);
            if (cell.empty() || cell == "NaN") {
                continue;
            }
            // The cells "IL-6", "" and "IL-6" agree on IL-6. "IL-6" followed by "IL-8" do not,
            // which ends the loop and leaves the analyte as "Region 12".
            agreed = name.empty() || cell == name;
            name = cell;
        }
        // A name from the wells is already a view of a cell; the built one needs `file` to keep
        // its text.
        analytes.push_back(!agreed || name.empty() ? file.own("Region " + region) : name);
    }
    std::vector<std::string_view> locations;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Rows are numbered from 1 in file order, so the first row, at A1, gives "1(1,A1)". The
        // number keeps two rows of the same well apart.
        locations.push_back(file.own(std::to_string(row + 1) + "(1," + std::string(rows[row].field(wellColumn)) + ")"));
    }
    // A block of Location, Sample, one column per analyte from `stat`, and
    // Total Events.
    const auto addBlock = [&](const std::string& name, const std::string& stat, std::size_t line) {
        file.blockNames.emplace_back(name, line);
        file.blocks.emplace_back(name, line);
        // The reference holds as long as nothing is added to file.blocks while the rows go in.
        ExportBlock& block = file.blocks.back();
        CsvRecord blockHeader;
        blockHeader.line = header.line;
        blockHeader.fields = {"Location", "Sample"};
        blockHeader.fields.insert(blockHeader.fields.end(), analytes.begin(), analytes.end());
        blockHeader.fields.push_back("Total Events");
        block.appendRow(blockHeader);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            CsvRecord well;
            well.line = rows[row].line;
            well.fields = {locations[row], rows[row].field(sampleColumn)};
            // The header's analytes were built from the same list of regions, so each value falls
            // under its own analyte.
            for (const std::string& region : regions) {
                well.fields.push_back(rows[row].field(columnOf(region, stat)));
            }
            well.fields.push_back(rows[row].field(eventsColumn));
            block.appendRow(well);
        }
    };
    // At most three blocks follow: the statistic, the counts and the dilutions. Reserving first
    // means that adding one does not move those before it.
    file.blocks.reserve(3);
    // The name joins reporter and statistic, as in "RP1 MEDIAN", and is the one under which the
    // per-well block is found again.
    file.perWellBlock = settings.reporter + " " + statistic;
    addBlock(file.perWellBlock, statistic, header.line);
    // When COUNT is itself the chosen statistic, the block just added already holds the counts, so
    // no second one is made.
    if (statistic != "COUNT" && statistics.count("COUNT") != 0) {
        addBlock("Count", "COUNT", header.line);
    }
    // The column's presence alone makes the block, even where its cells are empty.
    if (dilutionColumn < header.fields.size()) {
        file.blockNames.emplace_back("Dilution Factor", header.line);
        file.blocks.emplace_back("Dilution Factor", header.line);
        ExportBlock& block = file.blocks.back();
        CsvRecord blockHeader;
        blockHeader.line = header.line;
        blockHeader.fields = {"Location", "Sample", "Dilution Factor"};
        block.appendRow(blockHeader);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            CsvRecord well;
            well.line = rows[row].line;
            well.fields = {locations[row], rows[row].field(sampleColumn), rows[row].field(dilutionColumn)};
            block.appendRow(well);
        }
    }
    // Gives one ID per well row, in row order, with an empty one where the sample's name decides.
    // Without a WELL TYPE column givenIds is left as it was.
    if (typeColumn < header.fields.size()) {
        std::vector<std::string_view> types;
        std::vector<std::string_view> samples;
        for (const CsvRecord& row : rows) {
            types.push_back(row.field(typeColumn));
            samples.push_back(row.field(sampleColumn));
        }
        file.givenIds = idsFromWellTypes(types, samples);
    }

    // The first well row speaks for the whole export here too.
    file.instrument = std::string(rows.front().field(columnNamed(header, "INSTRUMENT TYPE")));
    file.serial = std::string(rows.front().field(columnNamed(header, "SERIAL NUMBER")));
    // "Luminex INTELLIFLEX Bundle - 2.0.1017/Luminex INTELLIFLEX Instrument Control - ...": the bundle.
    const std::string_view software = rows.front().field(columnNamed(header, "SOFTWARE VERSION"));
    file.software = std::string(software.substr(0, software.find('/')));
    file.format = std::string("INTELLIFLEX flat CSV");
    std::string others;
    // Lists the channels left out, so that the choice does not go unnoticed: with RP1 chosen and
    // both RP1 and RP2 present, the line names RP2.
    for (const std::string& reporter : reporters) {
        if (reporter != settings.reporter) {
            others += (others.empty() ? "" : ", ") + reporter;
        }
    }
    if (!others.empty()) {
        file.summaryLines.push_back("  reporter     " + settings.reporter +
                                    "; also in the export, not imported: " + others + " (give --reporter to take it)");
    }
    // Gives the range of lines skipped, so that the reader can check that no well was among them.
    if (footerFirst != 0) {
        file.summaryLines.push_back("  footer       lines " + std::to_string(footerFirst) + "-" +
                                    std::to_string(footerLast) + ", the document signature: not data, skipped");
    }
    return {};
}

}  // namespace luminex
