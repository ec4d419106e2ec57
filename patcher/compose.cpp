/*
 * Copies format into dest byte by byte, putting arg in place of each "%s" and one "%" for "%%"; a
 * lone "%" is copied as it is. The first byte that would leave no room for the terminator gives up
 * the whole result.
 */
#include "patcher/compose.h"

namespace {

bool put(char *dest, size_t capacity, size_t &used, char c) {
    if (used + 1 >= capacity) // keep room for the terminator
        return false;
    dest[used++] = c;
    return true;
}

} // namespace

int patcher_compose(char *dest, size_t capacity, const char *format, const char *arg) {
    size_t used = 0;
    for (const char *f = format; *f; ++f) {
        bool ok = true;
        if (f[0] == '%' && f[1] == 's') {
            for (const char *a = arg; *a && ok; ++a)
                ok = put(dest, capacity, used, *a);
            ++f;
        } else if (f[0] == '%' && f[1] == '%') {
            ok = put(dest, capacity, used, '%');
            ++f;
        } else {
            ok = put(dest, capacity, used, *f);
        }
        if (!ok) {
            if (capacity > 0)
                dest[0] = '\0';
            return 0;
        }
    }
    // With capacity 0, nothing is written, not even a terminator. Example: capacity 4, format
    // "a%s", arg "bc" gives "abc"; arg "bcd" fails.
    if (capacity == 0)
        return 0;
    dest[used] = '\0';
    return 1;
}
