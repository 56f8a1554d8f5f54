/* Of the configure results FreeXL needs only its version. */
#define VERSION "1.0.6"
