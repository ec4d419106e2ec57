/*
 * Converts one UTF-16 unit with the system's code page 932 conversion and returns the byte count,
 * or 0 when the call fails.
 */
#include "checker/profile/profile.h"

#include <windows.h>

size_t profile_wide_to_sjis(uint16_t unit, char out[2]) {
    const wchar_t wide = static_cast<wchar_t>(unit);
    BOOL used_default = FALSE;
    const int n = WideCharToMultiByte(932, 0, &wide, 1, out, 2, nullptr, &used_default);
    if (n <= 0) {
        return 0;
    }
    return static_cast<size_t>(n);
}
