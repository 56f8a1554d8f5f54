/*
 * Replaces, adds and removes several entries of one folder as a single change that can be undone.
 * commit() finishes the files, writes a journal of the planned renames, moves the earlier entries
 * aside, moves the new ones in and then marks the journal. A failure after the journal is written
 * leads to restoreEarlierFiles(), and success to removeEarlierCopies(). The journal is removed
 * only when that last step is complete, so that a later run can carry on from it. finished_ is set
 * by abandon() and commit(), after which the set takes nothing more.
 */
#include "io/output_file_set.h"

#include <cassert>

#include "io/removed_entry.h"
#include "io/replacement_journal.h"
#include "platform/temporary_name.h"

namespace luminex {

namespace {

// The file name part of `path`, as pathInFolder() joined it.
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name in `folder` that nothing stands under, to keep an earlier file
// under while the set is moved; empty when none is found.
std::string freeCopyName(const FileSystem& files, const std::string& folder) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The tries are bounded, so a folder where each name seems taken ends in a failure that
    // commit() reports, not in an endless loop.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = nextTemporaryName(kLetters, currentProcessId()) + std::string(kEarlierCopySuffix);
        if (!files.exists(pathInFolder(folder, name))) {
            return name;
        }
    }
    return std::string();
}

// A replacement under way counts for the signal handlers from construction
// to destruction, so every way out of commit() ends it.
class ReplacementUnderWay {
public:
    ReplacementUnderWay() : begun_(beginReplacement()) {}
    ReplacementUnderWay(const ReplacementUnderWay&) = delete;
    ReplacementUnderWay& operator=(const ReplacementUnderWay&) = delete;
    ~ReplacementUnderWay() {
        // Only a replacement that began is ended; when beginReplacement() refused, there is
        // nothing to close.
        if (begun_) {
            endReplacement();  // may end the process, by a signal that came meanwhile
        }
    }
    bool begun() const { return begun_; }

private:
    bool begun_;
};

}  // namespace

std::string explainOutputSetCommit(const OutputSetCommit& result) {
    std::string text;
    // Puts "; " between parts but not before the first, so a commit with nothing to report gives
    // an empty text.
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (!result.ok()) {
        add("not written: " + result.status.reason());
        // Said only when neither list has an entry; otherwise the loops below tell which paths
        // differ from before.
        if (result.newFiles.empty() && result.earlierFilesKeptAs.empty()) {
            add("no file was replaced: each is as it was before");
        }
        for (const std::string& path : result.newFiles) {
            add(path + " holds the new file");
        }
        for (const auto& [path, copy] : result.earlierFilesKeptAs) {
            add("the earlier " + path + " is kept as " + copy);
        }
        if (result.mendedLater) {
            add("the next run in this folder tries again to put the earlier files back");
        }
    }
    for (const std::string& copy : result.backupsLeft) {
        add("the copy of an earlier file " + copy + " could not be removed");
    }
    if (!result.notSynced.empty()) {
        add("the folder could not be synced to the disk (" + result.notSynced +
            "), so the copies of the earlier files stay until the next run in this folder removes them");
    }
    for (const std::string& left : result.temporariesLeft) {
        add(left);
    }
    return text;
}

OutputFileSet::OutputFileSet(const FileSystem& files) : fileSystem_(files) {}

OutputFileSet::~OutputFileSet() {
    if (!finished_) {
        abandon();
    }
}

Status OutputFileSet::open(const std::string& folder, const std::string& name, OutputFile*& file) {
    assert(!finished_);
    // Files, adopted entries and removals share the one folder_, so once the set holds something,
    // the folder must stay the same.
    assert((files_.empty() && toRemove_.empty() && adopted_.empty()) || folder == folder_);
    auto opened = std::make_unique<OutputFile>(fileSystem_);
    const Status status = opened->open(folder, name);
    if (status.ok()) {
        folder_ = folder;
        // names_ and files_ grow together, and commit() pairs them by index. A file that failed to
        // open enters neither.
        names_.push_back(name);
        files_.push_back(std::move(opened));
        // The file is held by pointer, so the address handed out stays valid while files_ grows.
        file = files_.back().get();
    }
    return status;
}

Status OutputFileSet::finish(OutputFile& file) {
    assert(!finished_ && file.isOpen());
    return file.finish();
}

