#pragma once
#include <cstdint>

// Reads key of section from the profile file at path as Start does. Windows:
// GetPrivateProfileStringA (path must be a full path). Natively: the file's bytes
// through profile_get_string. A missing or unreadable file reads as an empty one, which
// gives def (quotes and trailing spaces removed, as always), or no names for a list.
uint32_t checker_profile_read(const char *path, const char *section, const char *key,
                              const char *def, char *out, uint32_t out_size);
