/* Of the configure results FreeXL needs only its version. */
#define VERSION "1.0.6"

#ifdef _WIN32
/* This program's paths are UTF-8; Windows' fopen would read them in the
   ANSI code page, and miss a workbook whose name has other letters. */
#include <stdio.h>
FILE *luminex_freexl_fopen(const char *path, const char *mode);
#define fopen luminex_freexl_fopen
#endif
