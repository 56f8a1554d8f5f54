/*
 * Finds out what kind of export a file is and reads it into an ExportFile. exportFormatOf decides
 * by the first bytes between the two workbook formats and text, and xmlBeyondBound can refuse a
 * large XML file before it is loaded. Workbooks go through readWorkbookFile to the Bio-Plex
 * reader. Text is told apart further by its beginning, and for xPONENT's CSV the block of per-well
 * values is chosen here as well. applyGivenIds works on the plate built from the result and puts
 * the export's own IDs over those derived from names.
 */
#include "import/read_any_export.h"

#include <algorithm>
#include <utility>

#include "import/bioplex_workbook.h"
#include "import/bioplex_xml.h"
#include "import/csv_reader.h"
#include "import/instrument_curves.h"
#include "import/intelliflex_flat.h"
#include "import/plate_check_tables.h"
#include "import/statistic_choice.h"
#include "import/workbook.h"
#include "import/workbook_bounds.h"

namespace luminex {

namespace {

// Reads the whole file as bytes; false with the reason when it cannot.
bool readBytes(const FileSystem& files, const std::string& name, ByteBuffer& bytes, std::string& reason) {
    FileHandle handle = kNoFile;
    const Status opened = files.openForReading(name, handle);
    if (!opened.ok()) {
        reason = "cannot open it: " + opened.reason();
        return false;
    }
    bytes.clear();
    bool ok = true;
    for (;;) {
        // No workbook of a plate comes near the bytes its parts may unpack
        // to: a larger file is refused before it is held whole.
        if (bytes.size() > kMostUnpacked) {
            reason = "the workbook is larger than " + std::to_string(kMostUnpacked >> 20) +
                     " MiB, more than a plate's export holds";
            ok = false;
            break;
        }
        if (bytes.size() == bytes.capacity()) {
            // Doubles the room and adds 1 MiB, so a capacity of 0 grows to 1 MiB, then 3, then 7.
            // The cap is one byte above the limit, so that a file that is too large can pass it
            // and be noticed. Room must be left for each read, because a count of 0 is taken as
            // the end of the file.
            bytes.reserve(std::min<std::size_t>(bytes.capacity() * 2 + (std::size_t{1} << 20), kMostUnpacked + 1));
        }
        std::size_t count = 0;
        const Status status = files.read(handle, bytes.data() + bytes.size(), bytes.capacity() - bytes.size(), count);
        if (!status.ok()) {
            reason = "cannot read it to its end: " + status.reason();
            ok = false;
            break;
        }
        if (count == 0) {
            break;
        }
        // The read wrote into the spare capacity past the size; only now do those bytes count as
        // content.
        bytes.resize(bytes.size() + count);
    }
    // The loop is left by break and not by return, so the handle is closed after a failure too.
    files.close(handle);
    return ok;
}

// Reads up to `room` bytes from the start of an open file into `into`,
// fewer where the file ends or a read fails first; returns how many.
std::size_t readStart(const FileSystem& files, FileHandle handle, char* into, std::size_t room) {
    std::size_t have = 0;
    while (have < room) {
        std::size_t count = 0;
        if (!files.read(handle, into + have, room - have, count).ok() || count == 0) {
            break;
        }
        have += count;
    }
    return have;
}

}  // namespace

ExportFormat exportFormatOf(const FileSystem& files, const std::string& name) {
    FileHandle handle = kNoFile;
    if (!files.openForReading(name, handle).ok()) {
        return ExportFormat::Text;
    }
    // Eight bytes hold an OLE2 signature in full, and a zip's is shorter. `have` goes along with
    // them because a short file fills only part of the array.
    char start[8];
    const std::size_t have = readStart(files, handle, start, sizeof start);
    files.close(handle);
    if (startsAsZip(start, have)) {
        return ExportFormat::Xlsx;
    }
    return startsAsOle2(start, have) ? ExportFormat::Xls : ExportFormat::Text;
}

namespace {

// Whether `start` begins as an XML document in UTF-16 (either byte order,
// with its byte order mark): white space, then '<'.
bool startsAsUtf16Xml(std::string_view start) {
    const bool little = start.substr(0, 2) == "\xFF\xFE";
    if (!little && start.substr(0, 2) != "\xFE\xFF") {
        return false;
    }
    // Steps over the mark and then takes two bytes at a time. In FF FE 20 00 3C 00 the unit at 2
    // is a space and the one at 4 is '<', so the answer is true. A high byte other than 0 means a
    // character outside Latin-1, which cannot be white space or '<' here. An odd last byte is
    // ignored.
    for (std::size_t at = 2; at + 1 < start.size(); at += 2) {
        const char unit = little ? start[at] : start[at + 1];
        const char high = little ? start[at + 1] : start[at];
        if (high != '\0') {
            return false;
        }
        if (unit != ' ' && unit != '\t' && unit != '\r' && unit != '\n') {
            return unit == '<';
        }
    }
    return false;
}

}  // namespace

Status xmlBeyondBound(const FileSystem& files, const std::string& name, std::uint64_t most) {
    FileHandle handle = kNoFile;
    if (!files.openForReading(name, handle).ok()) {
        return {};
    }
    char start[256];
    const std::size_t have = readStart(files, handle, start, sizeof start);
    const std::uint64_t size = files.sizeHint(handle);
    files.close(handle);
    const std::string_view text(start, have);
    // Both conditions must hold: a large file that is not XML passes, and so does one that could
    // not be opened, which is left for its reader to explain. The size is what sizeHint reported,
    // not a count of bytes read.
    if (size <= most || !(startsAsXml(text) || startsAsUtf16Xml(text))) {
        return {};
    }
    return Status::failure("the XML document is larger than " + std::to_string(most >> 20) +
                           " MiB, more than a plate's export holds: it is not read");
}

// Any format but Xlsx goes to the Xls reader, so Text must not be passed. Both readers return
// their problem as text, empty on success. If readBytes fails, its reason is already in `problem`
// and the zip reader is not called. `bytes` is gone after the if, so the workbook must not point
// into it.
Status readWorkbookFile(const FileSystem& files, const std::string& name, ExportFormat format, Workbook& workbook) {
    std::string problem;
    if (format != ExportFormat::Xlsx) {
        problem = readXlsWorkbook(name, workbook);
    } else if (ByteBuffer bytes; readBytes(files, name, bytes, problem)) {
        problem = readXlsxWorkbook(bytes.data(), bytes.size(), workbook);
    }
    return problem.empty() ? Status() : Status::failure(std::move(problem));
}

Status readWorkbookExport(const FileSystem& files, const ImportSettings& settings, ExportFormat format,
                          ExportFile& file, std::vector<Problem>& warnings) {
    Workbook workbook;
    if (Status read = readWorkbookFile(files, settings.exportFile, format, workbook); !read.ok()) {
        return read;
    }
    // Passed on before the sheets are interpreted, so the warnings are kept even if
    // readBioplexWorkbook then fails.
    for (std::string& warning : workbook.warnings) {
        warnings.push_back({0, std::move(warning)});
    }
    return readBioplexWorkbook(workbook, settings, file);
}

Status readTextExport(ByteBuffer& text, const ImportSettings& settings, char separator, ExportFile& file) {
    // These two formats are tested first and return at once; the choice of statistic below
    // concerns xPONENT's CSV alone.
    if (isIntelliflexFlatHeader(text.view())) {
        return readIntelliflexFlat(text.data(), text.size(), settings, file);
    }
    if (startsAsXml(text.view())) {
        return readBioplexXml(text.view(), settings, file);
    }
    CsvReader reader(text.data(), text.size(), separator);
    // Without --statistic both blocks a default may take are kept, and the
    // export's own analysis decides between them.
    const bool chosen = !settings.statistic.empty();
    std::vector<std::string> wanted{
        kDilutionBlock,   kUnitsBlock,       kConcentrationBlock,      kCountBlock,         kControlExpectedBlock,
        kControlLowBlock, kControlHighBlock, kInstrumentWarningsBlock, kAnalysisTypesBlock, kAnalysisCoefficientsBlock,
        kRSquaredBlock};
    // Of the two blocks a default may take, only the one taken is tokenised.
    std::vector<std::string> held;
    if (chosen) {
        wanted.push_back(settings.statistic);
    } else {
        wanted.insert(wanted.end(), {kMedianBlock, kNetMfiBlock});
        held = {kMedianBlock, kNetMfiBlock};
    }
    if (!readExport(reader, wanted, file, held)) {
        return Status::failureAt(reader.unclosedQuoteLine(),
                                 "a quote opened here is never closed, so the rest of the file would be one cell");
    }
    if (file.secondExportLine != 0) {
        return Status::failureAt(
            file.secondExportLine,
            "a second export begins here, after the results of the first (from line " +
                std::to_string(file.resultsLine) +
                "): the file holds several plates one after the other; split it here and import each "
                "export on its own, so that no plate's wells are lost or taken for another's");
    }
    const auto takenByDefault = [&](const ExportBlock& block) {
        return std::find(held.begin(), held.end(), block.name()) != held.end();
    };
    file.curves = curvesOfXponent(file);
    file.format =
        file.headerValue("Program", 3) == "Intelliflex" ? "INTELLIFLEX xPONENT-compatible CSV" : "xPONENT CSV";
    // An option given by the user wins. Otherwise Net MFI is taken only if the export holds an
    // analysis and that block, and the median in both other cases. Only Net MFI is known to be
    // present when it is named; the other names are set without a look at the blocks, so later
    // code must allow for a missing one.
    if (chosen) {
        file.perWellBlock = settings.statistic;
        file.statisticReason = kChosenByOption;
    } else if (!holdsXponentAnalysis(file)) {
        file.perWellBlock = kMedianBlock;
        file.statisticReason = kXponentWithoutAnalysis;
    } else if (file.block(kNetMfiBlock) == nullptr) {
        file.perWellBlock = kMedianBlock;
        file.statisticReason = kXponentWithoutNetMfi;
    } else {
        file.perWellBlock = kNetMfiBlock;
        file.statisticReason = kFittedOn;
    }
    // The block not taken is dropped untokenised, so no one reads its held rows.
    file.blocks.erase(std::remove_if(file.blocks.begin(), file.blocks.end(),
                                     [&](const ExportBlock& block) {
                                         // With a chosen statistic `held` is empty, so nothing is
                                         // removed.
                                         return takenByDefault(block) && block.name() != file.perWellBlock;
                                     }),
                      file.blocks.end());
    // Must use the separator given to the CsvReader above, or the held rows would split into other
    // cells than the rest.
    for (ExportBlock& block : file.blocks) {
        block.tokenise(separator);
    }
    return {};
}

void applyGivenIds(const ExportFile& file, const Plate& plate, const RolesFile& roles, std::vector<std::string>& ids) {
    if (file.givenIds.empty()) {
        return;
    }
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        // A sample is judged by its first well alone; IDs given to its other wells are not looked
        // at. Rows count from 1 and 0 means none, so row 3 reads givenIds[2]. A sample without a
        // given ID, or named in the roles file, keeps the ID it has. `ids` must already hold an
        // entry for each sample.
        const std::size_t row = plate.wells[plate.samples[sample].firstWell].row;
        if (row == 0 || row > file.givenIds.size() || file.givenIds[row - 1].empty() ||
            roles.count(plate.samples[sample].name) != 0) {
            continue;
        }
        ids[sample] = file.givenIds[row - 1];
    }
}

}  // namespace luminex
