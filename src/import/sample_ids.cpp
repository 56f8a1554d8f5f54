/*
 * Gives every sample of a plate its ID, from a roles file or from the sample's own name, and reads
 * IDs back into roles and levels. The roles file is first read into a map by name; assigning then
 * looks each sample up there, falls back on the default names, numbers what is left as targets,
 * and last compares the IDs for duplicates. Assigning also marks the map's entries it used, so the
 * caller can suggest near names for the unmarked ones. Both steps stop at the first error and
 * leave what they had filled in place.
 */
#include "import/sample_ids.h"

#include <algorithm>
#include <limits>

#include "import/digits.h"
#include "report/reporter.h"
#include "tables/row.h"

namespace luminex {

namespace {

struct DefaultName {
    const char* prefix;
    SampleRole role;
};

const DefaultName kDefaultNames[] = {
    {"Standard", SampleRole::Standard},
    {"Control", SampleRole::Control},
    {"Background", SampleRole::Background},
    {"Unknown", SampleRole::Target},
};

// The largest sample number a default name may carry: larger ones are not
// taken for the instrument's numbering (no instrument counts that far), so
// that no number ever saturates or wraps round onto another sample's.
constexpr unsigned long long kLargestSampleNumber = 999999999999999999ULL;  // 18 digits

// The number of a digit string, or false when it exceeds kLargestSampleNumber.
bool sampleNumberOf(std::string_view digits, unsigned long long& number) {
    // Leading zeros go before the length is checked, so a long padded number still counts:
    // "Standard007" carries 7. The last digit stays, so "000" is 0.
    while (digits.size() > 1 && digits[0] == '0') {
        digits.remove_prefix(1);
    }
    // Leaving here keeps `number` as the caller set it, and means the sum below runs over at most
    // 18 digits, which cannot overflow.
    if (digits.size() > 18) {
        return false;
    }
    number = 0;
    for (const char c : digits) {
        number = number * 10 + static_cast<unsigned long long>(c - '0');
    }
    return number <= kLargestSampleNumber;
}

// A background as labs name one: "Background" or "Blank" in any case,
// alone or numbered ("Blank2", "blank 2", "BACKGROUND_01", "Blank-3").
bool isBackgroundByName(std::string_view name) {
    // Digits go first and separators second, once each: "Blank-3" becomes "Blank-" and then
    // "Blank". In "Blank 2 " the trailing space shields the digit, so what is left is "Blank 2",
    // which is no background.
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') {
        name.remove_suffix(1);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '_' || name.back() == '-')) {
        name.remove_suffix(1);
    }
    const auto sameWord = [](std::string_view text, std::string_view word) {
        if (text.size() != word.size()) {
            return false;
        }
        for (std::size_t at = 0; at < text.size(); ++at) {
            // Only the text is folded, so `word` must be given in lower case.
            const char c = text[at] >= 'A' && text[at] <= 'Z' ? static_cast<char>(text[at] - 'A' + 'a') : text[at];
            if (c != word[at]) {
                return false;
            }
        }
        return true;
    };
    return sameWord(name, "background") || sameWord(name, "blank");
}

// The default name's role and number, when `name` is one.
bool parseDefaultName(std::string_view name, SampleRole& role, unsigned long long& number) {
    // Tried before the table, so a background keeps its role whatever its number, even one of more
    // than 18 digits, and reports the number 0.
    if (isBackgroundByName(name)) {
        role = SampleRole::Background;
        number = 0;
        return true;
    }
    for (const DefaultName& candidate : kDefaultNames) {
        const std::string_view prefix = candidate.prefix;
        // The prefix must match in case and be followed by digits only: "Standard3" is a default
        // name, while "standard3", "Standard" and "Standard 3" are not.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            isAllDigits(name.substr(prefix.size())) && sampleNumberOf(name.substr(prefix.size()), number)) {
            role = candidate.role;
            return true;
        }
    }
    return false;
}

