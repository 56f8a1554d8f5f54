/*
 * Runs a given action once, just before or just after a chosen changing call, so a test can alter
 * the world in the middle of a longer procedure. Each override hands its call to around(), which
 * counts it, forwards it to the system and returns the system's status. Nothing is counted until
 * arm() is called, so preparation can go through the same object.
 */
#ifndef LUMINEX_PREP_TESTS_SUPPORT_STEP_FILE_SYSTEM_H
#define LUMINEX_PREP_TESTS_SUPPORT_STEP_FILE_SYSTEM_H

#include <functional>
#include <string>
#include <utility>

#include "platform/env.h"

namespace luminex::testing {

// The system's file system, with an action taken at the `step`-th call of
// any operation that changes something, counted from arm(): before it
// (`before`) or after it.
class StepFileSystem : public FileSystemWrapper {
public:
    StepFileSystem(int step, bool before, std::function<void()> action)
        : FileSystemWrapper(systemFileSystem()), step_(step), before_(before), action_(std::move(action)) {}

    void arm() { armed_ = true; }
    // Calls counted since arm(). With a step of 0 the action never runs, so such a run just
    // measures how many steps there are.
    int steps() const { return count_; }

    Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                           std::string& path) const override {
        return around([&] { return target().createTemporary(folder, forName, file, path); });
    }
    Status write(FileHandle file, const char* bytes, std::size_t count) const override {
        return around([&] { return target().write(file, bytes, count); });
    }
    Status keepPermissions(FileHandle file, const std::string& like) const override {
        return around([&] { return target().keepPermissions(file, like); });
    }
    Status sync(FileHandle file) const override {
        return around([&] { return target().sync(file); });
    }
    Status syncFolder(const std::string& folder) const override {
        return around([&] { return target().syncFolder(folder); });
    }
    Status close(FileHandle file) const override {
        return around([&] { return target().close(file); });
    }
    Status replace(const std::string& from, const std::string& to) const override {
        return around([&] { return target().replace(from, to); });
    }
    Status remove(const std::string& path) const override {
        return around([&] { return target().remove(path); });
    }

private:
    template <typename Operation>
    Status around(Operation&& operation) const {
        // The order matters: while unarmed, && stops before the increment. The first armed call
        // makes the count 1, so step 1 is that call, and equality lets the action run only once.
        const bool now = armed_ && ++count_ == step_;
        if (now && before_) {
            action_();
        }
        const Status status = operation();
        // Runs whether or not the operation succeeded; its status was taken beforehand and is
        // returned unchanged.
        if (now && !before_) {
            action_();
        }
        return status;
    }

    int step_;
    bool before_;
    std::function<void()> action_;
    bool armed_ = false;
    mutable int count_ = 0;
};

}  // namespace luminex::testing

#endif
