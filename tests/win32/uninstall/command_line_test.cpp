// The composed command line read back the way the started program reads it:
// widened from code page 932, then split by CommandLineToArgvW.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <string>
#include <vector>
#include "launcher/uninstall.h"

namespace {

std::wstring widen(const std::string &text) {
    if (text.empty())
        return std::wstring();
    int n = MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

std::vector<std::wstring> split(const std::string &command_line) {
    std::vector<std::wstring> args;
    int argc = 0;
    LPWSTR *argv = CommandLineToArgvW(widen(command_line).c_str(), &argc);
    for (int i = 0; argv && i < argc; ++i)
        args.push_back(argv[i]);
    if (argv)
        LocalFree(argv);
    return args;
}

// Composes, prefixes the program as the shell does, splits, and checks that
// exactly the two switches come back with the exact values.
void expect_round_trip(const std::string &dir, const std::string &title, const char *what) {
    char composed[2048];
    ASSERT_EQ(uninstall_compose_command_line(composed, sizeof composed, dir.c_str(), title.c_str()),
              1)
        << what;
    std::vector<std::wstring> args =
        split(std::string("\"C:\\windows\\Temp\\VeltaneDelete.exe\" ") + composed);
    ASSERT_EQ(args.size(), 3u) << what << ": " << composed;
    EXPECT_EQ(args[1], L"/PATH=" + widen(dir)) << what << ": " << composed;
    EXPECT_EQ(args[2], L"/TITLE=" + widen(title)) << what << ": " << composed;
}

TEST(UninstallCommandLineWin32, ParsesBackExactly) {
    struct Case {
        const char *what;
        const char *dir;
        const char *title;
    };
    const Case cases[] = {
        {"plain", "C:\\Games\\Veltane", "Veltane"},
        {"spaces", "C:\\Program Files\\Vel tane", "A Title  With Spaces"},
        {"Japanese", "C:\\ゲーム", "ヴェルタン 体験版"},
        {"quote", "C:\\G", "say \"hi\""},
        {"backslash before quote", "C:\\G", "a\\\"b"},
        {"three backslashes before quote", "C:\\G", "a\\\\\\\"b"},
        {"trailing backslash", "C:\\G", "ab\\"},
        {"trailing backslashes", "C:\\G", "ab\\\\"},
        {"ends in SO", "C:\\G", "タイトルソ"},
        {"ends in SO and a backslash", "C:\\G", "ソ\\"},
        {"SO before a quote", "C:\\G", "ソ\"x"},
        {"directory ends in SO", "C:\\ソ", "t"},
        {"root directory", "C:\\", "t"},
        {"empty title", "C:\\G", ""},
        {"switch smuggled in", "C:\\G", "x\" /PATH=\"D:\\evil\" /TITLE=\"y"},
        {"switch after backslashes", "C:\\G", "x\\\\\" /PATH=D:\\evil"},
        {"tab and doubled quotes", "C:\\G", "a\t\"\"b\"\"\""},
        {"single bytes above 0x7F before quotes", "C:\\G",
         "\x80\"\xA0\"\xB1\"\xDF\"\xFD\"\xFE\"\xFF\""},
    };
    for (const Case &c : cases)
        expect_round_trip(c.dir, c.title, c.what);
}

// Every lead byte of code page 932 with the second byte 0x5C, in the places
// where a backslash would change the parse.
TEST(UninstallCommandLineWin32, SecondByte5CIsNeverABackslash) {
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        const std::string ch{static_cast<char>(lead), '\x5C'};
        const std::string titles[] = {ch, ch + "\"", "a" + ch + "\\", ch + ch};
        for (const std::string &title : titles) {
            char what[32];
            wsprintfA(what, "lead 0x%02X", lead);
            expect_round_trip("C:\\G" + ch, title, what);
        }
    }
}

} // namespace
