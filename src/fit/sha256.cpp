/*
 * Hashes a byte string with SHA-256 and spells the 32-byte digest as 44 characters of padded
 * base64. The message is copied whole and padded to a multiple of 64 bytes, then its blocks are
 * folded in order into eight state words, each block starting from the result of the one before.
 * Nothing is kept between calls.
 */
#include "fit/sha256.h"

#include <array>
#include <cstdint>
#include <vector>

namespace luminex {

namespace {

// FIPS 180-4, section 6.2.
constexpr std::array<std::uint32_t, 64> kRounds = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// `by` must lie between 1 and 31, as shifting a 32-bit word by 32 is undefined; the calls below
// pass constants from 2 to 25.
std::uint32_t rotateRight(std::uint32_t word, int by) { return (word >> by) | (word << (32 - by)); }

std::array<unsigned char, 32> sha256(std::string_view bytes) {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<unsigned char> message(bytes.begin(), bytes.end());
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    message.push_back(0x80);
    // Leaves exactly 8 bytes of the last block for the length. A 3-byte message gets the 0x80 and
    // 52 zeros, making one block; a 56-byte message no longer fits and grows to two.
    while (message.size() % 64 != 56) {
        message.push_back(0);
    }
    // The length counts the bits of the message without its padding, highest byte first.
    for (int shift = 56; shift >= 0; shift -= 8) {
        message.push_back(static_cast<unsigned char>(bits >> shift));
    }
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        for (std::size_t t = 0; t < 16; ++t) {
            const unsigned char* p = &message[block + 4 * t];
            // Widening to 32 unsigned bits before the shift keeps a byte of 128 or more from
            // reaching the sign bit of an int.
            w[t] = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        }
        for (std::size_t t = 16; t < 64; ++t) {
            const std::uint32_t s0 = rotateRight(w[t - 15], 7) ^ rotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = rotateRight(w[t - 2], 17) ^ rotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
            // The sums here and in the rounds rely on unsigned arithmetic wrapping modulo 2^32.
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        std::array<std::uint32_t, 8> v = state;
        for (std::size_t t = 0; t < 64; ++t) {
            const std::uint32_t s1 = rotateRight(v[4], 6) ^ rotateRight(v[4], 11) ^ rotateRight(v[4], 25);
            const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t first = v[7] + s1 + choice + kRounds[t] + w[t];
            const std::uint32_t s0 = rotateRight(v[0], 2) ^ rotateRight(v[0], 13) ^ rotateRight(v[0], 22);
            const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t second = s0 + majority;
            // The whole right side is built from the old words before it is assigned, so the shift
            // by one place needs no temporaries.
            v = {first + second, v[0], v[1], v[2], v[3] + first, v[4], v[5], v[6]};
        }
        for (std::size_t k = 0; k < 8; ++k) {
            state[k] += v[k];
        }
    }
    std::array<unsigned char, 32> digest{};
    for (std::size_t k = 0; k < 32; ++k) {
        // Takes each word from its highest byte down: k = 5 is state[1] >> 16.
        digest[k] = static_cast<unsigned char>(state[k / 4] >> (24 - 8 * (k % 4)));
    }
    return digest;
}

}  // namespace

std::string sha256Base64(std::string_view bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::array<unsigned char, 32> digest = sha256(bytes);
    std::string text;
    for (std::size_t at = 0; at < digest.size(); at += 3) {
        // 32 bytes make ten groups of three and a last one of two. The missing byte counts as zero
        // bits, and its character becomes a single '='.
        const std::uint32_t group = (std::uint32_t{digest[at]} << 16) |
                                    (at + 1 < digest.size() ? std::uint32_t{digest[at + 1]} << 8 : 0) |
                                    (at + 2 < digest.size() ? std::uint32_t{digest[at + 2]} : 0);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += at + 1 < digest.size() ? kAlphabet[(group >> 6) & 63] : '=';
        text += at + 2 < digest.size() ? kAlphabet[group & 63] : '=';
    }
    return text;
}

}  // namespace luminex
