/* The part of iconv FreeXL uses, for the encodings this project reads
   workbooks in: to UTF-8 from UTF-16LE, CP1252 (Windows Western, the code
   page of Excel's BIFF5 and of Western BIFF8 workbooks) and ASCII. Any other
   code page fails to open, and FreeXL then refuses the workbook as one of an
   unsupported charset. The names are mapped so that a system iconv linked
   into the same program is never replaced. */
#ifndef LUMINEX_ICONV_SUBSET_H
#define LUMINEX_ICONV_SUBSET_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *iconv_t;

#define iconv_open luminex_iconv_open
#define iconv luminex_iconv
#define iconv_close luminex_iconv_close

/* (iconv_t)-1 when the conversion is not one of the above. */
iconv_t iconv_open(const char *to_code, const char *from_code);
/* Converts all of the input or stops at the first byte sequence it cannot
   convert or when the output is full; returns (size_t)-1 then, else 0. */
size_t iconv(iconv_t converter, char **in, size_t *in_left, char **out, size_t *out_left);
int iconv_close(iconv_t converter);

#ifdef __cplusplus
}
#endif

#endif
