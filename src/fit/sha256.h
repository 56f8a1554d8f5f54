#ifndef LUMINEX_PREP_FIT_SHA256_H
#define LUMINEX_PREP_FIT_SHA256_H

#include <string>
#include <string_view>

namespace luminex {

// The SHA-256 digest of `bytes` in base64, as a Content-Security-Policy
// names an inline style it allows: 'sha256-<this>'.
std::string sha256Base64(std::string_view bytes);

}  // namespace luminex

#endif