void OutputFileSet::adopt(const std::string& folder, const std::string& name, const std::string& temporary) {
    assert(!finished_);
    assert((files_.empty() && toRemove_.empty() && adopted_.empty()) || folder == folder_);
    folder_ = folder;
    // `temporary` is a name within the folder, not a path: abandon() and commit() join it to
    // folder_ themselves.
    adopted_.emplace_back(name, temporary);
}

void OutputFileSet::removeWith(const std::string& folder, const std::string& name) {
    assert(!finished_);
    assert((files_.empty() && toRemove_.empty() && adopted_.empty()) || folder == folder_);
    folder_ = folder;
    toRemove_.push_back(name);
}

std::vector<std::string> OutputFileSet::abandon() {
    finished_ = true;
    std::vector<std::string> left;
    for (const std::unique_ptr<OutputFile>& file : files_) {
        // A file that is neither open nor finished has no temporary file left to answer for, as
        // after a failed finish(), which removes its own.
        const Status removed = file->isOpen() ? file->abandon() : file->isFinished() ? file->discard() : Status();
        if (!removed.ok()) {
            left.push_back(removed.reason());
        }
    }
    for (const auto& [name, temporary] : adopted_) {
        const std::string path = pathInFolder(folder_, temporary);
        const Status removed = removeEntry(fileSystem_, path);
        if (!removed.ok()) {
            left.push_back("its temporary file " + path + " could not be removed (" + removed.reason() +
                           ") and is left behind");
        }
    }
    return left;
}

