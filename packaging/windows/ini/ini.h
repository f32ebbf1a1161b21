/* The INI line parser the profile uses, for the Windows build: the interface of Debian's
   libinih (whose source package is not in the archive in full) with its run-time options,
   implemented in ini.c with the same rules. Only what the program uses is here. */
#ifndef INI_H
#define INI_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Called for each name=value pair with its section ("" before any heading); nonzero means
   the pair was taken. The strings live only for the call. */
typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
/* Fills `str` with the next line (at most num - 1 bytes and a NUL), as fgets does; NULL at
   the end. */
typedef char* (*ini_reader)(char* str, int num, void* stream);

/* Parses the lines the reader gives. Returns 0, or the number of the first line that did not
   parse or whose pair the handler refused (parsing goes on after it); -2 when the line
   buffer cannot be allocated. */
int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);

/* Options, read by every parse. */
extern bool ini_allow_multiline;       /* an indented line continues the value above it */
extern bool ini_allow_bom;             /* a UTF-8 byte-order mark before the first line is skipped */
extern char* ini_start_comment_prefixes;  /* characters that start a comment line */
extern bool ini_allow_inline_comments;    /* a prefix after blank space ends the value */
extern char* ini_inline_comment_prefixes;
extern bool ini_use_stack;             /* kept for the interface: the buffer is always on the heap */
extern int ini_max_line;               /* the line buffer's size, NUL included */
extern bool ini_allow_realloc;         /* kept for the interface: the buffer never grows */
extern int ini_initial_alloc;

#ifdef __cplusplus
}
#endif

#endif
