/*
 * Computes a keyed 64-bit hash of a byte string. sipHash mixes the key into four state words,
 * absorbs the input in eight-byte words, then a last word with the remaining bytes and the length,
 * and folds the state into the result. hashId fixes the round counts and the key, so its values
 * hold for one process only and must not be stored.
 */
#include "convert/assay/id_hash.h"

#include <chrono>
#include <random>

namespace luminex {

namespace {

// REQUIRES: 0 < bits < 64, since a shift by 64 is undefined.
std::uint64_t rotateLeft(std::uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void rounds(int count) {
        for (int round = 0; round < count; ++round) {
            v0 += v1;
            v1 = rotateLeft(v1, 13);
            v1 ^= v0;
            v0 = rotateLeft(v0, 32);
            v2 += v3;
            v3 = rotateLeft(v3, 16);
            v3 ^= v2;
            v0 += v3;
            v3 = rotateLeft(v3, 21);
            v3 ^= v0;
            v2 += v1;
            v1 = rotateLeft(v1, 17);
            v1 ^= v2;
            v2 = rotateLeft(v2, 32);
        }
    }
    void absorb(std::uint64_t word, int compressionRounds) {
        v3 ^= word;
        rounds(compressionRounds);
        v0 ^= word;
    }
};

// The little-endian value of up to eight bytes, on any machine.
std::uint64_t littleEndianWord(const char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t at = 0; at < count; ++at) {
        // Without the cast to unsigned char, a byte of 0x80 or more would be sign-extended where
        // char is signed, and would set all higher bits.
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])) << (8 * at);
    }
    return word;
}

struct ProcessKey {
    std::uint64_t key0;
    std::uint64_t key1;
};

ProcessKey drawProcessKey() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(),
                       static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::mt19937_64 generator(seed);
    return {generator(), generator()};
}

}  // namespace

std::uint64_t sipHash(int compressionRounds, int finalizationRounds, std::uint64_t key0, std::uint64_t key1,
                      std::string_view bytes) {
    SipState state{key0 ^ 0x736f6d6570736575ULL, key1 ^ 0x646f72616e646f6dULL, key0 ^ 0x6c7967656e657261ULL,
                   key1 ^ 0x7465646279746573ULL};
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) {
        state.absorb(littleEndianWord(bytes.data() + at, 8), compressionRounds);
    }
    // At most seven bytes remain, so the top byte is free for the length modulo 256. For 13 bytes,
    // `whole` is 8, five bytes fill the low 40 bits and 13 goes on top. Empty input still absorbs
    // one word.
    const std::uint64_t last =
        littleEndianWord(bytes.data() + whole, bytes.size() - whole) | (static_cast<std::uint64_t>(bytes.size()) << 56);
    state.absorb(last, compressionRounds);
    state.v2 ^= 0xff;
    state.rounds(finalizationRounds);
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

std::uint64_t hashId(std::string_view id) {
    // A local static is initialised once, even when several threads make the first call together.
    static const ProcessKey key = drawProcessKey();
    return sipHash(1, 3, key.key0, key.key1, id);
}

}  // namespace luminex
