/*
 * Puts plates in run order and gives each a name and a folder name that no other plate has.
 * platesInRunOrder compares run times first and falls back on naturalLess for names.
 * makeNamesUnique builds folder names with plateFolderName and changes the plates in place; as
 * earlier elements keep their names, the order of its input decides which plates are renamed.
 */
#include "study/plate_order.h"

#include <algorithm>
#include <set>

#include "names/file_name_key.h"
#include "names/windows_file_names.h"

namespace luminex {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool naturalLess(std::string_view left, std::string_view right) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (isDigit(left[i]) && isDigit(right[j])) {
            std::size_t endI = i;
            std::size_t endJ = j;
            while (endI < left.size() && isDigit(left[endI])) {
                ++endI;
            }
            while (endJ < right.size() && isDigit(right[endJ])) {
                ++endJ;
            }
            // Leading zeros do not make a number larger.
            std::size_t startI = i;
            std::size_t startJ = j;
            // Stops at the last digit, so "000" still compares as "0" and not as an empty number.
            while (startI + 1 < endI && left[startI] == '0') {
                ++startI;
            }
            while (startJ + 1 < endJ && right[startJ] == '0') {
                ++startJ;
            }
            const std::string_view a = left.substr(startI, endI - startI);
            const std::string_view b = right.substr(startJ, endJ - startJ);
            // Without leading zeros the longer number is the larger, and equal lengths compare
            // correctly as text. Nothing is converted, so a run of digits of any length cannot
            // overflow. "P2" and "P10" are decided here by 1 < 2.
            if (a.size() != b.size()) {
                return a.size() < b.size();
            }
            if (a != b) {
                return a < b;
            }
            // Equal numbers: fewer leading zeros first, so the order is total.
            if (endI - i != endJ - j) {
                return endI - i < endJ - j;
            }
            i = endI;
            j = endJ;
        } else {
            if (left[i] != right[j]) {
                // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char
                // is signed.
                return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
            }
            ++i;
            ++j;
        }
    }
    // One text has run out, and the one with nothing left comes first; equal texts give false, as
    // a sort's comparison requires.
    return left.size() - i < right.size() - j;
}

std::string plateFolderName(const std::string& plateName) {
    if (plateName.empty() || plateName == "." || plateName == "..") {
        return "plate";
    }
    std::string folder;
    for (const char c : plateName) {
        // The cast keeps UTF-8 bytes, which are negative where char is signed, from passing as
        // control bytes.
        const bool refused = static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
                             std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        folder += refused ? '_' : c;
    }
    // Replacing the last character is enough, as the name then ends in "_": "a.." becomes "a._".
    while (!folder.empty() && (folder.back() == '.' || folder.back() == ' ')) {
        folder.back() = '_';
    }
    // Checked on the finished text, since the replacements above can change whether it is a device
    // name.
    if (namesWindowsDevice(folder)) {
        folder = "_" + folder;
    }
    return folder;
}

std::vector<std::size_t> platesInRunOrder(const std::vector<PlateKey>& plates) {
    std::vector<std::size_t> order(plates.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const PlateKey& left = plates[a];
        const PlateKey& right = plates[b];
        // Needed because an empty run would otherwise sort before every time.
        if (left.run.empty() != right.run.empty()) {
            return !left.run.empty();
        }
        if (left.run != right.run) {
            // Times in the fixed-width form year to second sort by time when compared as text.
            return left.run < right.run;
        }
        if (left.name != right.name) {
            return naturalLess(left.name, right.name);
        }
        return naturalLess(left.exportName, right.exportName);
    });
    return order;
}

std::vector<std::string> makeNamesUnique(std::vector<PlateKey>& plates, std::vector<std::string>& folders) {
    std::vector<std::string> notes(plates.size());
    std::set<std::string> names;
    std::set<std::string> folderKeys;
    folders.assign(plates.size(), std::string());
    for (std::size_t k = 0; k < plates.size(); ++k) {
        const std::string given = plates[k].name;
        std::string name = given;
        std::string folder = plateFolderName(name);
        // The folder key is checked besides the name because different names can share a folder:
        // "A/B" and "A_B" both give "A_B", so the second becomes "A_B (2)". Each try starts from
        // the given name, so suffixes do not pile up within one plate.
        for (int suffix = 2; names.count(name) != 0 || folderKeys.count(fileNameKey(folder)) != 0; ++suffix) {
            name = given + " (" + std::to_string(suffix) + ")";
            folder = plateFolderName(name);
        }
        if (name != given) {
            notes[k] = "the plate name \"" + given + "\" is taken by an earlier plate: this one is \"" + name + "\"";
        }
        // Recorded after the renaming, so a later plate that is itself called "P1 (2)" also finds
        // that name taken.
        names.insert(name);
        folderKeys.insert(fileNameKey(folder));
        plates[k].name = name;
        folders[k] = folder;
    }
    return notes;
}

}  // namespace luminex