OutputSetCommit OutputFileSet::commit() {
    assert(!finished_);
    OutputSetCommit result;
    for (const std::unique_ptr<OutputFile>& file : files_) {
        // Files already finished through finish(OutputFile&) are passed over. The first failure
        // gives up the whole set while no name has been touched yet.
        if (file->isOpen()) {
            result.status = file->finish();
        }
        if (!result.status.ok()) {
            result.failedPath = file->path();
            result.temporariesLeft = abandon();
            return result;
        }
    }
    if (files_.empty() && adopted_.empty() && toRemove_.empty()) {
        finished_ = true;
        return result;
    }
    // Stands in as the failed path for failures that belong to no single file, such as a sync of
    // the folder.
    const std::string firstPath = pathInFolder(folder_, !names_.empty()     ? names_.front()
                                                        : !adopted_.empty() ? adopted_.front().first
                                                                            : toRemove_.front());
    // Begun before the files give up their temporaries, so that a refusal can still go through
    // abandon(). It lasts until commit() returns, and so covers the undoing as well.
    const ReplacementUnderWay underWay;
    if (!underWay.begun()) {
        result.status = Status::failure("a signal is ending the run");
        result.failedPath = firstPath;
        result.temporariesLeft = abandon();
        return result;
    }
    // From here the journal, not the OutputFile objects, keeps track of the temporaries, so
    // abandon() no longer applies and discardAll() takes its place.
    finished_ = true;

    // What the journal records: each file, its temporary file, and where
    // its earlier file is kept while the set is moved.
    std::vector<ReplacedFile> journal;
    for (std::size_t at = 0; at < files_.size(); ++at) {
        // takeFinished() returns a path, but the journal holds names relative to the folder, so
        // the folder part is cut off.
        journal.push_back({names_[at], fileNameOf(files_[at]->takeFinished()), std::string()});
    }
    for (const auto& [name, temporary] : adopted_) {
        journal.push_back({name, temporary, std::string()});
    }
    // The names that take a new file or folder come first in the journal.
    const std::size_t placed = journal.size();
    for (const std::string& name : toRemove_) {
        // An empty `temporary` marks an entry that is only to be removed: its earlier file moves
        // away and nothing takes its place.
        journal.push_back({name, std::string(), std::string()});
    }
    const auto discardAll = [&] {
        for (const ReplacedFile& file : journal) {
            if (!file.temporary.empty()) {
                const std::string path = pathInFolder(folder_, file.temporary);
                const Status removed = removeEntry(fileSystem_, path);
                if (!removed.ok()) {
                    result.temporariesLeft.push_back("its temporary file " + path + " could not be removed (" +
                                                     removed.reason() + ") and is left behind");
                }
            }
        }
    };
    for (ReplacedFile& file : journal) {
        // `earlier` stays empty when nothing stands under the name, and the move aside below then
        // skips the entry. Names are chosen for the whole set before the first rename, since the
        // journal must record them.
        if (fileSystem_.exists(pathInFolder(folder_, file.name))) {
            file.earlier = freeCopyName(fileSystem_, folder_);
            if (file.earlier.empty()) {
                result.status = Status::failure("no free name to keep the earlier file under");
                result.failedPath = pathInFolder(folder_, file.name);
                discardAll();
                return result;
            }
        }
    }
    // A name to empty that holds nothing needs no step.
    for (std::size_t at = journal.size(); at-- > placed;) {
        if (journal[at].earlier.empty()) {
            journal.erase(journal.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    std::string journalPath;
    // The journal must be written before the first rename, because it alone tells a later run
    // which copy belongs to which name. If it cannot be written, nothing has moved and removing
    // the temporaries is enough.
    result.status = startJournal(fileSystem_, folder_, journal, journalPath);
    if (!result.status.ok()) {
        result.status =
            Status::failure("the record of the replacement could not be written (" + result.status.reason() + ")");
        result.failedPath = firstPath;
        discardAll();
        return result;
    }

    const auto fail = [&](const std::string& path, const Status& status) {
        result.status = status;
        result.failedPath = path;
    };
    // Every earlier entry moves aside before the first new one moves in. For a set that replaces
    // A, adds B and removes C, A and C are renamed to their copies, the folder is synced, and then
    // the temporaries of A and B take their names.
    for (const ReplacedFile& file : journal) {
        if (!file.earlier.empty()) {
            const std::string path = pathInFolder(folder_, file.name);
            const Status moved = fileSystem_.replace(path, pathInFolder(folder_, file.earlier));
            if (!moved.ok()) {
                fail(path, moved);
                break;
            }
        }
    }
    const auto syncFolder = [&] {
        const Status synced = fileSystem_.syncFolder(folder_);
        if (!synced.ok()) {
            fail(firstPath, Status::failure("the folder could not be synced to the disk (" + synced.reason() + ")"));
        }
    };
    if (result.ok()) {
        syncFolder();
    }
    for (const ReplacedFile& file : journal) {
        // Also skips the whole loop when moving aside or the first sync failed, so no new file
        // goes in beside an unfinished first step.
        if (!result.ok()) {
            break;
        }
        if (!file.temporary.empty()) {
            const std::string path = pathInFolder(folder_, file.name);
            const Status inPlace = fileSystem_.replace(pathInFolder(folder_, file.temporary), path);
            if (!inPlace.ok()) {
                fail(path, inPlace);
            }
        }
    }
    if (result.ok()) {
        // Syncs the new names before the mark is made, since a marked journal tells that the new
        // files hold.
        syncFolder();
    }
    if (result.ok()) {
        const Status marked = markReplaced(fileSystem_, journalPath);
        if (!marked.ok()) {
            // Without the mark the set does not count as replaced, so the earlier files are put
            // back below although the new ones are all in place.
            fail(journalPath, marked);
        }
    }

    if (result.ok()) {
        // Every new file is in place and on the disk. Until the mark is on
        // the disk too, a power cut could bring back the unmarked journal,
        // which puts the earlier files back from their copies: so the copies
        // stay, for the next run to remove.
        for (std::size_t at = placed; at < journal.size(); ++at) {
            result.removed.push_back(pathInFolder(folder_, journal[at].name));
        }
        const Status synced = fileSystem_.syncFolder(folder_);
        // The commit still counts as done: status stays good and only notSynced is set. The
        // journal is left along with the copies.
        if (!synced.ok()) {
            result.notSynced = synced.reason();
            return result;
        }
        const Mended tidied = removeEarlierCopies(fileSystem_, folder_, journal);
        result.backupsLeft = tidied.copiesLeft;
        // While a copy is left, the journal stays too, so that a later run can still find it.
        if (tidied.complete()) {
            fileSystem_.remove(journalPath);
        }
        return result;
    }
    // Reached from a failure at any step after the journal was started, so some entries may have
    // moved and others not. What could not be put back is turned from names into paths for the
    // report.
    const Mended mended = restoreEarlierFiles(fileSystem_, folder_, journal);
    for (const std::string& name : mended.newFiles) {
        result.newFiles.push_back(pathInFolder(folder_, name));
    }
    for (const auto& [name, copy] : mended.earlierKeptAs) {
        result.earlierFilesKeptAs.emplace_back(pathInFolder(folder_, name), pathInFolder(folder_, copy));
    }
    for (const std::string& left : mended.temporariesLeft) {
        result.temporariesLeft.push_back(left);
    }
    if (mended.complete()) {
        fileSystem_.remove(journalPath);
    } else {
        // The journal is kept on purpose: it is what lets the next run in this folder try again.
        result.mendedLater = true;
    }
    return result;
}

}  // namespace luminex
