/*
 * Recovers a command-line text as Shift-JIS on Windows. It re-splits the process's UTF-16 command
 * line and finds the argument by index and skipped prefix. It converts that argument to code page
 * 932 and refuses any character that lacks an exact mapping. On failure it reports the text in
 * UTF-8 with the first unmappable character. When the system's split differs from the program's,
 * the received bytes go on unchanged.
 */
#include "checker/live/live.h"
#include "checker/live/live_host.h"
#include "checker/live/live_messages.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr UINT kShiftJis = 932;

std::string utf8(const wchar_t *text, int length) {
    // The first call only measures; a size of 0 or below yields an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
    return out;
}

// Shift-JIS of text[0..length) with no stand-in for a missing character:
// false when one is missing.
bool shift_jis(const wchar_t *text, int length, std::string *out) {
    BOOL lost = FALSE;
    // WC_NO_BEST_FIT_CHARS, together with the lost flag, makes an unmappable character fail
    // instead of being swapped for a look-alike.
    const int size = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, text, length, nullptr, 0,
                                         nullptr, &lost);
    if (size <= 0 || lost)
        return false;
    out->assign(size, '\0');
    lost = FALSE;
    // The second call must fill exactly the measured size and report nothing lost.
    return WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, text, length, &(*out)[0], size,
                               nullptr, &lost) == size &&
           !lost;
}

// The first character that Shift-JIS lacks, as "U+XXXX".
std::string first_missing(const wchar_t *text, int length) {
    for (int i = 0; i < length;) {
        // A surrogate pair is tried as one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600, shown "U+1F600".
        const bool pair = i + 1 < length && text[i] >= 0xD800 && text[i] <= 0xDBFF &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        const int n = pair ? 2 : 1;
        std::string ignored;
        if (!shift_jis(text + i, n, &ignored)) {
            const unsigned code =
                pair ? 0x10000u + ((text[i] - 0xD800u) << 10) + (text[i + 1] - 0xDC00u) : text[i];
            char name[16];
            snprintf(name, sizeof name, "U+%04X", code);
            return name;
        }
        i += n;
    }
    // Reached when each character converts alone but the whole text did not.
    return "a character";
}

} // namespace

bool live_host_argument(const LiveArgument &argument, int argc, std::string *sjis,
                        std::string *error) {
    int count = 0;
    LPWSTR *args = CommandLineToArgvW(GetCommandLineW(), &count);
    // Where the system splits the command line otherwise than the program
    // did, the text goes on as the program received it.
    if (!args || count != argc || argument.index >= count ||
        wcslen(args[argument.index]) < argument.skip) {
        if (args)
            LocalFree(args);
        *sjis = argument.bytes;
        return true;
    }
    const wchar_t *text = args[argument.index] + argument.skip;
    const int length = static_cast<int>(wcslen(text));
    // An empty text succeeds with an empty result, since shift_jis fails on a size of 0.
    bool ok = length == 0 || shift_jis(text, length, sjis);
    if (length == 0)
        sjis->clear();
    if (!ok)
        *error =
            "\"" + utf8(text, length) + "\"" + LIVE_NOT_SJIS_TEXT + first_missing(text, length);
    // The array from CommandLineToArgvW is freed on both return paths.
    LocalFree(args);
    return ok;
}
