#include "patcher/script.h"

#include <cstring>

namespace {

constexpr int kEndOfFile = 0x1A; // Ctrl-Z: end of a text-mode file on Windows

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads up to SCRIPT_LINE_SIZE - 1 bytes, up to and including a newline, the
// way a text-mode read on Windows delivers them: a carriage return right
// before a line feed is dropped, and Ctrl-Z ends the file. The file is opened
// in binary mode so that every build reads the same lines. Returns the byte
// count; 0 at the end of the file.
size_t read_piece(FILE *file, char *line) {
    size_t n = 0;
    while (n < SCRIPT_LINE_SIZE - 1) {
        int c = getc(file);
        if (c == EOF)
            break;
        if (c == kEndOfFile) {
            ungetc(c, file); // stays the end for every later read
            break;
        }
        if (c == '\r') {
            int next = getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                ungetc(next, file);
        }
        line[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    line[n] = '\0';
    return n;
}

// Scans "key = value": key up to white space; then white space, "=", white
// space; the value up to the newline. A NUL byte ends the line's text.
// Returns 0 when the line holds no key, 1 for a key alone, 2 for both.
int scan_line(const char *line, char *key, char *value) {
    const char *p = line;
    while (*p && is_blank(*p))
        ++p;
    if (!*p)
        return 0;
    const char *key_start = p;
    while (*p && !is_blank(*p))
        ++p;
    memcpy(key, key_start, p - key_start);
    key[p - key_start] = '\0';
    while (*p && is_blank(*p))
        ++p;
    if (*p != '=')
        return 1;
    ++p;
    while (*p && is_blank(*p))
        ++p;
    if (!*p)
        return 1;
    const char *value_start = p;
    while (*p && *p != '\n')
        ++p;
    memcpy(value, value_start, p - value_start);
    value[p - value_start] = '\0';
    return 2;
}

} // namespace

int script_read_record(FILE *file, char *key, char *value) {
    char line[SCRIPT_LINE_SIZE];
    for (;;) {
        if (read_piece(file, line) == 0)
            return 0;
        if (line[0] == '#' || line[0] == '\n')
            continue;
        // A line of blanks alone names nothing and is passed over.
        const int fields = scan_line(line, key, value);
        if (fields != 0)
            return fields;
    }
}
