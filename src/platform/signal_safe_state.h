#ifndef LUMINEX_PREP_PLATFORM_SIGNAL_SAFE_STATE_H
#define LUMINEX_PREP_PLATFORM_SIGNAL_SAFE_STATE_H

// The state a signal handler (or Windows' console control handler, which
// runs on a thread of its own) shares with the threads of a run: the
// temporary files to remove, and whether a replacement of files is under
// way. The handler's side takes no lock, since a handler that waited for a
// lock held by the thread it interrupted would wait forever; it uses only
// atomic words that are always lock-free. Shared by
// env-posix.cpp and env-win32.cpp; nothing else includes it.

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

namespace luminex {

// The paths of the temporary files a process created and has not yet
// replaced or removed, as a list of entries that only grows: an entry
// whose path is null is free for the next path. Entries are never freed,
// so the handler may walk the list at any instant; an entry's `next` is
// set before the entry is published and never changes. There is no fixed
// number of entries (a set of a thousand files has a thousand temporary
// files at once); the list is as long as the most paths held at once.
//
// The threads of a run change the list under a lock of their own (a spin
// lock: it is held for a walk of the list, and needs no thread library),
// so that forget() never reads a copy another thread is freeing; the
// handler never takes it (it would wait forever for the thread it
// interrupted), only atomic exchanges. Whoever takes a path out of its entry (forget() by a
// compare-exchange, takeEach() by an exchange) owns the copy: forget()
// frees it, the handler never frees (the process is ending).
//
// What may run at once: remember() and forget() from any number of
// threads; takeEach() from a handler at any point of either. Each runs in
// time proportional to the list's length, which is fine for the thousands
// of files a run holds at most.
template <typename Char>
class TemporaryRegistry {
public:
    static_assert(std::atomic<Char*>::is_always_lock_free, "a handler may only use lock-free atomics");

    // Records `path`. A path that cannot be copied for want of memory is not
    // recorded: a signal then leaves that file, and a later run removes it.
    void remember(const std::basic_string<Char>& path) {
        const Changing changing(changing_);
        Char* copy = new (std::nothrow) Char[path.size() + 1];
        if (copy == nullptr) {
            return;
        }
        std::memcpy(copy, path.c_str(), (path.size() + 1) * sizeof(Char));
        for (Entry* entry = head_.load(); entry != nullptr; entry = entry->next) {
            Char* empty = nullptr;
            if (entry->path.load(std::memory_order_relaxed) == nullptr &&
                entry->path.compare_exchange_strong(empty, copy)) {
                return;
            }
        }
        Entry* entry = new (std::nothrow) Entry;
        if (entry == nullptr) {
            delete[] copy;
            return;
        }
        entry->path.store(copy);
        entry->next = head_.load();
        while (!head_.compare_exchange_weak(entry->next, entry)) {
        }
    }

    // Forgets `path`, when it is recorded.
    void forget(const std::basic_string<Char>& path) {
        const Changing changing(changing_);
        for (Entry* entry = head_.load(); entry != nullptr; entry = entry->next) {
            Char* held = entry->path.load();
            if (held != nullptr && path == held && entry->path.compare_exchange_strong(held, nullptr)) {
                delete[] held;
                return;
            }
        }
    }

    // For the handler: takes every recorded path out and calls `act` on it
    // (which must be async-signal-safe: unlink(), DeleteFileW()).
    template <typename Act>
    void takeEach(Act&& act) {
        for (Entry* entry = head_.load(); entry != nullptr; entry = entry->next) {
            if (Char* path = entry->path.exchange(nullptr)) {
                act(path);
            }
        }
    }

private:
    struct Entry {
        std::atomic<Char*> path{nullptr};
        Entry* next = nullptr;
    };

    // Holds the threads' lock from construction to destruction.
    class Changing {
    public:
        explicit Changing(std::atomic_flag& lock) : lock_(lock) {
            while (lock_.test_and_set(std::memory_order_acquire)) {
            }
        }
        Changing(const Changing&) = delete;
        Changing& operator=(const Changing&) = delete;
        ~Changing() { lock_.clear(std::memory_order_release); }

    private:
        std::atomic_flag& lock_;
    };

    std::atomic<Entry*> head_{nullptr};
    std::atomic_flag changing_ = ATOMIC_FLAG_INIT;  // never taken by a handler
};

// Whether a replacement of files is under way, and the signal that came
// meanwhile (see beginReplacement() in env.h). Each side writes its own
// word first and reads the other's after, both sequentially consistent, so
// at least one of them sees the other: a handler that finds no replacement
// under way may end the process at once, because any replacement that
// starts after will see the signal and not start.
class ReplacementWindow {
public:
    // From the handler: notes `signal` (the first one noted stays); true
    // when no replacement is under way, so that the process may end now.
    bool noteSignal(int signal) {
        int none = 0;
        pending_.compare_exchange_strong(none, signal);
        return underWay_.load() == 0;
    }
    // True, counted as under way, when no signal was noted; false, and not
    // counted, when one was. `ended` then receives the signal when this was
    // the last replacement counted (the handler may have seen this one
    // under way and left the ending to it), 0 otherwise.
    bool begin(int& ended) {
        ended = 0;
        underWay_.fetch_add(1);
        if (pending_.load() == 0) {
            return true;
        }
        ended = end();
        return false;
    }
    // Ends one replacement; the signal noted meanwhile when it was the last
    // one under way, 0 otherwise.
    int end() { return underWay_.fetch_sub(1) == 1 ? pending_.load() : 0; }
    bool underWay() const { return underWay_.load() != 0; }

private:
    static_assert(std::atomic<int>::is_always_lock_free, "a handler may only use lock-free atomics");

    std::atomic<int> underWay_{0};
    std::atomic<int> pending_{0};
};

}  // namespace luminex

#endif
