#ifndef LUMINEX_PREP_STUDY_PLATE_ORDER_H
#define LUMINEX_PREP_STUDY_PLATE_ORDER_H

#include <string>
#include <string_view>
#include <vector>

namespace luminex {

// True when `left` comes before `right` with the runs of digits in them
// compared as numbers ("P2" before "P10"), the rest byte by byte.
bool naturalLess(std::string_view left, std::string_view right);

// A name a folder on every system can hold, made from a plate's name:
// control bytes and \ / : * ? " < > | become "_", as do a final dot or
// space; a Windows device name gets a leading "_"; "", "." and ".." become
// "plate".
std::string plateFolderName(const std::string& plateName);

// One plate as the study orders it.
struct PlateKey {
    std::string name;  // plate.txt's Plate, or the export's file name without extension
    std::string run;   // YYYY-MM-DDTHH:MM:SS, or empty when unknown
    std::string exportName;
};

// The order of `plates`: by run time (plates without one after those with
// one), then by name and export name, naturally. Returns indices into
// `plates`.
std::vector<std::size_t> platesInRunOrder(const std::vector<PlateKey>& plates);

// Makes the names of `plates` (in the order given) and their folder names
// unique: a name already taken, as a name or as a folder name on a system
// that ignores case, gets " (2)", " (3)", ...; returns, per plate, the text
// of a note for each one renamed (empty otherwise), and fills `folders`.
std::vector<std::string> makeNamesUnique(std::vector<PlateKey>& plates, std::vector<std::string>& folders);

}  // namespace luminex

#endif
