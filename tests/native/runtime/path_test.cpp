// Path composition over the slots and folder names, and the folder prefixes
// that path_make_dirs works through.
#include "framework/files.h"
#include "framework/globals.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// SetUp clears all of g_app, puts C:\Game in slot 0 and fills folder_names; path_compose reads
// both.
class Paths : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(&g_app, 0, sizeof g_app);
        std::strcpy(g_app.slots[0], "C:\\Game");
        path_fill_folder_table();
    }
    // The destination on the heap, exactly PATH_SIZE bytes, so that a write
    // beyond it is caught by the address sanitizer.
    static std::string compose(const char *name, int slot, int folder, int *result) {
        std::vector<char> dest(PATH_SIZE, '#');
        *result = path_compose(name, slot, folder, dest.data());
        return std::string(dest.data());
    }
};

// Slot -1 drops the slot directory and folder -1 drops the folder. Each part present is joined
// with one backslash, even an empty folder name or a name that already begins with one. All these
// fit, so each returns 1.
TEST_F(Paths, FourForms) {
    std::strcpy(g_app.slots[1], "D:\\Cur");
    struct Case {
        const char *name;
        int slot, folder;
        const char *expected;
    };
    const Case cases[] = {
        {"Start.ini", 0, -1, "C:\\Game\\Start.ini"},
        {"Start.ini", -1, -1, "Start.ini"},
        {"Start.ini", 0, 30, "C:\\Game\\SAVEDATA\\Start.ini"},
        {"Start.ini", 0, 0, "C:\\Game\\\\Start.ini"}, // empty folder name
        {"Start.ini", -1, 7, "DATA\\Start.ini"},
        {"Start.ini", -1, 4, "\\Start.ini"},
        {"\\Start.ini", 0, -1, "C:\\Game\\\\Start.ini"}, // nothing removed
        {"a.txt", 1, 34, "D:\\Cur\\GAN\\a.txt"},
        {"", 0, -1, "C:\\Game\\"},
        {"ソ\\x", 0, -1, "C:\\Game\\ソ\\x"},
        {"@&#^%s", 0, -1, "C:\\Game\\@&#^%s"}, // names are data, not format
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.slot << " " << c.folder);
        int result = -1;
        EXPECT_EQ(compose(c.name, c.slot, c.folder, &result), c.expected);
        EXPECT_EQ(result, 1);
    }
}

TEST_F(Paths, FitsOrFailsWhole) {
    // Each form at 259 bytes (fits with its terminator) and at 260 (does not).
    struct Case {
        int slot, folder;
        // Slot 2 is 200 bytes plus a backslash (201), and SAVEDATA is 8 plus a backslash (9);
        // together 210.
        size_t fixed; // bytes besides the name
    };
    std::strcpy(g_app.slots[2], std::string(200, 'b').c_str());
    const Case cases[] = {
        {-1, -1, 0},
        {2, -1, 201},
        {-1, 30, 9},
        {2, 30, 210},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.folder);
        // 259 bytes fits with its terminator, while 260 and 400 do not. A failure returns 0 and
        // leaves an empty string, never a cut path.
        for (size_t total : {259u, 260u, 400u}) {
            const std::string name(total - c.fixed, 'n');
            int result = -1;
            const std::string out = compose(name.c_str(), c.slot, c.folder, &result);
            if (total <= 259) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(out.size(), total);
                EXPECT_EQ(out.substr(out.size() - name.size()), name);
            } else {
                EXPECT_EQ(result, 0) << total;
                EXPECT_EQ(out, "") << total;
            }
        }
    }
}

// Both the filled g_app.folder_names and path_folder_name_list must match entry by entry; the
// first five entries are empty.
TEST_F(Paths, FolderTableHoldsTheFixedList) {
    const char *expected[APP_FOLDER_COUNT] = {
        "",        "",       "",       "",         "",        "TEMP", "TEST",   "DATA", "MUS",
        "PCM",     "KOE",    "TEXT",   "BMP",      "G00",     "M00",  "_DEBUG", "MASK", "SMP",
        "TCNTEMP", "NWAMUS", "NWAPCM", "NWAKOE",   "D3DDATA", "TXT",  "DAT",    "PDT",  "BGM",
        "WAV",     "WAVE",   "ANM",    "SAVEDATA", "ADR",     "MOV",  "HIK",    "GAN"};
    for (int i = 0; i < APP_FOLDER_COUNT; ++i) {
        EXPECT_STREQ(g_app.folder_names[i], expected[i]) << i;
        EXPECT_STREQ(path_folder_name_list[i], expected[i]) << i;
    }
}

// Collects each prefix handed to the callback, in order; each test clears it before walking.
std::vector<std::string> visited;
void record(const char *prefix) {
    visited.push_back(prefix);
}

// A prefix is reported at each backslash, so a leading one yields an empty prefix. The whole path
// is also reported when force_last is set or its last part has no dot. A dot in a directory part
// does not stop that.
TEST(PathWalk, PrefixesToMake) {
    using V = std::vector<std::string>;
    struct Case {
        const char *path;
        int force_last;
        V expected;
    };
    const Case cases[] = {
        {"C:\\A\\B\\file.txt", 0, V{"C:", "C:\\A", "C:\\A\\B"}},
        {"C:\\A\\B\\file.txt", 1, V{"C:", "C:\\A", "C:\\A\\B", "C:\\A\\B\\file.txt"}},
        {"C:\\A\\B.dir\\C", 0, V{"C:", "C:\\A", "C:\\A\\B.dir", "C:\\A\\B.dir\\C"}},
        // 0x83 0x5C is one character; the dot before it still counts.
        {"C:\\ソA\\B", 0, V{"C:", "C:\\ソA", "C:\\ソA\\B"}},
        {"C:\\X\\A.ソ", 0, V{"C:", "C:\\X"}},
        {"C:\\X\\ソ", 0, V{"C:", "C:\\X", "C:\\X\\ソ"}},
        {"\\A", 0, V{"", "\\A"}},
        {"A\\", 0, V{"A", "A\\"}},
        {"C:\\X\\\x83", 1, V{"C:", "C:\\X", "C:\\X\\\x83"}}, // cut two-byte character
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        visited.clear();
        EXPECT_EQ(path_walk_dirs(c.path, c.force_last, record), 1);
        EXPECT_EQ(visited, c.expected);
    }
}

// A 259-byte path is walked in full. A longer path or null returns 0 before any callback.
TEST(PathWalk, LongestPathIsWalkedAndOneMoreRefused) {
    std::string fits = "C:\\" + std::string(255, 'p');
    ASSERT_EQ(fits.size(), 258u);
    fits += "q"; // 259 bytes: the buffer's limit
    visited.clear();
    EXPECT_EQ(path_walk_dirs(fits.c_str(), 1, record), 1);
    EXPECT_EQ(visited, (std::vector<std::string>{"C:", fits}));

    visited.clear();
    const std::string too_long = fits + "r";
    EXPECT_EQ(path_walk_dirs(too_long.c_str(), 1, record), 0);
    EXPECT_EQ(path_walk_dirs(nullptr, 1, record), 0);
    EXPECT_TRUE(visited.empty());
}

} // namespace
