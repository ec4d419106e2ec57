#include "checker/profile/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Input: one byte choosing the buffer size, one choosing section and key, then the file.
// Every read must stay inside its buffer, end at a terminator where its count says, and
// a complete list must end with two zeros.

namespace {

constexpr unsigned char kFill = 0xCC;

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// A name taken from the file, so that reads also find sections and keys that exist.
std::string name_in(const uint8_t *p, size_t n, char open, char close) {
    const auto *start = static_cast<const uint8_t *>(std::memchr(p, open, n));
    if (!start) {
        return "";
    }
    size_t i = static_cast<size_t>(start - p) + (open == '\n' ? 1 : 0) + (open == '[' ? 1 : 0);
    std::string s;
    for (; i < n && p[i] != close && p[i] != 0 && s.size() < 64; i++) {
        s.push_back(static_cast<char>(p[i]));
    }
    return s;
}

void read_once(const std::string &file, const char *section, const char *key, const char *def,
               uint32_t size) {
    // Exactly size bytes, so that the sanitizer sees any write past the end.
    std::vector<char> out(size ? size : 1, static_cast<char>(kFill));
    const uint32_t ret =
        profile_get_string(file.data(), file.size(), section, key, def, out.data(), size);
    if (size == 0) {
        check(ret == 0 && static_cast<unsigned char>(out[0]) == kFill);
        return;
    }
    check(ret < size);
    check(out[ret] == '\0');
    if (section && key) {
        // A value has no zero before its end; a cut may leave one byte as it was (the fill).
        check(std::strlen(out.data()) == ret);
    } else if (ret > 0 && ret + 2 < size) {
        check(out[ret - 1] == '\0');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    static const uint32_t sizes[] = {0, 1, 2, 3, 4, 5, 8, 260};
    const uint32_t out_size = data[0] < 0xF0 ? sizes[data[0] % 8] : data[0] - 0xF0 + 255u;
    const uint8_t pick = data[1];
    const uint8_t *p = data + 2;
    const size_t n = size - 2;
    const std::string file(reinterpret_cast<const char *>(p), n);

    const std::string file_section = name_in(p, n, '[', ']');
    const std::string file_key = name_in(p, n, '\n', '=');
    const char *sections[] = {"VeltaneStart Initial", "S", "", file_section.c_str()};
    const char *keys[] = {"TITLE_NAME", "k", "", file_key.c_str()};
    const char *section = sections[pick & 3];
    const char *key = keys[(pick >> 2) & 3];

    read_once(file, section, key, "\"NoTitle\"  ", out_size);
    read_once(file, section, nullptr, nullptr, out_size);
    read_once(file, nullptr, nullptr, nullptr, out_size);
    return 0;
}
