#include "numbers/exact_decimal.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace luminex {

#if defined(__SIZEOF_INT128__)

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int kWideBits = 128;

// 10^0 to 10^38, the powers a Wide holds.
struct PowersOfTen {
    Wide value[39];
    constexpr PowersOfTen() : value() {
        Wide power = 1;
        for (int i = 0; i < 39; ++i) {
            value[i] = power;
            power *= 10;
        }
    }
};
constexpr PowersOfTen kPowersOfTen;

int bitLength(Wide x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    if (high != 0) {
        return 128 - __builtin_clzll(high);
    }
    const auto low = static_cast<std::uint64_t>(x);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// A finite double as negative, significand and binary exponent:
// |value| = significand * 2^exponent.
struct Binary {
    bool negative;
    std::uint64_t significand;
    int exponent;
};

Binary decompose(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    Binary binary{(bits >> 63) != 0, fraction, -1074};
    if (biased != 0) {
        binary.significand = fraction | (std::uint64_t{1} << 52);
        binary.exponent = biased - 1075;
    }
    return binary;
}

// q rounded up when the dropped part is above one half, or exactly one half
// and q is odd.
Wide roundHalfEven(Wide q, Wide doubledRemainder, Wide divisor) {
    if (doubledRemainder > divisor || (doubledRemainder == divisor && (q & 1) != 0)) {
        ++q;
    }
    return q;
}

// significand * 2^exponent * 10^scale, rounded half to even to an integer.
// False when a step would not fit in 128 bits.
bool scaledAndRounded(const Binary& binary, int scale, Wide& rounded) {
    Wide numerator = binary.significand;
    Wide denominator = 1;
    if (scale >= 0) {
        if (scale > 38 || bitLength(numerator) + bitLength(kPowersOfTen.value[scale]) > kWideBits - 1) {
            return false;
        }
        numerator *= kPowersOfTen.value[scale];
    } else {
        if (-scale > 38) {
            return false;
        }
        denominator = kPowersOfTen.value[-scale];
    }
    if (binary.exponent >= 0) {
        if (bitLength(numerator) + binary.exponent > kWideBits - 1) {
            return false;
        }
        numerator <<= binary.exponent;
    } else if (denominator == 1) {
        const int shift = -binary.exponent;
        if (shift >= kWideBits - 1) {
            // Below one half, however large the numerator.
            rounded = 0;
            return bitLength(numerator) < shift;
        }
        const Wide quotient = numerator >> shift;
        const Wide remainder = numerator & ((Wide{1} << shift) - 1);
        rounded = roundHalfEven(quotient, remainder << 1, Wide{1} << shift);
        return true;
    } else {
        if (bitLength(denominator) - binary.exponent > kWideBits - 1) {
            return false;
        }
        denominator <<= -binary.exponent;
    }
    rounded = roundHalfEven(numerator / denominator, (numerator % denominator) << 1, denominator);
    return true;
}

// Writes the decimal digits of x, at least `minimumDigits` of them (leading
// zeros), to end just before `end`; returns where they begin. Needs room for
// 40 characters.
char* digitsBefore(char* end, Wide x, int minimumDigits) {
    char* at = end;
    // 64-bit steps where they suffice: 128-bit division is a library call.
    constexpr std::uint64_t kNineteenDigits = 10000000000000000000u;
    while ((x >> 64) != 0) {
        std::uint64_t chunk = static_cast<std::uint64_t>(x % kNineteenDigits);
        x /= kNineteenDigits;
        for (int i = 0; i < 19; ++i) {
            *--at = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    auto rest = static_cast<std::uint64_t>(x);
    while (rest != 0 || (end - at) < minimumDigits) {
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return at;
}

// floor(log10(|value|)) for a nonzero binary value: exact or one too small.
int decimalExponentEstimate(const Binary& binary) {
    const int binaryExponent = 63 - __builtin_clzll(binary.significand) + binary.exponent;
    // floor(binaryExponent * log10(2)), exact for every double's exponent
    // (-1074 to 1023).
    return static_cast<int>((static_cast<std::int64_t>(binaryExponent) * 78913) >> 18);
}

}  // namespace

bool appendFixedExactly(std::string& out, double value, int decimals) {
    if (decimals < 0 || decimals > 17) {
        return false;
    }
    const Binary binary = decompose(value);
    Wide rounded = 0;
    if (!scaledAndRounded(binary, decimals, rounded)) {
        return false;
    }
    // A sign, up to 40 digits and a point.
    char text[48];
    char* const end = text + sizeof text;
    char* const digits = digitsBefore(end, rounded, decimals + 1);
    char* at = digits - 1;
    if (decimals > 0) {
        const std::ptrdiff_t integerDigits = (end - digits) - decimals;
        std::memmove(at, digits, static_cast<std::size_t>(integerDigits));
        at[integerDigits] = '.';
    } else {
        ++at;
    }
    if (binary.negative) {
        *--at = '-';
    }
    out.append(at, end);
    return true;
}

namespace {

// The nonzero `binary` rounded to `precision` (1 to 17) significant digits,
// written to `digits` (room for 24), and the decimal exponent of the first
// digit once rounded. False when a step would not fit in 128 bits.
bool roundedDigits(const Binary& binary, int precision, char* digits, int& exponent) {
    exponent = decimalExponentEstimate(binary);
    Wide rounded = 0;
    if (!scaledAndRounded(binary, precision - 1 - exponent, rounded)) {
        return false;
    }
    if (rounded >= kPowersOfTen.value[precision]) {
        ++exponent;
        if (!scaledAndRounded(binary, precision - 1 - exponent, rounded)) {
            return false;
        }
    }
    // Rounding up to the next power of ten: one digit fewer, exponent + 1.
    if (rounded >= kPowersOfTen.value[precision]) {
        rounded /= 10;
        ++exponent;
    }
    if (rounded < kPowersOfTen.value[precision - 1] || rounded >= kPowersOfTen.value[precision]) {
        return false;
    }
    char digitText[24];
    const char* first = digitsBefore(digitText + precision, rounded, precision);
    std::memcpy(digits, first, static_cast<std::size_t>(precision));
    return true;
}

// Writes printf's style e from `count` digits: one digit, the rest after a
// point, and an exponent of at least two digits. Returns the end.
char* writeStyleE(char* at, const char* digits, int count, int exponent) {
    *at++ = digits[0];
    if (count > 1) {
        *at++ = '.';
        for (int i = 1; i < count; ++i) {
            *at++ = digits[i];
        }
    }
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) {
        *at++ = static_cast<char>('0' + magnitude / 100);
    }
    *at++ = static_cast<char>('0' + magnitude / 10 % 10);
    *at++ = static_cast<char>('0' + magnitude % 10);
    return at;
}

}  // namespace

bool appendGeneralExactly(std::string& out, double value, int precision) {
    if (precision < 1 || precision > 17) {
        return false;
    }
    const Binary binary = decompose(value);
    if (binary.significand == 0) {
        out += binary.negative ? "-0" : "0";
        return true;
    }
    char digits[24];
    int exponent = 0;
    if (!roundedDigits(binary, precision, digits, exponent)) {
        return false;
    }
    // Without the trailing zeros of the fraction, nor a point ending it.
    int significant = precision;
    while (significant > 1 && digits[significant - 1] == '0') {
        --significant;
    }
    // A sign, "0.", four zeros, 17 digits; or a sign, a point, 17 digits, "e-308".
    char text[32];
    char* at = text;
    if (binary.negative) {
        *at++ = '-';
    }
    if (exponent < precision && exponent >= -4) {
        // Style f: the point after digit X + 1, or zeros before the digits.
        if (exponent >= 0) {
            const int integerDigits = exponent + 1;
            for (int i = 0; i < integerDigits; ++i) {
                *at++ = digits[i];
            }
            if (significant > integerDigits) {
                *at++ = '.';
                for (int i = integerDigits; i < significant; ++i) {
                    *at++ = digits[i];
                }
            }
        } else {
            *at++ = '0';
            *at++ = '.';
            for (int i = 0; i < -exponent - 1; ++i) {
                *at++ = '0';
            }
            for (int i = 0; i < significant; ++i) {
                *at++ = digits[i];
            }
        }
        out.append(text, at);
        return true;
    }
    out.append(text, writeStyleE(at, digits, significant, exponent));
    return true;
}

bool appendScientificExactly(std::string& out, double value, int decimals) {
    if (decimals < 0 || decimals > 16) {
        return false;
    }
    const Binary binary = decompose(value);
    char digits[24];
    int exponent = 0;
    if (binary.significand == 0) {
        std::memset(digits, '0', sizeof digits);
    } else if (!roundedDigits(binary, decimals + 1, digits, exponent)) {
        return false;
    }
    // A sign, 17 digits, a point and "e-308".
    char text[32];
    char* at = text;
    if (binary.negative) {
        *at++ = '-';
    }
    out.append(text, writeStyleE(at, digits, decimals + 1, exponent));
    return true;
}

#else  // no 128-bit integers: the C library does all of it

bool appendFixedExactly(std::string&, double, int) { return false; }
bool appendGeneralExactly(std::string&, double, int) { return false; }
bool appendScientificExactly(std::string&, double, int) { return false; }

#endif

}  // namespace luminex
