// Single changes to an otherwise clean folder, each with the finding it must
// give: the settings' limits and the pictures that draw nothing.
#include <gtest/gtest.h>

#include "checker/titlecheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kClean = std::string(TITLECHECK_FIXTURES) + "/clean";

std::string settings(const std::string &title, const std::string &shortcut = "Veltane") {
    return "[VeltaneStart Initial]\r\nTITLE_NAME=" + title + "\r\nSHORTCUT_NAME=" + shortcut +
           "\r\nICON_NAME=game.ico\r\nMANUAL_NAME=manual.txt\r\nEXE_NAME=Veltane.exe\r\n";
}

// A bitmap file header and info header, then pixel bytes.
std::string bitmap(int width, int height, int bits, int compression, size_t pixels) {
    std::string b(54, '\0');
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(54 + pixels));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<char>(bits);
    put32(30, static_cast<uint32_t>(compression));
    return b + std::string(pixels, '\x55');
}

std::string repeat(const std::string &text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Every message, for an assertion's failure text; safe when there is none.
std::string messages(const Findings &findings) {
    std::string out = findings.empty() ? "no findings" : "findings:";
    for (const Finding &f : findings)
        out += "\n  " + f.message;
    return out;
}

struct Variant {
    const char *what;
    const char *file; // replaced in a copy of the clean folder
    std::string bytes;
    Severity severity; // of the first finding
    const char *message_part;
    size_t count = 1; // findings in all
};

class Variants : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/titlecheck-variant-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { system(("rm -rf '" + dir_ + "'").c_str()); }

    Findings check(const Variant &v) {
        system(("rm -rf '" + dir_ + "'/* && cp '" + kClean + "'/* '" + dir_ + "'/").c_str());
        FILE *file = fopen((dir_ + "/" + v.file).c_str(), "wb");
        fwrite(v.bytes.data(), 1, v.bytes.size(), file);
        fclose(file);
        CheckOptions options;
        options.folder = dir_;
        Findings findings;
        EXPECT_TRUE(titlecheck_run(options, &findings));
        finding_drop_info(&findings);
        return findings;
    }
    std::string dir_;
};

} // namespace

TEST_F(Variants, EachGivesItsOneFinding) {
    const std::string kanji = "\x91\xCC"; // a two-byte character
    std::string long_kanji_title;
    for (int i = 0; i < 120; ++i)
        long_kanji_title += kanji;
    const Variant variants[] = {
        // "Ostrevan_Pendrel_START_" is 23 characters: a title of 232 fits the
        // 255 characters of a class name, one more does not.
        {"title of 232 characters", "Start.ini", settings(std::string(232, 't')), FINDING_INFO, ""},
        {"title of 233 characters", "Start.ini", settings(std::string(233, 't')), FINDING_ERROR,
         "window class \"Ostrevan_Pendrel_START_<title>\" would have 256 characters"},
        // Two-byte characters count once.
        {"title of 120 two-byte characters", "Start.ini", settings(long_kanji_title), FINDING_INFO,
         ""},
        {"title of 259 bytes, read whole", "Start.ini", settings(std::string(259, 't')),
         FINDING_ERROR, "would have 282 characters"},
        // Cut, and still too long for the class name.
        {"title of 260 bytes, cut", "Start.ini", settings(std::string(260, 't')), FINDING_ERROR,
         "TITLE_NAME is 260 bytes long; Start reads only its first 259 bytes", 2},
        // Cut inside a two-byte character: Start gets the 258 bytes before it,
        // and the value quoted ends with the 128th whole character.
        {"title of 130 two-byte characters after two bytes, cut", "Start.ini",
         settings("VV" + repeat("\x91\xCC", 130)), FINDING_ERROR,
         "TITLE_NAME is 262 bytes long; Start reads only its first 259 bytes: \"VV"},
        {"title with a backslash at its end", "Start.ini", settings("Veltane\\"), FINDING_NOTE,
         "escaped"},
        {"shortcut name of 63 bytes", "Start.ini", settings("V", std::string(63, 's')),
         FINDING_INFO, ""},
        {"shortcut name of 64 bytes", "Start.ini", settings("V", std::string(64, 's')),
         FINDING_WARNING, "the rename dialog keeps only 63 bytes"},
        {"shortcut name with a half-width katakana", "Start.ini", settings("V", "A\xB1"),
         FINDING_WARNING, u8"holds the half-width katakana \"ｱ\" at byte 2"},
        {"shortcut name with a dot", "Start.ini", settings("V", "V2.0"), FINDING_WARNING,
         "holds \".\" at byte 3"},
        {"not a bitmap", "Start.bmp", "XY" + std::string(60, '\0'), FINDING_WARNING,
         "not a Windows bitmap file"},
        {"a GIF", "Start.bmp", "GIF89a" + std::string(60, '\0'), FINDING_WARNING,
         "it is a GIF file, not a Windows bitmap"},
        {"run-length compressed", "Start.bmp", bitmap(4, 4, 8, 1, 64), FINDING_WARNING,
         "compressed (compression 1, RLE8)"},
        {"bit fields", "Start.bmp", bitmap(4, 4, 24, 3, 64), FINDING_WARNING,
         "compressed (compression 3, bit fields)"},
        {"16 bits", "Start.bmp", bitmap(4, 4, 16, 0, 32), FINDING_WARNING, "16 bits per pixel"},
        {"rows beyond the file", "Start.bmp", bitmap(64, 64, 24, 0, 100), FINDING_WARNING,
         "rows do not fit"},
        {"taller than the area", "Start.bmp", bitmap(4, 300, 24, 0, 16 * 300), FINDING_WARNING,
         "shows only 4 x 256 pixels"},
        {"exactly the area", "Start.bmp", bitmap(256, 256, 8, 0, 256 * 256), FINDING_INFO, ""},
        {"an empty icon file", "game.ico", "", FINDING_WARNING, "not an icon"},
        {"an empty uninstaller", "VeltaneDelete.exe", "", FINDING_ERROR,
         "the Uninstall button does nothing"},
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.what);
        const Findings findings = check(v);
        if (v.severity == FINDING_INFO) { // nothing to find
            EXPECT_TRUE(findings.empty()) << messages(findings);
            continue;
        }
        EXPECT_EQ(findings.size(), v.count) << messages(findings);
        if (findings.empty())
            continue;
        EXPECT_EQ(findings[0].severity, v.severity);
        EXPECT_NE(findings[0].message.find(v.message_part), std::string::npos)
            << findings[0].message;
    }
    const Variant &split =
        *std::find_if(std::begin(variants), std::end(variants), [](const Variant &v) {
            return std::string(v.what).find("after two bytes") != std::string::npos;
        });
    const Findings cut = check(split);
    ASSERT_FALSE(cut.empty());
    // 128 characters of three UTF-8 bytes each after "VV", then the closing quote.
    const std::string &message = cut[0].message;
    EXPECT_EQ(message.substr(message.find("\"VV")), "\"VV" + repeat(u8"体", 128) + "\"");
}
