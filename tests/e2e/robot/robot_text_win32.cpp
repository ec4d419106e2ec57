/*
 * Converts Shift-JIS (code page 932) bytes to UTF-8 by way of UTF-16, and lowercases ASCII letters
 * only, leaving every other byte, double-byte characters included, as it is.
 */
#include "tests/e2e/robot/robot.h"

std::string robot_utf8(const std::string &sjis) {
    if (sjis.empty())
        return sjis;
    int n = MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), &wide[0], n);
    int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(m, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &out[0], m, nullptr, nullptr);
    return out;
}

std::string robot_lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}
