/*
 * Gives each sample of a plate a short ID, and reads role and order back out of an ID. readRoles
 * fills a map from sample name to ID; assignSampleIds then looks each name up there first, falls
 * back on the built-in name patterns, and numbers the rest. That lookup also marks the map entries
 * it used, so readRoles has to finish before it. roleOfId and levelOf work on finished IDs alone,
 * without the names.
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

// The number of a digit string, saturating instead of overflowing.
unsigned long numberOf(std::string_view digits) {
    unsigned long number = 0;
    for (const char c : digits) {
        const auto digit = static_cast<unsigned long>(c - '0');
        // Tests before multiplying, so the product cannot wrap. With a 64-bit unsigned long,
        // 1844674407370955161 followed by 5 still gives the exact maximum, while followed by 6 it
        // returns the maximum early.
        if (number > (std::numeric_limits<unsigned long>::max() - digit) / 10) {
            return std::numeric_limits<unsigned long>::max();
        }
        number = number * 10 + digit;
    }
    return number;
}

// The default name's role and number, when `name` is one.
bool parseDefaultName(std::string_view name, SampleRole& role, unsigned long& number) {
    for (const DefaultName& candidate : kDefaultNames) {
        const std::string_view prefix = candidate.prefix;
        // The size test leaves at least one character after the prefix, so a bare "Standard" is no
        // default name. Case counts too: "Control2" gives Control and 2, "control2" gives nothing.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            isAllDigits(name.substr(prefix.size()))) {
            role = candidate.role;
            number = numberOf(name.substr(prefix.size()));
            return true;
        }
    }
    return false;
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

SampleRole roleOfId(std::string_view id) {
    if (isStandardId(id)) {
        return SampleRole::Standard;
    }
    if (isTargetId(id)) {
        return SampleRole::Target;
    }
    return !id.empty() && (id[0] == 'B' || id[0] == 'b') ? SampleRole::Background : SampleRole::Control;
}

unsigned long levelOf(std::string_view id) {
    // substr(1) throws on an empty view, hence the guard. "S10" gives 10; an ID such as "Sx" gives
    // the maximum and so sorts last.
    const std::string_view digits = id.empty() ? id : id.substr(1);
    return isAllDigits(digits) ? numberOf(digits) : std::numeric_limits<unsigned long>::max();
}

std::optional<Problem> readRoles(CsvReader& reader, RolesFile& roles) {
    CsvRecord record;
    while (reader.next(record)) {
        if (record.empty()) {
            continue;
        }
        if (record.fields.size() != 2 || record.fields[0].empty()) {
            return Problem{record.line, "a line of a roles file holds a sample name and its ID, separated by a tab"};
        }
        const std::string_view name = record.fields[0];
        const std::string id(record.fields[1]);
        if (breaksTableCell(id) || breaksTableCell(name)) {
            return Problem{record.line, "a name or an ID holds a line break, which a tab-separated table cannot hold"};
        }
        // emplace keeps the first entry of a name, so a repeated line with the same ID passes and
        // the first line number stays for the messages; only a different ID is refused.
        const auto [known, added] = roles.emplace(name, RoleMapping{id, record.line});
        if (!added && known->second.id != id) {
            return Problem{record.line, "the sample " + quoted(name) + " is given the ID " + quoted(id) + " here and " +
                                            quoted(known->second.id) + " on line " +
                                            std::to_string(known->second.line)};
        }
    }
    if (reader.unclosedQuoteLine() != 0) {
        return Problem{reader.unclosedQuoteLine(), "a quote opened here is never closed"};
    }
    return std::nullopt;
}

std::string assignSampleIds(const Plate& plate, RolesFile& roles, std::vector<std::string>& ids) {
    struct Naming {
        SampleRole byName = SampleRole::Target;  // the role the name itself says
        bool fromRoles = false;
    };
    std::vector<Naming> namings(plate.samples.size());
    ids.assign(plate.samples.size(), std::string());
    unsigned long highestUnknown = 0;
    // This pass must end before any typed name is numbered, since an Unknown may come later in the
    // plate. With "serum", "Unknown3" and "Unknown7", the highest is 7 and "serum" becomes X8.
    // Unknown names count here even when the roles file overrides them.
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        SampleRole role = SampleRole::Target;
        unsigned long number = 0;
        if (parseDefaultName(plate.samples[sample].name, role, number)) {
            namings[sample].byName = role;
            if (role == SampleRole::Target) {
                highestUnknown = std::max(highestUnknown, number);
            }
        }
    }
    unsigned long nextTyped = highestUnknown;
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
        unsigned long number = 0;
        if (parseDefaultName(name, role, number)) {
            // Indexed by the value of SampleRole, so the letters must follow the order of that
            // enum. Backgrounds take the bare "B" without their number.
            static const char kLetter[] = {'S', 'C', 'B', 'X'};
            ids[sample] = role == SampleRole::Background ? std::string("B")
                                                         : kLetter[static_cast<int>(role)] + std::to_string(number);
        } else {
            ids[sample] = "X" + std::to_string(++nextTyped);
        }
    }

    // One ID for two names: only where the roles file says so for both, and
    // only for names that say the same role.
    std::unordered_map<std::string_view, std::size_t> firstWithId;
    for (std::size_t sample = 0; sample < plate.samples.size(); ++sample) {
        // The keys are views into `ids`, so no ID may change during this loop. Comparing with the
        // first holder is enough: if every later holder agrees with it, they agree with each
        // other.
        const auto [first, added] = firstWithId.emplace(ids[sample], sample);
        if (added) {
            continue;
        }
        const std::size_t other = first->second;
        const Naming& a = namings[other];
        const Naming& b = namings[sample];
        if (a.fromRoles != b.fromRoles) {
            const std::size_t mapped = a.fromRoles ? other : sample;
            const std::size_t byDefault = a.fromRoles ? sample : other;
            return "the roles file gives " + quoted(plate.samples[mapped].name) + " the ID " + quoted(ids[sample]) +
                   ", which " + quoted(plate.samples[byDefault].name) + " has by its name";
        }
        // A name of no default form counts as a target. So "Mix" and "Standard2" both mapped to S2
        // are refused, while "Mix" and "Serum" may share it. Names that both got their ID by
        // default pass, as "Background1" and "Background2" do with B.
        if (a.fromRoles && a.byName != b.byName) {
            return "the roles file gives one ID, " + quoted(ids[sample]) + ", to " + quoted(plate.samples[other].name) +
                   " (" + roleWord(a.byName) + " by its name) and to " + quoted(plate.samples[sample].name) + " (" +
                   roleWord(b.byName) + " by its name)";
        }
    }
    return {};
}

}  // namespace luminex
