/*
 * Writes, reads and acts on the journal that lets a set of files be replaced as one. A run calls
 * startJournal() before it moves anything and markReplaced() once the new files are in place; the
 * suffix of the journal's name thus records which way an interrupted set must go.
 * mendInterruptedReplacements() finds journals of ended runs, claims each by renaming it, parses
 * it, and then either puts the earlier files back or removes their copies. Both of those steps
 * look at what exists on the disk, so they can be repeated after being cut off halfway.
 */
#include "io/replacement_journal.h"

#include <algorithm>
#include <cstdint>

#include "io/removed_entry.h"
#include "platform/temporary_name.h"

namespace luminex {

namespace {

// parseJournal() compares this line exactly, so after a change to it the journals that ended runs
// left behind are rejected and their sets stay unmended.
constexpr std::string_view kFirstLine = "luminex-prep: these files are being replaced together";
// A journal is a few lines per file; anything far larger is not one.
constexpr std::size_t kMostJournalBytes = std::size_t{64} << 20;

// Tabs separate the fields and newlines end the records, so neither may appear raw inside a name.
// A name of a, tab, b is written as the four characters a\tb, and a backslash is doubled so that
// unescape() can tell the two apart.
void appendEscaped(std::string& text, std::string_view field) {
    for (const char c : field) {
        switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            default:
                text += c;
        }
    }
}

// Undoes appendEscaped(). A lone backslash at the end or an unknown escape gives false, as
// appendEscaped() writes neither; `out` then holds only the part decoded so far.
bool unescape(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] != '\\') {
            out += field[at];
            continue;
        }
        if (++at == field.size()) {
            return false;
        }
        switch (field[at]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A journal is trusted only with names inside its own folder, and only with
// temporary files and copies named as this program names them, so that a
// damaged or crafted one can move or remove nothing else.
bool isPlainName(std::string_view name) {
#ifdef _WIN32
    // The explicit length keeps the zero byte among the separators; built from the literal alone,
    // the view would end before it.
    const std::string_view separators("/\\\0", 3);
#else
    const std::string_view separators("/\0", 2);
#endif
    return !name.empty() && name != "." && name != ".." && name.find_first_of(separators) == std::string_view::npos;
}

bool isTemporaryName(std::string_view name) {
    std::uint64_t owner = 0;
    return parseTemporaryName(name, owner);
}

// A copy's name is a whole temporary name plus the suffix. endsWith() checks the length first, so
// the subtraction cannot wrap around.
bool isCopyName(std::string_view name) {
    return endsWith(name, kEarlierCopySuffix) &&
           isTemporaryName(name.substr(0, name.size() - kEarlierCopySuffix.size()));
}

// Reads the whole file `path` as raw bytes; false with the reason.
bool readWhole(const FileSystem& fs, const std::string& path, std::string& bytes, std::string& reason) {
    FileHandle file = kNoFile;
    Status status = fs.openForReading(path, file);
    if (!status.ok()) {
        reason = status.reason();
        return false;
    }
    bytes.clear();
    char chunk[16384];
    for (;;) {
        std::size_t count = 0;
        status = fs.read(file, chunk, sizeof chunk, count);
        // Ends on a failure, at the end of the file, or once the limit is passed. The size is
        // tested before the chunk is added, so at most one chunk beyond the limit is held in
        // memory.
        if (!status.ok() || count == 0 || bytes.size() > kMostJournalBytes) {
            break;
        }
        bytes.append(chunk, count);
    }
    // Reached however the loop ended, so the handle is released before a failed read is reported.
    fs.close(file);
    if (!status.ok()) {
        reason = status.reason();
        return false;
    }
    return true;
}

}  // namespace

// One record per file: name, temporary, earlier copy. An empty field still gets its tab, so a name
// that had no earlier file ends in a tab, and one that is only to be emptied has two tabs side by
// side.
std::string journalText(const std::vector<ReplacedFile>& files) {
    std::string text(kFirstLine);
    text += '\n';
    for (const ReplacedFile& file : files) {
        appendEscaped(text, file.name);
        text += '\t';
        appendEscaped(text, file.temporary);
        text += '\t';
        appendEscaped(text, file.earlier);
        text += '\n';
    }
    // Shows that the text is whole. A file named "end" cannot be mistaken for it, because its
    // record contains two tabs.
    text += "end\n";
    return text;
}

