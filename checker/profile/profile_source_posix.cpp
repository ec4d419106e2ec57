/*
 * Reads the whole file at path into memory in 4096-byte chunks and passes the bytes to
 * profile_get_string. A file that cannot be opened reaches it as no bytes.
 */
#include "checker/profile/profile_source.h"

#include "checker/profile/profile.h"

#include <cstdio>
#include <string>

uint32_t checker_profile_read(const char *path, const char *section, const char *key,
                              const char *def, char *out, uint32_t out_size) {
    std::string bytes;
    if (FILE *f = std::fopen(path, "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
            bytes.append(chunk, n);
        }
        // A read error drops what was read, so the file counts as empty.
        if (std::ferror(f)) {
            bytes.clear();
        }
        std::fclose(f);
    }
    return profile_get_string(bytes.data(), bytes.size(), section, key, def, out, out_size);
}
