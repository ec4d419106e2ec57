#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One read of a profile file and what GetPrivateProfileStringA gives for it under Wine.
// `expected` holds out[0] through out[ret] (the terminator the count ends at); the buffer is
// filled with kProfileFill first, so a byte the API leaves alone shows as that value.
struct ProfileCase {
    const char *name;
    std::string file;
    const char *section; // nullptr: the section names
    const char *key;     // nullptr: the section's key names
    const char *def;
    uint32_t size;
    std::string expected;
    uint32_t ret;
};

constexpr unsigned char kProfileFill = 0xCC;

const std::vector<ProfileCase> &profile_cases();

// Every lead byte of code page 932 followed by every other byte, one key per lead (k81 ...).
std::string profile_all_pairs_file();