// A name with case and surrounding spaces ignored (ASCII letters folded).
std::string looseKey(std::string_view name) {
    const std::size_t begin = name.find_first_not_of(' ');
    const std::size_t end = name.find_last_not_of(' ');
    // A name of spaces only, or an empty one, has no first character to keep and gives an empty
    // key; calling substr with npos would throw.
    std::string key(begin == std::string_view::npos ? std::string_view() : name.substr(begin, end - begin + 1));
    for (char& c : key) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// The Levenshtein distance of `a` and `b` in bytes, or `limit` when it is
// `limit` or more (the names' lengths alone can say so).
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
    // Each byte of difference in length costs at least one edit, so the table need not be filled
    // when the lengths are this far apart.
    const std::size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (apart >= limit) {
        return limit;
    }
    // One row stands for the whole table: after round i, row[j] is the distance between the first
    // i bytes of `a` and the first j of `b`. It starts as the cost of inserting j bytes into
    // nothing.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, since the next column needs it as
            // its diagonal. For "S1" and "S2" the row goes from 0 1 2 to 1 0 1 to 2 1 1, a
            // distance of 1.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return std::min(row[b.size()], limit);
}

const char* roleWord(SampleRole role) {
    switch (role) {
        case SampleRole::Standard:
            return "a standard";
        case SampleRole::Control:
            return "a control";
        case SampleRole::Background:
            return "a background";
        case SampleRole::Target:
            break;
    }
    return "a target";
}

}  // namespace

// The control is what is left once the other three tests fail, so a letter given a new meaning
// needs its own test before the last line.
SampleRole roleOfId(std::string_view id) {
    if (isStandardId(id)) {
        return SampleRole::Standard;
    }
    if (isTargetId(id)) {
        return SampleRole::Target;
    }
    return isBackgroundId(id) ? SampleRole::Background : SampleRole::Control;
}

unsigned long long levelOf(std::string_view id) {
    // Taking substr(1) of an empty view would throw, hence the test. The first character is
    // dropped whatever it is.
    const std::string_view digits = id.empty() ? id : id.substr(1);
    unsigned long long number = 0;
    return isAllDigits(digits) && sampleNumberOf(digits, number) ? number
                                                                 : std::numeric_limits<unsigned long long>::max();
}

Status readRoles(CsvReader& reader, RolesFile& roles) {
    CsvRecord record;
    bool first = true;
    while (reader.next(record)) {
        if (record.empty() || record.field(0).substr(0, 1) == "#") {
            continue;
        }
        // Comments and empty records do not clear `first`, so a header may stand below them. A
        // later line whose ID is "ID" is read as a mapping.
        const bool header = first && record.field(1) == "ID";
        first = false;
        if (header) {
            continue;
        }
        if (record.fields.size() != 2 || record.fields[0].empty()) {
            return Status::failureAt(record.line,
                                     "a line of a roles file holds a sample name and its ID, separated by a tab");
        }
        const std::string_view name = record.fields[0];
        const std::string id(record.fields[1]);
        if (breaksTableCell(id) || breaksTableCell(name)) {
            return Status::failureAt(record.line,
                                     "a name or an ID holds a line break, which a tab-separated table cannot hold");
        }
        if (id.find_first_not_of(' ') == std::string::npos) {
            return Status::failureAt(record.line, "the ID of " + quoted(name) + " is blank");
        }
        // emplace keeps the entry already there, so a line repeated with the same ID passes and
        // the mapping keeps the first line's number, which later messages name.
        const auto [known, added] = roles.emplace(name, RoleMapping{id, record.line});
        if (!added && known->second.id != id) {
            return Status::failureAt(record.line, "the sample " + quoted(name) + " is given the ID " + quoted(id) +
                                                      " here and " + quoted(known->second.id) + " on line " +
                                                      std::to_string(known->second.line));
        }
    }
    // Asked only once the records have run out; 0 means that no quote was left open.
    if (reader.unclosedQuoteLine() != 0) {
        return Status::failureAt(reader.unclosedQuoteLine(), "a quote opened here is never closed");
    }
    return {};
}

// Tries equality by loose key first and returns all such names; only when there are none does it
// measure edits, and then on the names as written, with case counting. The views returned refer to
// the text behind the plate's names.
std::vector<std::string_view> nearestSampleNames(const Plate& plate, std::string_view name) {
    std::vector<std::string_view> nearest;
    const std::string key = looseKey(name);
    for (const PlateSample& sample : plate.samples) {
        if (looseKey(sample.name) == key) {
            nearest.push_back(sample.name);
        }
    }
    if (!nearest.empty()) {
        return nearest;
    }
    // A typo is a few edits; further than a third of the name is another name.
    const std::size_t limit = std::max<std::size_t>(1, name.size() / 3) + 1;
    // `limit` is one more than the edits allowed, so a distance equal to it means too far. A name
    // of 9 bytes has the limit 4 and allows 3 edits; one of 2 bytes has the limit 2 and allows 1.
    std::size_t best = limit;
    for (const PlateSample& sample : plate.samples) {
        const std::size_t distance = editDistance(name, sample.name, limit);
        if (distance == limit) {
            continue;
        }
        // A nearer name throws out those collected so far, so the list holds names at one distance
        // only, the first three in the plate's order.
        if (distance < best) {
            best = distance;
            nearest.clear();
        }
        if (distance == best && nearest.size() < 3) {
            nearest.push_back(sample.name);
        }
    }
    return nearest;
}

