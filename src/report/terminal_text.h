#ifndef LUMINEX_PREP_REPORT_TERMINAL_TEXT_H
#define LUMINEX_PREP_REPORT_TERMINAL_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace luminex {

// Which control bytes a text may keep when shown on a terminal.
enum class KeptControls {
    None,            // one explanation line: even a tab or a line feed is shown
    TabAndLineFeed,  // the lines of standard output, laid out by both
};

// Appends `text` to `shown` with every byte that a terminal would act on
// instead of showing written as \xNN (upper-case hex), so that no name, ID
// or cell can move the cursor, clear the screen, retitle the window, write
// the clipboard or turn the text around:
//   - C0 controls (0x00-0x1F) but the `kept` ones, and DEL (0x7F);
//   - C1 controls: U+0080-U+009F in UTF-8 (each byte of the sequence), and
//     the bytes 0x80-0x9F where they are not part of valid UTF-8, which
//     terminals reading 8-bit controls act on;
//   - the bidirectional embeddings, overrides and isolates U+202A-U+202E
//     and U+2066-U+2069 (each byte of the sequence).
// Everything else, other UTF-8 and bytes that are not UTF-8 at all, is
// copied unchanged.
void appendShownSafely(std::string_view text, KeptControls kept, std::string& shown);

// The text as appendShownSafely writes it.
std::string shownSafely(std::string_view text, KeptControls kept = KeptControls::None);

// The length of the longest prefix of `bytes` that does not end inside a
// UTF-8 sequence whose remaining bytes may still follow, for showing a
// stream safely piece by piece: the bytes after it are held back until the
// next piece tells what they are. At most 3 bytes are held back.
std::size_t lengthBeforeUnfinishedSequence(std::string_view bytes);

}  // namespace luminex

#endif