// True only if the first line matches, each record is valid and "end" is the last line; empty text
// is false. After false, `files` may hold the records read before the bad one, so it must not be
// used.
bool parseJournal(std::string_view text, std::vector<ReplacedFile>& files) {
    files.clear();
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            return false;  // cut short
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != kFirstLine) {
                return false;
            }
            first = false;
            continue;
        }
        if (line == "end") {
            return at == text.size();
        }
        const std::size_t tab1 = line.find('\t');
        // A missing first tab is passed on as npos, so the next test covers lines with too few
        // tabs as well as too many. In "a\tb\tc" with real tabs, tab1 is 1 and tab2 is 3, and the
        // middle field is one character from position 2.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
            return false;
        }
        ReplacedFile file;
        // The line is split before it is unescaped, since an escaped tab would otherwise look like
        // a separator. A record needs a temporary or an earlier copy; with neither there is
        // nothing to move.
        if (!unescape(line.substr(0, tab1), file.name) ||
            !unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), file.temporary) ||
            !unescape(line.substr(tab2 + 1), file.earlier) || !isPlainName(file.name) ||
            (file.temporary.empty() && file.earlier.empty()) ||
            (!file.temporary.empty() && !isTemporaryName(file.temporary)) ||
            (!file.earlier.empty() && !isCopyName(file.earlier))) {
            return false;
        }
        files.push_back(std::move(file));
    }
    return false;
}

// The text is written and synced under a temporary name and only then renamed, so that a journal's
// name never stands for a half-written record. Use `path` only on success: it is set before the
// rename is tried.
Status startJournal(const FileSystem& fs, const std::string& folder, const std::vector<ReplacedFile>& files,
                    std::string& path) {
    FileHandle file = kNoFile;
    std::string temporary;
    Status status = fs.createTemporary(folder, "replacing", file, temporary);
    if (!status.ok()) {
        return status;
    }
    const std::string text = journalText(files);
    status = fs.write(file, text.data(), text.size());
    if (status.ok()) {
        status = fs.sync(file);
    }
    // Closed even after a failed write or sync; the first failure is the one reported.
    const Status closed = fs.close(file);
    if (status.ok()) {
        status = closed;
    }
    if (status.ok()) {
        path = temporary + std::string(kReplacingSuffix);
        status = fs.replace(temporary, path);
    }
    if (!status.ok()) {
        fs.remove(temporary);
        return status;
    }
    status = fs.syncFolder(folder);
    if (!status.ok()) {
        // The caller must not have moved any file yet, so the journal can go without leaving
        // anything to mend.
        fs.remove(path);
    }
    return status;
}

// This rename is the turning point: a run that ends before it has its earlier files put back, one
// that ends after it has only the copies removed. `path` must end in kReplacingSuffix, whose
// length is cut off, and changes only on success.
Status markReplaced(const FileSystem& fs, std::string& path) {
    const std::string replaced = path.substr(0, path.size() - kReplacingSuffix.size()) + std::string(kReplacedSuffix);
    Status status = fs.replace(path, replaced);
    if (!status.ok()) {
        return status;
    }
    path = replaced;
    return status;
}

Mended restoreEarlierFiles(const FileSystem& fs, const std::string& folder, const std::vector<ReplacedFile>& files) {
    Mended mended;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        const std::string path = pathInFolder(folder, file->name);
        const std::string temporary = file->temporary.empty() ? "" : pathInFolder(folder, file->temporary);
        // A temporary file still there was never put in place: its name
        // holds what it held before, or (moved aside) nothing.
        const bool newInPlace = !temporary.empty() && !fs.exists(temporary);
        if (!file->earlier.empty()) {
            const std::string copy = pathInFolder(folder, file->earlier);
            // Without a copy, the earlier file was never moved aside or is already back, so the
            // name is left alone.
            if (fs.exists(copy)) {
                Status back = fs.replace(copy, path);
                // A folder cannot be renamed onto another, as a file can onto
                // a file: a new folder in place goes back under its
                // temporary name first (removed below with the rest).
                std::vector<std::string> entries;
                bool stillInPlace = newInPlace;
                // Listing serves as the test for a folder. If the second rename fails too, the
                // name is empty, which is why stillInPlace was cleared and the name is not
                // reported as holding a new file.
                if (!back.ok() && newInPlace && fs.listFolder(path, entries).ok() && fs.replace(path, temporary).ok()) {
                    stillInPlace = false;
                    back = fs.replace(copy, path);
                }
                if (back.ok()) {
                    mended.restored.push_back(file->name);
                } else {
                    mended.earlierKeptAs.emplace_back(file->name, file->earlier);
                    if (stillInPlace) {
                        mended.newFiles.push_back(file->name);
                    }
                }
            }
        } else if (newInPlace && fs.exists(path)) {
            // The name had no earlier file, so removing the new one restores its former state.
            if (removeEntry(fs, path).ok()) {
                mended.removed.push_back(file->name);
            } else {
                mended.newFiles.push_back(file->name);
            }
        }
        // Looked up again because a new folder may have just gone back under this name.
        if (!temporary.empty() && fs.exists(temporary)) {
            const Status removed = removeEntry(fs, temporary);
            if (!removed.ok()) {
                mended.temporariesLeft.push_back("the temporary file " + temporary + " could not be removed (" +
                                                 removed.reason() + ") and is left behind");
            }
        }
    }
    // The files were handled last to first; turning these lists round gives them in the journal's
    // order.
    std::reverse(mended.restored.begin(), mended.restored.end());
    std::reverse(mended.removed.begin(), mended.removed.end());
    std::reverse(mended.newFiles.begin(), mended.newFiles.end());
    std::reverse(mended.earlierKeptAs.begin(), mended.earlierKeptAs.end());
    // Until the folder is synced the files may not be back on the disk, so
    // the journal must stay.
    const Status synced = fs.syncFolder(folder);
    if (!synced.ok()) {
        mended.notSynced = synced.reason();
    }
    return mended;
}

