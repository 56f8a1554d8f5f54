/*
 * Calls to finish() queue jobs, the worker threads run them outside the lock, and wait() reports
 * the outcome. The queue, the busy count and the failure record are shared under one mutex.
 * Without workers, finish() does the job in the caller and records its result the same way.
 */
#include "io/finishing_threads.h"

#include <system_error>
#include <utility>

namespace luminex {

namespace {

// Files given and not yet finished, at most, per thread.
constexpr std::size_t kWaitingPerThread = 4;

}  // namespace

FinishingThreads::FinishingThreads(std::size_t threads) {
    for (std::size_t at = 0; at < threads; ++at) {
        try {
            threads_.emplace_back([this]() { run(); });
        } catch (const std::system_error&) {
            break;  // fewer threads, or none: finished in turn
        }
    }
}

FinishingThreads::~FinishingThreads() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // Closing doesn't drop work: run() returns only once the queue is empty, so the joins
        // below wait for every queued file.
        closing_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

// The caller holds lock_. Jobs can end out of order, so a lower order replaces a recorded failure:
// if job 5 fails and then job 3, job 3 is kept.
void FinishingThreads::note(const Job& job, const Status& status) {
    if (!status.ok() && (!failed_ || job.order < failedOrder_)) {
        failed_ = true;
        failedOrder_ = job.order;
        failedPath_ = job.path;
        failure_ = status;
    }
}

void FinishingThreads::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        queued_.wait(hold, [&]() { return !waiting_.empty() || closing_; });
        if (waiting_.empty()) {
            return;
        }
        const Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // Counted before unlocking, so wait() can't see an empty queue and return while this file
        // is still being finished.
        ++busy_;
        hold.unlock();
        const Status status = job.file->finish();
        hold.lock();
        --busy_;
        note(job, status);
        taken_.notify_all();
    }
}

void FinishingThreads::finish(OutputFile& file, std::string path) {
    Job job{&file, std::move(path), given_++};
    if (threads_.empty()) {
        const Status status = file.finish();
        const std::lock_guard<std::mutex> hold(lock_);
        note(job, status);
        return;
    }
    {
        std::unique_lock<std::mutex> hold(lock_);
        // With 3 threads, up to 12 jobs wait here, besides those being finished.
        taken_.wait(hold, [&]() { return waiting_.size() < kWaitingPerThread * threads_.size(); });
        waiting_.push_back(std::move(job));
    }
    queued_.notify_one();
}

bool FinishingThreads::wait(std::string& failedPath, Status& failure) {
    std::unique_lock<std::mutex> hold(lock_);
    taken_.wait(hold, [&]() { return waiting_.empty() && busy_ == 0; });
    if (failed_) {
        failedPath = failedPath_;
        failure = failure_;
        return false;
    }
    return true;
}

}  // namespace luminex
