/* fopen for UTF-8 paths on Windows, for FreeXL (see config.h). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

/* Converts the path to UTF-16 in two calls, one to learn the length with its terminator and one to
   fill the buffer. Returns NULL if the path is not valid UTF-8, the mode has eight or more
   characters, memory runs out or the open fails. */
FILE *luminex_freexl_fopen(const char *path, const char *mode) {
    wchar_t wide_mode[8];
    wchar_t *wide_path;
    FILE *file;
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, NULL, 0);
    size_t at;
    if (length <= 0 || strlen(mode) >= sizeof wide_mode / sizeof wide_mode[0]) {
        return NULL;
    }
    wide_path = (wchar_t *)malloc(sizeof(wchar_t) * (size_t)length);
    if (wide_path == NULL) {
        return NULL;
    }
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide_path, length);
    for (at = 0; mode[at] != '\0'; ++at) {
        wide_mode[at] = (wchar_t)(unsigned char)mode[at];
    }
    wide_mode[at] = L'\0';
    file = _wfopen(wide_path, wide_mode);
    free(wide_path);
    return file;
}