Status assignSampleIds(const Plate& plate, RolesFile& roles, std::vector<std::string>& ids,
                       std::vector<Problem>& warnings) {
    struct Naming {
        SampleRole byName = SampleRole::Target;  // the role the name itself says
        bool fromRoles = false;
    };
    std::vector<Naming> namings(plate.samples.size());
    ids.assign(plate.samples.size(), std::string());
    unsigned long long highestUnknown = 0;
    // A pass of its own, because a typed name may stand before the highest Unknown<n>. With "Serum
    // A", "Unknown5", "Unknown2" the typed name must get X6, not X1. The role is noted even for
    // names the roles file overrides, for the conflict check at the end.
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        SampleRole role = SampleRole::Target;
        unsigned long long number = 0;
        if (parseDefaultName(plate.samples[sample].name, role, number)) {
            namings[sample].byName = role;
            if (role == SampleRole::Target) {
                highestUnknown = std::max(highestUnknown, number);
            }
        }
    }
    // At most kLargestSampleNumber plus the number of samples: no wrap.
    unsigned long long nextTyped = highestUnknown;
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const std::string_view name = plate.samples[sample].name;
        const auto mapped = roles.find(name);
        if (mapped != roles.end()) {
            ids[sample] = mapped->second.id;
            mapped->second.used = true;
            namings[sample].fromRoles = true;
            continue;
        }
        SampleRole role = SampleRole::Target;
        unsigned long long number = 0;
        if (parseDefaultName(name, role, number)) {
            // Indexed by the value of SampleRole, so the letters must stay in the order of that
            // enum. Backgrounds take a bare B without their number, so that they share one ID.
            static const char kLetter[] = {'S', 'C', 'B', 'X'};
            ids[sample] = role == SampleRole::Background ? std::string("B")
                                                         : kLetter[static_cast<int>(role)] + std::to_string(number);
        } else {
            ids[sample] = "X" + std::to_string(++nextTyped);
        }
    }

    // One ID for two names is refused where the roles file takes an ID
    // that a default name has, or joins names that say different roles;
    // otherwise it is a warning, since the converter takes the wells of both
    // as replicates of one sample.
    std::unordered_map<std::string_view, std::size_t> firstWithId;
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        const auto [first, added] = firstWithId.emplace(ids[sample], sample);
        if (added) {
            continue;
        }
        // Comparing with the first holder alone is enough: a sample that passed the checks below
        // agrees with it on where the ID came from and on the role.
        const std::size_t other = first->second;
        const Naming& a = namings[other];
        const Naming& b = namings[sample];
        // For example, the roles file gives "Serum A" the ID S1 while the plate also holds
        // "Standard1", which has S1 by its name.
        if (a.fromRoles != b.fromRoles) {
            const std::size_t mapped = a.fromRoles ? other : sample;
            const std::size_t byDefault = a.fromRoles ? sample : other;
            return Status::failure("the roles file gives " + quoted(plate.samples[mapped].name) + " the ID " +
                                   quoted(ids[sample]) + ", which " + quoted(plate.samples[byDefault].name) +
                                   " has by its name");
        }
        if (a.fromRoles && a.byName != b.byName) {
            return Status::failure("the roles file gives one ID, " + quoted(ids[sample]) + ", to " +
                                   quoted(plate.samples[other].name) + " (" + roleWord(a.byName) +
                                   " by its name) and to " + quoted(plate.samples[sample].name) + " (" +
                                   roleWord(b.byName) + " by its name)");
        }
        // "Blank" and "Background1" both get B by their names, and pooling them is expected, so
        // nothing is said.
        if (!a.fromRoles && a.byName == SampleRole::Background && b.byName == SampleRole::Background) {
            continue;
        }
        warnings.push_back({plate.lineOf(plate.wells[plate.samples[sample].firstWell]),
                            "warning: the samples " + quoted(plate.samples[other].name) + " and " +
                                quoted(plate.samples[sample].name) + " both have the ID " + quoted(ids[sample]) +
                                ", so the converter takes their wells as replicates of one sample"});
    }
    return {};
}

}  // namespace luminex
