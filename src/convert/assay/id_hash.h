#ifndef LUMINEX_PREP_CONVERT_ASSAY_ID_HASH_H
#define LUMINEX_PREP_CONVERT_ASSAY_ID_HASH_H

#include <cstdint>
#include <string_view>

namespace luminex {

// SipHash-c-d of `bytes` under the 128-bit key (key0, key1), as published by
// Aumasson and Bernstein.
std::uint64_t sipHash(int compressionRounds, int finalizationRounds, std::uint64_t key0, std::uint64_t key1,
                      std::string_view bytes);

// The hash of an ID for the ID indexes: SipHash-1-3 under a key drawn at
// random once per process. Without the key nobody can craft a file whose
// IDs all land in one probe run, which would make the merge quadratic.
std::uint64_t hashId(std::string_view id);

}  // namespace luminex

#endif
