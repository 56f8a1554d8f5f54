/*
 * Turns a Bio-Plex XML document into a BioplexPlate and hands it to exportBioplexPlate, which
 * fills the ExportFile. parseXml drives two handlers that share local state: the start handler
 * tracks the open elements, opens samples and wells and notes the current region, and the end
 * handler files each element's text under whatever is open at that moment. The document's order
 * therefore matters while parsing, and the plate is built only once the whole text has parsed and
 * passed the checks after it. Wells are then sorted, and the maps keyed by region become rows that
 * share one column order.
 */
#include "import/bioplex_xml.h"
#include "import/statistic_choice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "import/bioplex_plate.h"
#include "import/bioplex_workbook.h"
#include "import/workbook_bounds.h"
#include "import/xml_reader.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

// One MemberWell element. It is created when the element starts, and its readings arrive later, as
// the Reading elements after it end.
struct XmlWell {
    long number = 0;   // Bio-Plex's WellNumber, the plate's order
    std::string well;  // "A1"
    // An index into the samples rather than a pointer, because that vector still grows while wells
    // are collected.
    std::size_t sample;
    std::map<std::string, std::string> readings;  // by region
};

// One Blank, Control, Standard or Unknown element. A text whose element is absent stays empty and
// is exported so.
struct XmlSample {
    std::string label;
    std::string description;
    std::string dilution;
    std::map<std::string, std::string> expected;  // by region
};

// Names a well from its row and column numbers, both counted from 1: row 8 and column 12 give
// "H12". An unreadable number, or one outside 26 rows and 99 columns, gives an empty name.
std::string wellName(std::string_view row, std::string_view column) {
    double rowNumber = 0;
    double columnNumber = 0;
    if (!readNumber(row, rowNumber) || !readNumber(column, columnNumber) || rowNumber < 1 || rowNumber > 26 ||
        columnNumber < 1 || columnNumber > 99) {
        return {};
    }
    return std::string(1, static_cast<char>('A' + static_cast<int>(rowNumber) - 1)) +
           std::to_string(static_cast<int>(columnNumber));
}

// A number as the workbooks show it ("6.20000000000000000E+001" is 62).
// The first number beyond double's range goes to `overflowing`, with the
// element that holds it, and its text is kept.
std::string numberText(std::string_view element, std::string_view text, std::string& overflowing) {
    double value = 0;
    if (readNumber(text, value)) {
        return shortestText(value);
    }
    // Only noted here, since this function returns nothing but text; readBioplexXml turns it into
    // a failure once the parse is over.
    if (overflowing.empty() && isOverflowingNumber(text)) {
        overflowing = "the element " + std::string(element) + " holds " + std::string(text);
    }
    return std::string(text);
}

}  // namespace

bool startsAsXml(std::string_view text) {
    // The byte order mark would otherwise be the first character found below and hide the '<'
    // behind it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '<';
}

