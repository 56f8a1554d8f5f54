/*
 * Checks on literal names which ones count as Windows devices and which ones are refused for any
 * reason, with the exact wording of the refusal. A device name must be caught by both functions
 * and a look-alike by neither; windowsNameRefusal() returns an empty optional for a name it
 * allows.
 */
#include "names/windows_file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace luminex {
namespace {

TEST(WindowsFileNames, RefusesEveryDeviceNameBeforeTheFirstDotInAnyCase) {
    for (const char* name : {
             "CON", "con.txt", "Prn.x_target.txt", "AUX", "NUL.5_calibration.txt", "nul.tar.gz", "COM0", "com1.x",
             "COM9", "lpt0.txt", "LPT9.x_target.txt", "COM\xC2\xB9", "com\xC2\xB2.x",
             "LPT\xC2\xB3.x_calibration.txt",                // superscript one, two, three
             "CONIN$", "conout$.log", "COM1 .txt", "NUL  ",  // spaces before the dot do not count
         }) {
        EXPECT_TRUE(namesWindowsDevice(name)) << name;
        EXPECT_TRUE(windowsNameRefusal(name).has_value()) << name;
    }
}

TEST(WindowsFileNames, LeavesNamesThatOnlyLookLikeDevices) {
    for (const char* name : {
             "CON_calibration.txt",
             "aux_target.txt",
             "NULL.txt",
             "COM",
             "LPT.x",
             "COM10",
             "LPT1x.txt",
             "COM\xE2\x81\xB4",  // superscript four is no device
             "COM\u00B90",       // nor is a superscript followed by a digit
             "xCOM1",
             ".hidden",
             "IFN-\xCE\xB3_target.txt",
             "",
         }) {
        EXPECT_FALSE(namesWindowsDevice(name)) << name;
        EXPECT_FALSE(windowsNameRefusal(name).has_value()) << name;
    }
}

TEST(WindowsFileNames, SaysWhichCharacterOrRuleRefusesAName) {
    // Turns the empty result into the word "allowed", so one comparison covers both outcomes.
    const auto refusal = [](std::string name) { return windowsNameRefusal(name).value_or("allowed"); };
    EXPECT_EQ(refusal("IL-6:a_target.txt"), "the name holds \":\", which Windows forbids in file names");
    EXPECT_EQ(refusal("..\\..\\evil_calibration.txt"), "the name holds \"\\\", which Windows forbids in file names");
    EXPECT_EQ(refusal("C:/x"), "the name holds \":\", which Windows forbids in file names");
    // An octal escape ends after three digits, so the b stays a letter; \x1Bb would take it in as
    // another hex digit.
    EXPECT_EQ(refusal("a\033b"), "the name holds the control byte 0x1B, which Windows forbids in names");
    // The length 3 keeps the bytes from the NUL on; without it the string would end after "a" and
    // hold no control byte.
    EXPECT_EQ(refusal(std::string("a\0b", 3)), "the name holds the control byte 0x00, which Windows forbids in names");
    EXPECT_EQ(refusal("com\xC2\xB3.x_target.txt"),
              "the name \"com\xC2\xB3\" before its first dot is a Windows device name");
    EXPECT_EQ(refusal("plate."),
              "the name ends in \".\", which Windows drops from names, so the file would get another name");
    EXPECT_EQ(refusal("plate "),
              "the name ends in \" \", which Windows drops from names, so the file would get another name");
    // Bytes that are not UTF-8 are for the system to judge.
    EXPECT_EQ(refusal("\xFF\xFE.txt"), "allowed");
}

}  // namespace
}  // namespace luminex
