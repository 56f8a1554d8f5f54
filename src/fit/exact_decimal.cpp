#include "fit/exact_decimal.h"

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

bool appendGeneralExactly(std::string& out, double value, int precision) {
    if (precision < 1 || precision > 17) {
        return false;
    }
    const Binary binary = decompose(value);
    if (binary.significand == 0) {
        out += binary.negative ? "-0" : "0";
        return true;
    }
    // The significand rounded to `precision` digits, and the exponent X of
    // its first digit once rounded.
    int exponent = decimalExponentEstimate(binary);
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
    const char* digits = digitsBefore(digitText + precision, rounded, precision);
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
    // Style e: one digit, the rest after a point, and an exponent of at
    // least two digits.
    *at++ = digits[0];
    if (significant > 1) {
        *at++ = '.';
        for (int i = 1; i < significant; ++i) {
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
    out.append(text, at);
    return true;
}

bool readDecimalExactly(std::string_view text, double& value) {
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        ++at;
    }
    std::uint64_t significand = 0;
    int significantDigits = 0;
    int exponent = 0;
    bool afterPoint = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9') {
            break;
        }
        if (afterPoint) {
            --exponent;
        }
        if (significantDigits == 0 && c == '0') {
            continue;
        }
        if (significantDigits == 19) {
            return false;
        }
        significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
        ++significantDigits;
    }
    if (at < text.size()) {
        // The exponent part: "e", an optional sign, digits.
        ++at;
        const bool negativeExponent = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            ++at;
        }
        int written = 0;
        for (; at < text.size(); ++at) {
            if (written > 100000) {
                return false;
            }
            written = written * 10 + (text[at] - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    // significand * 10^exponent as a 128-bit integer times a power of two,
    // with whether anything lies below it, rounded once to 53 bits.
    if (significand == 0) {
        value = negative ? -0.0 : 0.0;
        return true;
    }
    Wide scaled = significand;
    int binaryExponent = 0;
    bool below = false;
    if (exponent >= 0) {
        if (exponent > 38 || bitLength(scaled) + bitLength(kPowersOfTen.value[exponent]) > kWideBits) {
            return false;
        }
        scaled *= kPowersOfTen.value[exponent];
    } else {
        if (-exponent > 21) {
            return false;
        }
        // At least 55 bits of quotient: 53, one to round by, one spare.
        const Wide divisor = kPowersOfTen.value[-exponent];
        const int shift = 56 + bitLength(divisor) - bitLength(scaled);
        if (shift > 0) {
            scaled <<= shift;
            binaryExponent = -shift;
        }
        below = scaled % divisor != 0;
        scaled /= divisor;
    }
    const int length = bitLength(scaled);
    if (length > 53) {
        const int dropped = length - 53;
        const Wide droppedBits = scaled & ((Wide{1} << dropped) - 1);
        const Wide half = Wide{1} << (dropped - 1);
        scaled >>= dropped;
        binaryExponent += dropped;
        if (droppedBits > half || (droppedBits == half && (below || (scaled & 1) != 0))) {
            ++scaled;
        }
    }
    // Exact: at most 54 bits (2^53 after rounding up) and a normal exponent.
    const double magnitude = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(scaled)), binaryExponent);
    value = negative ? -magnitude : magnitude;
    return true;
}

#else  // no 128-bit integers: the C library does all of it

bool appendFixedExactly(std::string&, double, int) { return false; }
bool appendGeneralExactly(std::string&, double, int) { return false; }
bool readDecimalExactly(std::string_view, double&) { return false; }

#endif

}  // namespace luminex
