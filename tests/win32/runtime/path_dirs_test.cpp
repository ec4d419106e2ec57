// Creating the folders along a path.
#include "framework/files.h"
#include "temp_dir.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

namespace {

class MakeDirs : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(MakeDirs, FoldersAlongThePath) {
    struct Case {
        const char *path;
        int force_last;
        const char *made[4];
        const char *not_made;
    };
    const Case cases[] = {
        {"A\\B\\file.txt", 0, {"A", "A\\B"}, "A\\B\\file.txt"},
        {"A\\B\\file.txt", 1, {"A", "A\\B", "A\\B\\file.txt"}, nullptr},
        {"A\\B.dir\\C", 0, {"A", "A\\B.dir", "A\\B.dir\\C"}, nullptr},
        {"A\\B", 0, {"A", "A\\B"}, nullptr},
        // ソ is 0x83 0x5C: its second byte is no separator.
        {"ソ\\D", 0, {"ソ", "ソ\\D"}, nullptr},
        {"Aソ\\ソ.txt", 0, {"Aソ"}, "Aソ\\ソ.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        TempDir scratch;
        path_make_dirs(scratch.at(c.path).c_str(), c.force_last);
        for (const char *m : c.made) {
            if (m != nullptr) {
                EXPECT_TRUE(is_directory(scratch.at(m))) << m;
            }
        }
        if (c.not_made != nullptr) {
            EXPECT_FALSE(exists(scratch.at(c.not_made)));
        }
        EXPECT_EQ(count_entries(scratch.path()), 1);
    }
}

TEST_F(MakeDirs, ExistingFileIsLeftAsItIs) {
    write_bytes(dir.at("F"), "file");
    path_make_dirs(dir.at("F").c_str(), 1);
    EXPECT_EQ(read_bytes(dir.at("F")), "file");
    path_make_dirs(dir.at("F\\G").c_str(), 1);
    EXPECT_FALSE(is_directory(dir.at("F")));
    EXPECT_EQ(read_bytes(dir.at("F")), "file");
    EXPECT_EQ(count_entries(dir.path()), 1);
}

TEST_F(MakeDirs, PathOverTheLimitIsRefusedWhole) {
    const std::string first = dir.at(std::string(100, 'p'));
    const size_t rest = 259 - first.size() - 1;
    const std::string fits = first + "\\" + std::string(rest, 'q');
    ASSERT_EQ(fits.size(), 259u);
    const std::string too_long = fits + "r";

    path_make_dirs(too_long.c_str(), 1);
    EXPECT_EQ(count_entries(dir.path()), 0);

    path_make_dirs(fits.c_str(), 1);
    EXPECT_TRUE(is_directory(fits));
}

} // namespace
