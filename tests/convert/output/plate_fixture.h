#ifndef LUMINEX_PREP_TESTS_OUTPUT_PLATE_FIXTURE_H
#define LUMINEX_PREP_TESTS_OUTPUT_PLATE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace luminex::testing {

// A private folder, made the current one, holding a small plate of two
// analytes, A and B.
inline const std::string kHeader = "ID\tName\tDescription\tA\tB";
inline const std::string kEarlier = "a file of an earlier plate\r\n";

class Plate : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile("fi.txt", "run\n\n" + kHeader + "\nX1\tUnk1\tDonor 1\n\n" + kHeader +
                                "\nS1\tStd1\tA1\t10\t11\nX1\tUnk1\tA2\t20\t21\n");
        writeFile("exp_conc.txt", "run\n\n" + kHeader + "\nunits\nS1\tStd1\t\t1\t2\n\n" + kHeader + "\n");
    }

    // The entries of the folder whose names begin with a dot: temporary
    // files left behind.
    static std::vector<std::string> hiddenEntries() {
        std::vector<std::string> hidden;
        for (const std::string& name : entriesOf(".")) {
            if (name[0] == '.') {
                hidden.push_back(name);
            }
        }
        return hidden;
    }

    TempDir folder;
    WorkingDirectory inFolder{folder.path()};
};

}  // namespace luminex::testing

#endif
