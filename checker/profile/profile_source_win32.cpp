/*
 * Passes every argument unchanged to GetPrivateProfileStringA, which opens and reads the file at
 * path itself.
 */
#include "checker/profile/profile_source.h"

#include <windows.h>

uint32_t checker_profile_read(const char *path, const char *section, const char *key,
                              const char *def, char *out, uint32_t out_size) {
    return GetPrivateProfileStringA(section, key, def, out, out_size, path);
}
