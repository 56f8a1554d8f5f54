/*
 * Tells the person at the terminal how an import went, reading the job and changing nothing in it.
 * Problems found in the four input files go out through the reporter, and the result says whether
 * one of them is more than a note. The summary then goes to a stream in a fixed order: what was
 * read, what the plate holds, which tables were written or removed, and what is left to do. Its
 * sample and well figures come from one count over the plate by role, and names and cells taken
 * from the user's files pass through the escaping helper first.
 */
#include "import/import_summary.h"

#include <string_view>
#include <unordered_set>

#include "import/import_stages.h"
#include "report/counted.h"

namespace luminex {

namespace {

// A header cell as the summary shows it: control bytes as \xNN, as standard
// error shows them, so that an export cannot move or recolour a terminal.
std::string shown(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string safe;
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or more would compare as negative, be escaped and
        // index kHex out of range. As unsigned it passes through, so UTF-8 letters stay readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            safe += "\\x";
            // The high half of the byte comes first: 0x1B gives 1 and 11, written as \x1B.
            safe += kHex[byte >> 4];
            safe += kHex[byte & 0xF];
        } else {
            safe += c;
        }
    }
    return safe;
}

bool needsAPerson(const std::vector<Problem>& problems) {
    for (const Problem& problem : problems) {
        // rfind from position 0 can match only at the start, so this tests the prefix. One problem
        // without it is enough; an empty list needs nobody.
        if (problem.text.rfind("note: ", 0) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Entries of plate.samples may share an ID. Their wells all add up, but the sample counts once:
// two entries with ID S1 and 2 wells each give 4 wells and 1 sample.
RoleCounts countRoles(const Plate& plate, const std::vector<std::string>& ids) {
    RoleCounts counts;
    // Holds views into `ids`, which stays unchanged while the set lives.
    std::unordered_set<std::string_view> seen;
    seen.reserve(plate.samples.size());
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        // The role is the index into both arrays of RoleCounts, so a new SampleRole value needs
        // larger arrays there.
        const auto role = static_cast<std::size_t>(roleOfId(ids[sample]));
        counts.wells[role] += plate.samples[sample].wellCount;
        if (seen.insert(ids[sample]).second) {
            ++counts.samples[role];
        }
    }
    return counts;
}

// Explains every problem, notes included, but returns true only when some file has a problem that
// is not a note.
bool reportWarnings(const ImportJob& job, const Reporter& report) {
    // The members are references, so no list is copied, and the order here is the order of the
    // report.
    const struct {
        const std::string& fileName;
        const std::vector<Problem>& problems;
    } files[] = {
        {job.settings.rolesFile, job.rolesWarnings},
        {job.layoutFile, job.layoutWarnings},
        {job.settings.exportFile, job.exportWarnings},
        {job.concentrationsSource, job.concentrationWarnings},
    };
    bool warned = false;
    for (const auto& file : files) {
        for (const Problem& problem : file.problems) {
            explainProblem(report, file.fileName, problem);
        }
        // Keeps an earlier true: a warning about the roles file still counts when the later files
        // hold only notes.
        warned = needsAPerson(file.problems) || warned;
    }
    return warned;
}

// Needs a job whose plate.block is set, since it is dereferenced without a test.
void printSummary(std::ostream& out, const ImportJob& job) {
    const ImportedPlate& imported = job.imported;
    const ExportFile& exportFile = job.exportFile;
    const Plate& plate = job.plate;
    const RoleCounts counts = countRoles(plate, imported.ids);
    const auto role = [](SampleRole r) { return static_cast<std::size_t>(r); };
    // Plain UTF-8 gets no remark; only a decoding that involved Windows-1252 is mentioned, since
    // characters could then have been misread.
    const char* encoding = job.exportText.encoding == TextEncoding::Windows1252 ? " (as Windows-1252 text)"
                           : job.exportText.encoding == TextEncoding::Mixed
                               ? " (as UTF-8 text with some bytes of Windows-1252)"
                               : "";
    out << "Read " << shown(job.settings.exportFile) << encoding << '\n';
    const PlateFacts& facts = job.plateFacts;
    out << "  instrument   " << (facts.instrument.empty() ? "not named" : shown(facts.instrument));
    if (!facts.serial.empty()) {
        out << ", serial " << shown(facts.serial);
    }
    out << '\n';
    out << "  software     " << (facts.software.empty() ? "not named" : shown(facts.software)) << '\n';
    out << "  block        " << shown(plate.block->name()) << " (line " << plate.block->line() << ")";
    if (!exportFile.statisticReason.empty()) {
        out << ": " << exportFile.statisticReason;
    }
    out << '\n';
    if (!facts.format.empty()) {
        out << "  format       " << shown(facts.format) << '\n';
    }
    for (const std::string& line : exportFile.summaryLines) {
        out << shown(line) << '\n';
    }
    out << "  analytes     " << plate.analytes.size() << '\n';
    out << "  wells        " << plate.wells.size();
    if (!job.layoutFile.empty()) {
        out << ", " << plural(job.wellsRenamedByLayout, "well") << " renamed by " << shown(job.layoutFile);
    }
    out << '\n';
    // The standards are in level order, so the first and last give the range. Seven levels in
    // duplicate read as 7 levels, S1 to S7, in 14 wells.
    out << "  standards    " << plural(imported.standards.size(), "level");
    if (!imported.standards.empty()) {
        out << ", " << shown(imported.standards.front()) << " to " << shown(imported.standards.back()) << ", in "
            << plural(counts.wells[role(SampleRole::Standard)], "well");
    }
    out << '\n';
    out << "  controls     " << plural(counts.samples[role(SampleRole::Control)], "sample") << " in "
        << plural(counts.wells[role(SampleRole::Control)], "well") << '\n';
    out << "  backgrounds  " << plural(counts.wells[role(SampleRole::Background)], "well") << '\n';
    out << "  targets      " << plural(counts.samples[role(SampleRole::Target)], "sample") << " in "
        << plural(counts.wells[role(SampleRole::Target)], "well") << '\n';
    // The FI and concentration tables are always listed, so there are at least two names and the
    // last one always follows " and ".
    std::vector<std::string> written = {job.fiPath, job.concPath};
    if (!job.dilutionsPath.empty()) {
        written.push_back(job.dilutionsPath);
    }
    written.insert(written.end(), job.writtenCheckTables.begin(), job.writtenCheckTables.end());
    out << "Wrote ";
    for (std::size_t at = 0; at < written.size(); ++at) {
        // Three names come out as "a, b and c", two as "a and b".
        out << (at == 0 ? "" : at + 1 == written.size() ? " and " : ", ") << shown(written[at]);
    }
    out << '\n';
    for (const std::string& removed : job.removedTables) {
        out << "Removed " << shown(removed) << ", a table of an earlier import: this export has nothing to put in it\n";
    }
    if (!job.standardLookalikes.empty()) {
        out << "No sample is a standard. A roles file (--roles FILE) holding these lines, each a sample name, a tab "
               "and its ID, would make the samples that look like standards the levels S1, S2, ... in this order "
               "(S1 the highest concentration, as Standard1 is):\n";
        for (std::size_t at = 0; at < job.standardLookalikes.size(); ++at) {
            // The position sets the level, so the third name gets S3. The tab makes each line
            // usable in a roles file as it stands.
            out << shown(job.standardLookalikes[at]) << "\tS" << at + 1 << '\n';
        }
    }
    // A null pointer means no concentrations are known, which matters only when there are
    // standards to fill in.
    if (imported.concentrations == nullptr && !imported.standards.empty()) {
        out << shown(job.concPath) << " holds no expected concentrations: before converting, fill them in, or "
            << "import again with --concentrations FILE, --top-concentration VALUE (standards in a dilution series) "
            << "or --relative-units\n";
    }
}

}  // namespace luminex
