// The uninstaller's command line from any program directory and title: never
// a byte outside the buffer, and whatever is accepted splits back into exactly
// the two switches with the exact values, read the way the started program
// reads it (code page 932 pairs, then the usual backslash and quote rules).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "launcher/uninstall.h"

namespace {

bool lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool trail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

bool well_formed(const std::string &s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (lead(static_cast<unsigned char>(s[i]))) {
            if (i + 1 >= s.size() || !trail(static_cast<unsigned char>(s[i + 1])))
                return false;
            ++i;
        }
    }
    return true;
}

// Splits arguments as the started program does. A doubled quote inside quotes
// is read differently by different parsers, so meeting one is a fault here.
std::vector<std::string> split(const std::string &s) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = s.size();
    for (;;) {
        while (i < n && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        std::string cur;
        bool quoted = false;
        while (i < n) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (lead(c) && i + 1 < n) {
                cur += s.substr(i, 2);
                i += 2;
            } else if (!quoted && (c == ' ' || c == '\t')) {
                break;
            } else if (c == '\\') {
                size_t k = 0;
                while (i + k < n && s[i + k] == '\\')
                    ++k;
                if (i + k < n && s[i + k] == '"') {
                    cur.append(k / 2, '\\');
                    if (k % 2) {
                        cur += '"';
                    } else {
                        if (quoted && i + k + 1 < n && s[i + k + 1] == '"')
                            abort();
                        quoted = !quoted;
                    }
                    i += k + 1;
                } else {
                    cur.append(k, '\\');
                    i += k;
                }
            } else if (c == '"') {
                if (quoted && i + 1 < n && s[i + 1] == '"')
                    abort();
                quoted = !quoted;
                ++i;
            } else {
                cur += static_cast<char>(c);
                ++i;
            }
        }
        args.push_back(cur);
    }
    return args;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    // First byte: a capacity for the bounded call; then dir NUL title.
    const int small = data[0];
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    const size_t cut = rest.find('\0');
    const std::string dir = rest.substr(0, cut);
    std::string title = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    title = title.substr(0, title.find('\0'));

    const int roomy = static_cast<int>(4 * (dir.size() + title.size()) + 32);
    std::vector<char> full(roomy);
    const int r = uninstall_compose_command_line(full.data(), roomy, dir.c_str(), title.c_str());
    if (r != (well_formed(dir) && well_formed(title) ? 1 : 0))
        abort();
    if (r == 1) {
        std::vector<std::string> args = split(full.data());
        if (args.size() != 2 || args[0] != "/PATH=" + dir || args[1] != "/TITLE=" + title)
            abort();
    } else if (full[0] != '\0') {
        abort();
    }

    // A buffer of exactly `small` bytes on the heap: the sanitizer sees any overrun.
    char *tight = static_cast<char *>(malloc(small ? small : 1));
    const int rs = uninstall_compose_command_line(tight, small, dir.c_str(), title.c_str());
    const bool fits = r == 1 && std::strlen(full.data()) + 1 <= static_cast<size_t>(small);
    if (rs != (fits ? 1 : 0))
        abort();
    if (fits && std::strcmp(tight, full.data()) != 0)
        abort();
    if (!fits && small > 0 && tight[0] != '\0')
        abort();
    free(tight);
    return 0;
}
