/*
 * Finds the 1-based line of a key in a settings file's raw bytes. It splits the bytes on newlines
 * and trims blanks, tabs and carriage returns from each line. It tracks whether the scan is inside
 * the first section whose bracketed name matches without regard to ASCII case. Lines starting with
 * ';' are skipped.
 */
#include "checker/ini_lines.h"

namespace {

char lower(char c) {
    // Only ASCII A-Z are folded, so Shift-JIS and other high bytes compare exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string trim(const std::string &text) {
    size_t begin = 0, end = text.size();
    // Stripping '\r' lets files with CRLF line ends match the same names.
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

bool ini_same_name(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

int ini_key_line(const std::vector<uint8_t> &bytes, const char *section, const char *key) {
    // inside marks lines in the matched section; seen keeps a later repeat of that section from
    // being entered.
    bool inside = false, seen = false;
    int number = 0;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        ++number;
        const std::string line = trim(std::string(bytes.begin() + at, bytes.begin() + end));
        at = end + 1;
        if (!line.empty() && line[0] == '[') {
            if (inside)
                return 0; // only the first such section is searched
            const size_t close = line.find(']');
            // The name runs from after '[' to the first ']', or to the line's end when there is
            // none: "[ Main ]" gives "Main".
            inside = !seen && ini_same_name(
                                  trim(line.substr(1, close == std::string::npos ? std::string::npos
                                                                                 : close - 1)),
                                  section);
            seen = seen || inside;
            continue;
        }
        // The key is the text before the first '='; a line with no '=' is compared whole.
        if (inside && !line.empty() && line[0] != ';' &&
            ini_same_name(trim(line.substr(0, line.find('='))), key))
            return number;
    }
    return 0;
}