Status readBioplexXml(std::string_view text, const ImportSettings& settings, ExportFile& file) {
    std::vector<XmlSample> samples;
    std::vector<XmlWell> wells;
    std::vector<std::pair<std::string, std::string>> analytes;         // region, name; in order of appearance
    std::map<std::string, std::map<std::string, std::string>> counts;  // by well, by region
    std::map<std::string, std::string> header;
    std::map<std::string, std::string> units;  // by region, from the standard curves
    bool bioplex = false;
    std::size_t outliers = 0;
    std::string overflowing;

    // Names of the open elements, innermost last. The start handler pushes and the end handler
    // pops, so both can tell elements of the same name apart by their parent.
    std::vector<std::string> path;
    std::size_t openSamples = 0;  // open Samples elements, so that an end tag need not search the path
    std::string region;           // of the open Analyte, MWAnalyte or BeadRegion
    std::string plateWell;        // of the open Wells/Well
    XmlHandler handler;
    handler.start = [&](std::string_view name, const XmlAttributes& attributes) -> std::string {
        // Read before this element is pushed, so that it names the enclosing element.
        const std::string parent = path.empty() ? std::string() : path.back();
        path.emplace_back(name);
        openSamples += name == "Samples" ? 1 : 0;
        if (name == "BioPlexManager") {
            bioplex = true;
            header["Bio-Plex Manager"] = std::string(attributeOf(attributes, "BioPlexManagerVersion"));
        } else if ((name == "Blank" || name == "Control" || name == "Standard" || name == "Unknown") &&
                   (parent == "Blanks" || parent == "Controls" || parent == "Standards" || parent == "Unknowns")) {
            // From here until the next such element, samples.back() is the sample that the end
            // handler fills and that new member wells belong to.
            samples.emplace_back();
        } else if (name == "MemberWell" && !samples.empty()) {
            XmlWell well;
            double number = 0;
            const std::string_view wellNumber = attributeOf(attributes, "WellNumber");
            // Checked before the cast to long below, which is undefined for a value that long
            // cannot hold. The negated comparison also refuses NaN, for which a plain "> 1e9"
            // would be false.
            if (readNumber(wellNumber, number) && !(std::fabs(number) <= 1e9)) {
                return "the WellNumber \"" + std::string(wellNumber.substr(0, 40)) + "\" is not a well's number";
            }
            well.number = static_cast<long>(number);
            well.well = wellName(attributeOf(attributes, "RowNo"), attributeOf(attributes, "ColNo"));
            well.sample = samples.size() - 1;
            wells.push_back(std::move(well));
        } else if (name == "Analyte" || name == "MWAnalyte" || name == "BeadRegion") {
            // Stays set after the element ends, until the next element that carries a region
            // replaces it; the end handler relies on it for names, readings, expected
            // concentrations and counts.
            region = std::string(attributeOf(attributes, "RegionNumber"));
        } else if (name == "Interpolator") {
            // A standard curve's region goes to the same variable, so that the ConcentrationUnits
            // inside it are filed under the right analyte.
            region = std::string(attributeOf(attributes, "RegionNumber"));
        } else if (name == "Well" && parent == "Wells") {
            // Empty when the position cannot be named; the region counts that follow are then
            // dropped rather than filed under an empty name.
            plateWell = wellName(attributeOf(attributes, "RowNo"), attributeOf(attributes, "ColNo"));
        } else if (name == "Reading" && attributeOf(attributes, "OutlierType") != "None" &&
                   !attributeOf(attributes, "OutlierType").empty()) {
            // Outliers are only counted, for the summary line at the end; the reading itself is
            // taken like the others.
            ++outliers;
        }
        return {};
    };
    std::size_t values = 0;  // elements taken, bounded as a workbook's cells are
    handler.end = [&](std::string_view name, std::string_view value) -> std::string {
        // Popped first, so that path.back() below is the parent of the element that ends.
        path.pop_back();
        // Counts every element that ends, whether or not its text is used, so the bound holds for
        // the whole document.
        if (++values > kMostCells) {
            return tooManyCells("the document");
        }
        openSamples -= name == "Samples" ? 1 : 0;
        const std::string parent = path.empty() ? std::string() : path.back();
        // Keeps a Label, Description or Dilution elsewhere in the document from overwriting the
        // last sample read.
        const bool inSample = openSamples > 0 && !samples.empty();
        if (name == "NativeDocumentName" || name == "NativeDocumentLocation") {
            header[std::string(name)] = std::string(value);
        } else if (name == "SerialNumber" && parent == "MachineInfo" && header.count("Reader Serial Number") == 0) {
            header["Reader Serial Number"] = std::string(value);
        } else if (name == "PlateID" && header.count("Plate ID") == 0) {
            header["Plate ID"] = std::string(value);
        } else if (inSample && name == "Label" && path.size() >= 1) {
            samples.back().label = std::string(value);
        } else if (inSample && name == "Description" && path.back() != "Samples") {
            // A Description directly under Samples is not one sample's own, so the condition
            // leaves it out. The path cannot be empty here, as inSample means a Samples element is
            // still open.
            samples.back().description = std::string(value);
        } else if (inSample && name == "Dilution") {
            samples.back().dilution = numberText(name, value, overflowing);
        } else if (inSample && name == "ExpectedConc" && parent == "Analyte") {
            samples.back().expected[region] = numberText(name, value, overflowing);
        } else if (name == "AnalyteName" && (parent == "Analyte" || parent == "MWAnalyte")) {
            // An analyte's name recurs with each sample and well. The first name seen for a region
            // is kept, and the order of first appearance becomes the column order of the plate.
            const auto known = std::find_if(analytes.begin(), analytes.end(),
                                            [&](const auto& analyte) { return analyte.first == region; });
            if (known == analytes.end()) {
                analytes.emplace_back(region, std::string(value));
            }
        } else if (name == "Reading" && parent == "MWAnalyte" && !wells.empty()) {
            // Belongs to the member well opened last. A second Reading of the same region in that
            // well replaces the first.
            wells.back().readings[region] = numberText(name, value, overflowing);
        } else if (name == "ConcentrationUnits" && parent == "Interpolator" && !value.empty()) {
            units[region] = std::string(value);
        } else if (name == "RegionCount" && parent == "BeadRegion" && !plateWell.empty()) {
            // Kept by well name, because these counts stand in another part of the document than
            // the member wells; the two are joined by name when the plate is built.
            counts[plateWell][region] = std::string(value);
        }
        return {};
    };
    const std::string problem = parseXml(text, handler);
    if (!problem.empty()) {
        return Status::failure(problem);
    }
    // Comes after the parse error, so a document that is both malformed and out of range is
    // reported as malformed.
    if (!overflowing.empty()) {
        return Status::failure(overflowing + ", a number beyond the range of a double");
    }
    if (!bioplex) {
        return Status::failure(
            "an XML document, but not Bio-Plex Manager's document export (no BioPlexManager element)");
    }
    // False says there is no FI - Bkgd here, so an empty setting resolves to FI, and "Median" does
    // as well. The call also fills file.statisticReason.
    if (bioplexStatistic(settings.statistic, false, file.statisticReason) != kBioplexFiBlock) {
        return Status::failure("Bio-Plex Manager's XML export holds each well's reading (FI) only, not \"" +
                               settings.statistic + "\": import it without --statistic");
    }
    if (wells.empty()) {
        return Status::failure("the XML export names no member well of any sample, so no values of any well");
    }
    // Stable, so wells with equal numbers keep the document's order.
    std::stable_sort(wells.begin(), wells.end(),
                     [](const XmlWell& a, const XmlWell& b) { return a.number < b.number; });

    // A std::map is walked in key order, so the header lines come out sorted by key and not as the
    // document had them.
    for (const auto& [key, value] : header) {
        CsvRecord line;
        line.fields = {file.own(key), file.own(value)};
        file.headerLines.push_back(line);
    }
    file.resultsLine = 1;
    BioplexPlate plate;
    plate.hasCounts = !counts.empty();
    plate.hasDilutions = true;
    plate.hasExpected = true;
    for (const auto& [region, name] : analytes) {
        // The region is added to the name: an analyte "IL-6" in region 19 becomes "IL-6 (19)".
        plate.analytes.push_back(name + " (" + region + ")");
    }
    // Lays a map keyed by region out as one cell per analyte, in the order of plate.analytes. A
    // region without a value gives an empty cell, which keeps the columns aligned; a region that
    // is no analyte's is left out.
    const auto byRegion = [&](const std::map<std::string, std::string>& cells) {
        std::vector<std::string> row;
        for (const auto& analyte : analytes) {
            const auto found = cells.find(analyte.first);
            row.push_back(found == cells.end() ? std::string() : found->second);
        }
        return row;
    };
    if (!units.empty()) {
        plate.units = byRegion(units);
    }
    for (const XmlWell& well : wells) {
        const XmlSample& sample = samples[well.sample];
        BioplexWell entry;
        entry.well = well.well;
        entry.type = sample.label;
        entry.description = sample.description;
        entry.dilution = sample.dilution;
        entry.values = byRegion(well.readings);
        // A well without counts gets a row of empty cells. That includes a well whose position had
        // no name, since no count is stored under an empty name.
        const auto inWell = counts.find(well.well);
        entry.counts = byRegion(inWell == counts.end() ? std::map<std::string, std::string>() : inWell->second);
        entry.expected = byRegion(sample.expected);
        plate.wells.push_back(std::move(entry));
    }
    // Looking up a missing key with [] adds an empty entry to the map. The header lines are
    // already written by now, so no empty line results.
    file.software =
        "Bio-Plex Manager" + (header["Bio-Plex Manager"].empty() ? std::string() : " " + header["Bio-Plex Manager"]);
    file.serial = header["Reader Serial Number"];
    file.format = std::string("Bio-Plex Manager XML document export");
    // Replaces the reason bioplexStatistic gave: without --statistic, FI was taken because this
    // export holds nothing else.
    if (settings.statistic.empty()) {
        file.statisticReason = kBioplexXmlFiOnly;
    }
    exportBioplexPlate(plate, kBioplexFiBlock, kBioplexFiBlock, file);
    if (outliers != 0) {
        file.summaryLines.push_back("  marked       " + std::to_string(outliers) +
                                    (outliers == 1 ? " reading" : " readings") +
                                    " Bio-Plex marks as an outlier, kept as it is");
    }
    return {};
}

}  // namespace luminex
