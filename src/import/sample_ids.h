#ifndef LUMINEX_PREP_IMPORT_SAMPLE_IDS_H
#define LUMINEX_PREP_IMPORT_SAMPLE_IDS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/status.h"
#include "import/csv_reader.h"
#include "import/plate.h"
#include "import/problem.h"

namespace luminex {

enum class SampleRole { Standard, Control, Background, Target };

// The role an ID gives the wells that carry it, as the converter reads the
// ID: S or s a standard, X or x a target, B or b a background. Any other ID
// (C, or a letter the converter gives no meaning, as a roles file may) is a
// control's: the converter writes its wells to no file.
SampleRole roleOfId(std::string_view id);

// A role-by-name mapping read from a roles file: one sample name and its ID
// per line, separated by a tab. Lines beginning with '#' are comments; a
// first line whose second field is "ID" is a header.
struct RoleMapping {
    std::string id;
    std::size_t line;
    bool used = false;
};
// By sample name, a view into the roles file's text.
using RolesFile = std::unordered_map<std::string_view, RoleMapping>;

// Reads the records of a roles file, whose text must outlive `roles`.
// Refused: a line that is not a name and an ID, a blank ID, and a name
// given two IDs.
Status readRoles(CsvReader& reader, RolesFile& roles);

// The ID of every sample of `plate`, by index. The instrument's default
// names give Standard<n> the ID S<n>, Control<n> C<n>, Background<n> B and
// Unknown<n> X<n>; a background named as labs name one (Background, Blank,
// in any case, bare or numbered: "BLANK", "blank 2", "Background_01") is B
// too; `roles` (which may be empty) overrides them by name; any
// other name is a target that a person typed, numbered X<k> in order of
// first appearance after the highest Unknown<n>. Wells of one name share one
// ID. Refused: an ID of the roles file that another sample has by its
// default name, and one ID given to samples whose names say different
// roles. Any other two names with one ID are a warning in `warnings`, but
// for backgrounds by name, whose wells are meant to be pooled. A
// default name's number beyond 18 digits makes it a typed name. On success
// the used entries of `roles` are marked.
Status assignSampleIds(const Plate& plate, RolesFile& roles, std::vector<std::string>& ids,
                       std::vector<Problem>& warnings);

// The sample names of `plate` nearest to `name`, for a name that matches
// none: those equal to it once case and surrounding spaces are ignored; else
// up to three fewest edits away, when that is at most a third of its length.
std::vector<std::string_view> nearestSampleNames(const Plate& plate, std::string_view name);

// The level of a standard ID, for ordering: the number after its letter
// (S10 comes after S9), or the largest number when it has none or one of
// more than 18 digits.
unsigned long long levelOf(std::string_view id);

}  // namespace luminex

#endif
