/* The INI line parser for the Windows build; see ini.h. */
#include "ini.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

/* Defaults for the run-time options in ini.h; every call to ini_parse_stream reads them afresh, so
   a change takes effect from the next parse. */
bool ini_allow_multiline = true;
bool ini_allow_bom = true;
char* ini_start_comment_prefixes = ";#";
bool ini_allow_inline_comments = true;
char* ini_inline_comment_prefixes = ";";
bool ini_use_stack = true;
int ini_max_line = 200;
bool ini_allow_realloc = false;
int ini_initial_alloc = 200;

/* Buffer sizes for the section and previous name, NUL included; copy_bounded cuts longer text to
   49 characters. */
enum { kMaxSection = 50, kMaxName = 50 };

/* Trims trailing white space in place by overwriting it with NULs, and returns s itself so calls
   can be nested. */
static char* rstrip(char* s) {
    char* p = s + strlen(s);
    while (p > s && isspace((unsigned char)*--p)) *p = '\0';
    return s;
}

/* Returns a pointer past leading white space without changing the text. */
static char* lskip(const char* s) {
    while (*s && isspace((unsigned char)*s)) s++;
    return (char*)s;
}

/* The first of `chars` in s, or with inline comments on, the first comment prefix after blank
   space; the terminating NUL when there is neither. */
static char* find_chars_or_comment(const char* s, const char* chars) {
    /* A comment prefix counts only right after white space, so "a=b;c" keeps ";c" while "a=b ;c"
       ends at the space. */
    int was_space = 0;
    while (*s && (!chars || !strchr(chars, *s)) &&
           !(ini_allow_inline_comments && was_space && strchr(ini_inline_comment_prefixes, *s))) {
        was_space = isspace((unsigned char)*s);
        s++;
    }
    return (char*)s;
}

/* strncpy that always ends the copy with a NUL. */
static void copy_bounded(char* dest, const char* src, size_t size) {
    size_t i = 0;
    /* size must be at least 1, since size - 1 is unsigned; every caller passes a fixed array size. */
    for (; i < size - 1 && src[i]; i++) dest[i] = src[i];
    dest[i] = '\0';
}

int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user) {
    /* At least 2 bytes, so the reader can return one character and its NUL. */
    const int max_line = ini_max_line > 1 ? ini_max_line : 2;
    char* line = (char*)malloc((size_t)max_line);
    char section[kMaxSection] = "";
    char prev_name[kMaxName] = "";
    int lineno = 0;
    int error = 0;
    if (!line) return -2;

    while (reader(line, max_line, stream) != NULL) {
        char* start = line;
        char* end;
        lineno++;
        /* The byte-order mark is checked only on the first line; bytes 1 and 2 are read only after
           the earlier ones match, so a short line never reads past its NUL. */
        if (lineno == 1 && ini_allow_bom && (unsigned char)start[0] == 0xEF &&
            (unsigned char)start[1] == 0xBB && (unsigned char)start[2] == 0xBF) {
            start += 3;
        }
        start = lskip(rstrip(start));

        if (*start && strchr(ini_start_comment_prefixes, *start)) {
            /* a comment line */
        } else if (ini_allow_multiline && *prev_name && *start && start > line) {
            /* An indented line: more of the value above. */
            if (ini_allow_inline_comments) {
                end = find_chars_or_comment(start, NULL);
                if (*end) *end = '\0';
                rstrip(start);
            }
            /* Each continuation goes to the handler as its own pair under the same name. Only the
               first failing line number is kept. */
            if (!handler(user, section, prev_name, start) && !error) error = lineno;
        } else if (*start == '[') {
            end = find_chars_or_comment(start + 1, "]");
            if (*end == ']') {
                *end = '\0';
                /* The closing bracket was replaced by a NUL, so the copy stops there. */
                copy_bounded(section, start + 1, sizeof section);
                *prev_name = '\0';
            } else if (!error) {
                error = lineno;
            }
        } else if (*start) {
            /* A name ends at the first '=' or ':'. A line with neither, or whose comment comes
               first, counts as an error. */
            end = find_chars_or_comment(start, "=:");
            if (*end == '=' || *end == ':') {
                char* name;
                char* value;
                *end = '\0';
                name = rstrip(start);
                value = end + 1;
                if (ini_allow_inline_comments) {
                    end = find_chars_or_comment(value, NULL);
                    if (*end) *end = '\0';
                }
                value = lskip(value);
                rstrip(value);
                /* Remembered so that an indented line that follows can continue this value. */
                copy_bounded(prev_name, name, sizeof prev_name);
                if (!handler(user, section, name, value) && !error) error = lineno;
            } else if (!error) {
                error = lineno;
            }
        }
    }
    free(line);
    return error;
}
