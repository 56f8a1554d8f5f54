/*
 * Sweeps a folder for what ended runs left in it and words the outcome for the user. The sweep has
 * the journals mended first, then lists the folder and judges each name by the process id parsed
 * from it: copies of earlier files are reported, plain temporaries are deleted, and names of this
 * process or one that may be running are passed over. The wording half reads nothing but the
 * result struct, so it never touches the disk.
 */
#include "io/stale_temporaries.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "io/removed_entry.h"
#include "platform/temporary_name.h"

namespace luminex {

namespace {

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t at = 0; at < names.size(); ++at) {
        // The first name is tested before the last, so a single name gets no " and " in front of
        // it.
        text += at == 0 ? "" : at + 1 == names.size() ? " and " : ", ";
        text += names[at];
    }
    return text;
}

// Gives the outcome first, then one clause for each thing that could not be done. An unreadable
// journal returns at once, because nothing was done for it and `mended` has nothing to tell.
std::string describeReplacement(const MendedReplacement& replacement) {
    if (!replacement.readable) {
        return "kept " + replacement.journal +
               ", the record of a replacement of files that a run left when it ended: it cannot be read (" +
               replacement.reason + "), so the copies of earlier files beside it are kept too";
    }
    const Mended& mended = replacement.mended;
    std::string text;
    if (replacement.finished) {
        text =
            "a run that ended while replacing its files had put every new one in place: removed the copies of "
            "the earlier files it kept";
    } else if (mended.restored.empty() && mended.removed.empty()) {
        text = "a run that ended as it began to replace its files had moved none of them: each is as it was";
    } else {
        text = "mended the files a run left half replaced when it ended:";
        if (!mended.restored.empty()) {
            text += " put back the earlier " + listed(mended.restored);
        }
        if (!mended.removed.empty()) {
            // The semicolon is needed only after a "put back" clause. With a and b restored and c
            // removed the text runs "put back the earlier a and b; removed the new c, which had no
            // earlier file".
            text += std::string(mended.restored.empty() ? "" : ";") + " removed the new " + listed(mended.removed) +
                    (mended.removed.size() == 1 ? ", which had no earlier file" : ", which had no earlier files");
        }
    }
    for (const std::string& name : mended.newFiles) {
        text += "; " + name + " still holds the new file";
    }
    for (const auto& [name, copy] : mended.earlierKeptAs) {
        text += "; the earlier " + name + " is still kept as " + copy;
    }
    for (const std::string& copy : mended.copiesLeft) {
        text += "; the copy of an earlier file " + copy + " could not be removed";
    }
    if (!mended.notSynced.empty()) {
        text += "; the folder could not be synced to the disk (" + mended.notSynced + ")";
    }
    for (const std::string& left : mended.temporariesLeft) {
        text += "; " + left;
    }
    // complete() does not look at temporariesLeft, so a leftover temporary file alone does not
    // promise another try.
    if (!mended.complete()) {
        text += "; the next run tries again, as its record " + replacement.journal + " stays";
    }
    return text;
}

}  // namespace

StaleTemporaries removeStaleTemporaries(const FileSystem& files, const std::string& folder) {
    StaleTemporaries found;
    // Mending comes before the listing because it moves and removes files: a list taken first
    // would name files that are gone, and copies that a journal still accounts for.
    found.replacements = mendInterruptedReplacements(files, folder);
    std::vector<std::string> names;
    // What was mended is returned even when the listing fails.
    if (!files.listFolder(folder, names).ok()) {
        return found;
    }
    // Sorted so that the report does not depend on the order in which the system lists a folder.
    std::sort(names.begin(), names.end());
    const std::uint64_t self = currentProcessId();
    constexpr std::string_view kEarlier = kEarlierCopySuffix;
    for (const std::string& name : names) {
        std::uint64_t owner = 0;
        // The length test comes first: it keeps the subtraction from wrapping on short names and
        // rules out a bare ".earlier". Only then is the part before the suffix parsed, which also
        // fills `owner`.
        const bool earlierCopy =
            name.size() > kEarlier.size() &&
            name.compare(name.size() - kEarlier.size(), kEarlier.size(), kEarlier) == 0 &&
            parseTemporaryName(std::string_view(name).substr(0, name.size() - kEarlier.size()), owner);
        // This branch leaves the loop body in either case, so an earlier copy cannot reach the
        // removal below.
        if (earlierCopy) {
            if (owner != self && !files.processMayBeRunning(owner)) {
                found.earlierCopies.push_back(name);
            }
            continue;
        }
        // Parsing has to stand first, since the other two tests use the `owner` it sets.
        if (!parseTemporaryName(name, owner) || owner == self || files.processMayBeRunning(owner)) {
            continue;
        }
        // A folder of them too: the files a run staged to take a name together.
        const Status removed = removeEntry(files, pathInFolder(folder, name));
        // A failure is noted with its reason and the sweep goes on to the next name.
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
    for (const MendedReplacement& replacement : found.replacements) {
        // An empty `text` marks the first clause throughout this function, so the separators come
        // out right whichever of the lists are empty.
        text += (text.empty() ? "" : "; ") + describeReplacement(replacement);
    }
    if (!found.removed.empty()) {
        const std::size_t count = found.removed.size();
        text += text.empty() ? "" : "; ";
        text += "removed " + std::to_string(count) + (count == 1 ? " temporary file" : " temporary files") +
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
