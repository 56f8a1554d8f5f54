#include "cli/licence_notice.h"

#include "project_version.h"

namespace luminex {

void printLicenceNotice(std::ostream& out) {
    // One text on every build, so that a version text reads the same on each.
    out << "Copyright " << kProjectCopyright << ". Licence: " << kProjectLicence << ".\n"
        << "Its licence and those of the parts compiled into it are in\n"
        << "/usr/share/doc/luminex-prep/copyright, or in LICENSES/ beside the Windows programs.\n";
}

}  // namespace luminex
