#include "study/stage_log.h"

#include <gtest/gtest.h>

#include <string>

namespace luminex {
namespace {

TEST(StageLog, FirstWarningIsTheFirstExplanationThatWarns) {
    const struct {
        const char* log;
        const char* warning;
    } kCases[] = {
        // A note before it, the summary after it.
        {"fit: a.txt:8: note: kept\nfit: a.txt:2: warning: left out\nFitted 1 of 1\n", "a.txt:2: warning: left out"},
        {"fit: e.csv: warning: no block\n", "e.csv: warning: no block"},
        {"fit: warning: alone\n", "warning: alone"},
        // Another program's line, a word inside a name, a line without its end.
        {"import: e.csv: warning: not this one\nfit: b.txt: note: x\n", ""},
        {"fit: warning:x.txt: note: a file named so\n", ""},
        {"fit: a.txt: note: x\nfit: a.txt: warning: last", "a.txt: warning: last"},
        {"fit: w: note\n", ""},
        {"", ""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(firstWarning(c.log, "fit"), c.warning) << c.log;
    }
}

}  // namespace
}  // namespace luminex
