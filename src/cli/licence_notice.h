#ifndef LUMINEX_PREP_CLI_LICENCE_NOTICE_H
#define LUMINEX_PREP_CLI_LICENCE_NOTICE_H

#include <ostream>

namespace luminex {

// Writes the lines a program's version text gives its licence with: the
// project's copyright and licence, and where the licences of the parts
// compiled into it are. The converter's version text is fixed and has none.
void printLicenceNotice(std::ostream& out);

}  // namespace luminex

#endif
