#ifndef LUMINEX_PREP_NAMES_WINDOWS_FILE_NAMES_H
#define LUMINEX_PREP_NAMES_WINDOWS_FILE_NAMES_H

#include <optional>
#include <string>
#include <string_view>

namespace luminex {

// Why no Windows folder can hold a file named `name`, in words for an
// explanation ("the name holds ..."), or nothing when the name itself is
// fine there. Pure: the Windows build checks its output names with it, and
// any build can check names meant for a Windows PC (downloads, zip entries).
//
// Refused: control bytes (0x01-0x1F; a NUL as well), the characters
// \ / : * ? " < > |, a final dot or space (Windows drops them, so the file
// would get another name), and a part before the first dot that names a
// device once its trailing spaces are dropped, in any case: CON, PRN, AUX,
// NUL, CONIN$, CONOUT$, COM0-COM9, LPT0-LPT9 and COM or LPT with a
// superscript digit (¹ ² ³). Windows opens such a device instead of a
// file, in every folder.
//
// Not judged here, since they depend on the system: whether the name is
// valid UTF-8 (any name is taken as bytes), its length, the folder's.
std::optional<std::string> windowsNameRefusal(std::string_view name);

// True when the part of `name` before its first dot names a Windows device
// as described above.
bool namesWindowsDevice(std::string_view name);

}  // namespace luminex

#endif
