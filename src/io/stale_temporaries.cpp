/*
 * Sweeps a folder for leftovers of ended runs and turns the result into one line of text. Each
 * name is parsed for the process id it carries, that process is checked, and the name then lands
 * in one of three lists or is passed over. The describing function reads those lists and touches
 * no file.
 */
#include "io/stale_temporaries.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/temporary_name.h"

namespace luminex {

StaleTemporaries removeStaleTemporaries(const FileSystem& files, const std::string& folder) {
    StaleTemporaries found;
    std::vector<std::string> names;
    if (!files.listFolder(folder, names).ok()) {
        return found;
    }
    // Sorting makes the lists, and so the message, independent of the order in which the folder
    // was listed.
    std::sort(names.begin(), names.end());
    const std::uint64_t self = currentProcessId();
    constexpr std::string_view kEarlier = ".earlier";
    for (const std::string& name : names) {
        std::uint64_t owner = 0;
        // The suffix is cut off before parsing, so a name counts as an earlier copy only if what
        // precedes ".earlier" is itself a temporary name; the parse also fills in owner.
        const bool earlierCopy =
            name.size() > kEarlier.size() &&
            name.compare(name.size() - kEarlier.size(), kEarlier.size(), kEarlier) == 0 &&
            parseTemporaryName(std::string_view(name).substr(0, name.size() - kEarlier.size()), owner);
        if (earlierCopy) {
            if (owner != self && !files.processMayBeRunning(owner)) {
                found.earlierCopies.push_back(name);
            }
            continue;
        }
        // The parse comes first because owner means nothing until it succeeds; a file of this very
        // process is skipped without asking the system.
        if (!parseTemporaryName(name, owner) || owner == self || files.processMayBeRunning(owner)) {
            continue;
        }
        const SystemStatus removed = files.remove(pathInFolder(folder, name));
        if (removed.ok()) {
            found.removed.push_back(name);
        } else {
            found.kept.emplace_back(name, removed.reason());
        }
    }
    return found;
}

std::string describeStaleTemporaries(const StaleTemporaries& found) {
    std::string text;
    if (!found.removed.empty()) {
        const std::size_t count = found.removed.size();
        text = "removed " + std::to_string(count) + (count == 1 ? " temporary file" : " temporary files") +
               " left by a run that ended before it finished writing:";
        for (const std::string& name : found.removed) {
            text += " " + name;
        }
    }
    for (const auto& [name, reason] : found.kept) {
        text += text.empty() ? "" : "; ";
        text += "could not remove " + name + ", a temporary file left by a run that ended before it finished (" +
                reason + ")";
    }
    for (const std::string& name : found.earlierCopies) {
        text += text.empty() ? "" : "; ";
        text += "kept " + name +
                ": a run that ended while replacing files left the earlier copy of one of them "
                "there";
    }
    return text;
}

}  // namespace luminex
