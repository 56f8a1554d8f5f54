/*
 * Converts UTF-16LE, CP1252 or ASCII text to UTF-8 behind the usual iconv interface. iconv_open
 * picks a static object that stands for the source encoding, and iconv reads it back through the
 * handle to choose how to decode each character. Each decoded code point goes through put_utf8,
 * and the caller's pointers and counts move on only after a whole character is written. A failure
 * therefore leaves them at the first character that was not converted. The converters hold no
 * state, so one handle can serve many calls.
 */
#include "iconv.h"

#include <string.h>

enum source { SOURCE_UTF16LE = 1, SOURCE_CP1252, SOURCE_ASCII };

/* The converters are these three objects; iconv_t points at one. */
static const enum source sources[] = {SOURCE_UTF16LE, SOURCE_CP1252, SOURCE_ASCII};

/* CP1252's bytes 0x80 to 0x9F; 0 where the code page leaves a byte unused. */
static const unsigned short cp1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

iconv_t iconv_open(const char *to_code, const char *from_code) {
    if (strcmp(to_code, "UTF-8") != 0) {
        return (iconv_t)-1;
    }
    if (strcmp(from_code, "UTF-16LE") == 0) {
        return (iconv_t)&sources[0];
    }
    if (strcmp(from_code, "CP1252") == 0) {
        return (iconv_t)&sources[1];
    }
    if (strcmp(from_code, "ASCII") == 0) {
        return (iconv_t)&sources[2];
    }
    return (iconv_t)-1;
}

/* The handles point at static objects, so there is nothing to release. */
int iconv_close(iconv_t converter) {
    (void)converter;
    return 0;
}

/* Writes `code` as UTF-8; 0 when the output has no room for it. */
static int put_utf8(unsigned long code, char **out, size_t *out_left) {
    unsigned char bytes[4];
    size_t count;
    if (code < 0x80) {
        bytes[0] = (unsigned char)code;
        count = 1;
    } else if (code < 0x800) {
        bytes[0] = (unsigned char)(0xC0 | (code >> 6));
        bytes[1] = (unsigned char)(0x80 | (code & 0x3F));
        count = 2;
    } else if (code < 0x10000) {
        bytes[0] = (unsigned char)(0xE0 | (code >> 12));
        bytes[1] = (unsigned char)(0x80 | ((code >> 6) & 0x3F));
        bytes[2] = (unsigned char)(0x80 | (code & 0x3F));
        count = 3;
    } else {
        bytes[0] = (unsigned char)(0xF0 | (code >> 18));
        bytes[1] = (unsigned char)(0x80 | ((code >> 12) & 0x3F));
        bytes[2] = (unsigned char)(0x80 | ((code >> 6) & 0x3F));
        bytes[3] = (unsigned char)(0x80 | (code & 0x3F));
        count = 4;
    }
    if (*out_left < count) {
        return 0;
    }
    memcpy(*out, bytes, count);
    *out += count;
    *out_left -= count;
    return 1;
}

size_t iconv(iconv_t converter, char **in, size_t *in_left, char **out, size_t *out_left) {
    const enum source source = *(const enum source *)converter;
    if (in == NULL || *in == NULL) {
        return 0; /* no shift state to reset */
    }
    while (*in_left > 0) {
        const unsigned char *at = (const unsigned char *)*in;
        unsigned long code;
        size_t used;
        if (source == SOURCE_UTF16LE) {
            if (*in_left < 2) {
                return (size_t)-1;
            }
            code = (unsigned long)at[0] | ((unsigned long)at[1] << 8);
            used = 2;
            /* A high surrogate must be followed by a low one, and the pair makes one code point:
               D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone half of either kind
               stops the conversion. */
            if (code >= 0xD800 && code < 0xDC00) {
                unsigned long low;
                if (*in_left < 4) {
                    return (size_t)-1;
                }
                low = (unsigned long)at[2] | ((unsigned long)at[3] << 8);
                if (low < 0xDC00 || low >= 0xE000) {
                    return (size_t)-1;
                }
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                used = 4;
            } else if (code >= 0xDC00 && code < 0xE000) {
                return (size_t)-1;
            }
        } else if (source == SOURCE_CP1252) {
            code = at[0];
            used = 1;
            if (code >= 0x80 && code < 0xA0) {
                code = cp1252_high[code - 0x80];
                /* Zero marks an unused byte in the table, so it is an error here and not a NUL
                   character. */
                if (code == 0) {
                    return (size_t)-1;
                }
            }
        } else {
            code = at[0];
            used = 1;
            if (code >= 0x80) {
                return (size_t)-1;
            }
        }
        if (!put_utf8(code, out, out_left)) {
            return (size_t)-1;
        }
        *in += used;
        *in_left -= used;
    }
    return 0;
}
