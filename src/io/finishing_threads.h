#ifndef LUMINEX_PREP_IO_FINISHING_THREADS_H
#define LUMINEX_PREP_IO_FINISHING_THREADS_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/status.h"
#include "io/output_file.h"

namespace luminex {

// Finishes files (their last bytes written, synced to the disk, closed) on
// a few threads of their own, so that the syncs of many small files overlap
// rather than wait one after another: the disk's journal then takes several
// at once. What each file holds, and when its name is put in place, do not
// change: that is still its set's commit, after wait().
//
// What may run at once: one thread gives the files and waits; the object's
// threads touch only the files given. REQUIRES: the files' file system
// takes threads (FileSystem::takesThreads()), and every file given outlives
// the object's wait() (the destructor waits too).
class FinishingThreads {
public:
    // `threads`: how many at most; 0, or where no thread can be made, each
    // file is finished in turn, in finish().
    explicit FinishingThreads(std::size_t threads);
    ~FinishingThreads();
    FinishingThreads(const FinishingThreads&) = delete;
    FinishingThreads& operator=(const FinishingThreads&) = delete;

    // Finishes `file` (OutputFile::finish()), `path` the name its failure
    // is told under; waits first while many wait already, so that only a
    // few files hold their buffers. REQUIRES: file.isOpen()
    void finish(OutputFile& file, std::string path);
    // Once every file given is finished: true, or false with the path and
    // failure of the first given that failed.
    bool wait(std::string& failedPath, Status& failure);

private:
    struct Job {
        OutputFile* file;
        std::string path;
        std::size_t order;
    };
    void run();
    void note(const Job& job, const Status& status);

    std::mutex lock_;
    std::condition_variable queued_;
    std::condition_variable taken_;
    std::deque<Job> waiting_;
    std::size_t busy_ = 0;
    bool closing_ = false;
    std::size_t given_ = 0;
    bool failed_ = false;
    std::size_t failedOrder_ = 0;
    std::string failedPath_;
    Status failure_;
    std::vector<std::thread> threads_;
};

}  // namespace luminex

#endif