// Finishes a replacement whose new files are all in place, so only copies are touched. A copy
// already gone is skipped, and one may be a folder, hence removeEntry().
Mended removeEarlierCopies(const FileSystem& fs, const std::string& folder, const std::vector<ReplacedFile>& files) {
    Mended mended;
    for (const ReplacedFile& file : files) {
        if (file.earlier.empty()) {
            continue;
        }
        const std::string copy = pathInFolder(folder, file.earlier);
        if (fs.exists(copy) && !removeEntry(fs, copy).ok()) {
            mended.copiesLeft.push_back(copy);
        }
    }
    return mended;
}

bool isJournalName(std::string_view name, std::uint64_t& processId) {
    for (const std::string_view suffix : {kReplacingSuffix, kReplacedSuffix}) {
        if (endsWith(name, suffix) && parseTemporaryName(name.substr(0, name.size() - suffix.size()), processId)) {
            return true;
        }
    }
    return false;
}

std::vector<MendedReplacement> mendInterruptedReplacements(const FileSystem& fs, const std::string& folder) {
    std::vector<MendedReplacement> found;
    std::vector<std::string> names;
    if (!fs.listFolder(folder, names).ok()) {
        return found;
    }
    // Makes the order of mending independent of the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    const std::uint64_t self = currentProcessId();
    for (const std::string& name : names) {
        std::uint64_t owner = 0;
        // A run that may still be alive could be in the middle of moving its files, so its journal
        // is left to it, as are this process's own.
        if (!isJournalName(name, owner) || owner == self || fs.processMayBeRunning(owner)) {
            continue;
        }
        MendedReplacement replacement;
        // Claimed first, under a name of this process, so that of two runs
        // starting in the folder at once only one mends the set (the other
        // could take the first one's new files for the ended run's); a run
        // ended while mending leaves it to the next run in turn.
        const bool finished = endsWith(name, kReplacedSuffix);
        // The suffix is carried over, so that if this run ends midway the next one still mends in
        // the same direction.
        replacement.journal = nextTemporaryName("abcdefghijklmnopqrstuvwxyz0123456789", self) +
                              std::string(finished ? kReplacedSuffix : kReplacingSuffix);
        const std::string path = pathInFolder(folder, replacement.journal);
        if (!fs.replace(pathInFolder(folder, name), path).ok()) {
            continue;
        }
        std::string text;
        std::vector<ReplacedFile> files;
        // A journal that cannot be read or parsed moves nothing and stays in the folder under its
        // new name; the caller learns the reason.
        if (!readWhole(fs, path, text, replacement.reason)) {
            replacement.readable = false;
        } else if (!parseJournal(text, files)) {
            replacement.readable = false;
            replacement.reason = "it is not a whole record of a replacement";
        } else {
            replacement.finished = finished;
            replacement.mended =
                replacement.finished ? removeEarlierCopies(fs, folder, files) : restoreEarlierFiles(fs, folder, files);
            // Otherwise the journal stays as the only record of which copy belongs to which name,
            // for a run after this process has ended.
            if (replacement.mended.complete()) {
                fs.remove(path);
            }
        }
        found.push_back(std::move(replacement));
    }
    return found;
}

}  // namespace luminex
