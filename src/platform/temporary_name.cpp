/*
 * Builds and recognises names for temporary files, so that a name alone tells which process made
 * the file. nextTemporaryName puts the process id and random characters behind a fixed prefix, and
 * parseTemporaryName checks that layout and returns the id. Both rely on the same prefix and
 * suffix length, so the layout must change in both together. The parser accepts only ASCII letters
 * and digits in the suffix, which the caller's alphabet must respect.
 */
#include "platform/temporary_name.h"

#include <atomic>
#include <chrono>
#include <random>

namespace luminex {

namespace {

constexpr std::string_view kPrefix = ".luminex-prep-";
constexpr std::size_t kRandomLetters = 6;

// splitmix64: each call takes the next step of one shared counter, so
// threads never draw from a half-updated state.
std::uint64_t nextRandom(std::uint64_t seed) {
    // Only the first call's seed is used; later ones just advance the counter.
    static std::atomic<std::uint64_t> state{seed};
    std::uint64_t z = state.fetch_add(0x9E3779B97F4A7C15ULL, std::memory_order_relaxed) + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

std::string nextTemporaryName(std::string_view alphabet, std::uint64_t processId) {
    static const std::uint64_t seed =
        (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ processId ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string name(kPrefix);
    name += std::to_string(processId);
    name += '-';
    std::uint64_t bits = nextRandom(seed);
    for (std::size_t letter = 0; letter < kRandomLetters; ++letter) {
        // Takes base-n digits, lowest first: with a to z and 0 to 9, bits of 37 give "bbaaaa".
        name += alphabet[bits % alphabet.size()];
        bits /= alphabet.size();
    }
    return name;
}

bool parseTemporaryName(std::string_view name, std::uint64_t& processId) {
    if (name.substr(0, kPrefix.size()) != kPrefix) {
        return false;
    }
    name.remove_prefix(kPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 20 || name.size() - dash - 1 != kRandomLetters) {
        return false;
    }
    std::uint64_t id = 0;
    for (std::size_t digit = 0; digit < dash; ++digit) {
        const char c = name[digit];
        // The bound keeps id * 10 + 9 within 64 bits, so the id cannot wrap round.
        if (c < '0' || c > '9' || id > (UINT64_MAX - 9) / 10) {
            return false;
        }
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    for (const char c : name.substr(dash + 1)) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            return false;
        }
    }
    processId = id;
    return true;
}

}  // namespace luminex
