// The folder prefixes along a path, found with the lead-byte rule so that a
// trail byte 0x5C is never taken for a separator.
#include "framework/files.h"
#include "framework/text.h"
#include <cstring>

int path_walk_dirs(const char *path, int force_last, void (*visit)(const char *prefix)) {
    if (path == nullptr || strnlen(path, PATH_SIZE) >= PATH_SIZE) {
        return 0;
    }
    char buffer[PATH_SIZE];
    int at = 0;
    bool dot_seen = false;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(path);
    while (*p != 0) {
        const unsigned char c = *p;
        if (!text_is_single_byte(c)) {
            buffer[at++] = static_cast<char>(c);
            if (p[1] == 0) {
                break; // a cut two-byte character ends the path
            }
            buffer[at++] = static_cast<char>(p[1]);
            p += 2;
            continue;
        }
        if (c == '.') {
            dot_seen = true;
        } else if (c == '\\') {
            buffer[at] = '\0';
            visit(buffer);
            dot_seen = false;
        }
        buffer[at++] = static_cast<char>(c);
        ++p;
    }
    if (force_last || !dot_seen) {
        buffer[at] = '\0';
        visit(buffer);
    }
    return 1;
}
