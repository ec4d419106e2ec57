/*
 * Checks profile_get_string, which reads INI-style text held in memory, against the case table,
 * then checks checker_profile_read, which reads a file on disk the same way. Each table case
 * writes into a buffer prefilled with kProfileFill that runs kGuard bytes past the size the reader
 * is told. The test checks the returned count, the bytes up to and including the terminator, and
 * that every later byte is untouched. The ProfileFile fixture gives each file test a fresh
 * temporary directory and removes the file and the directory afterwards.
 */
#include "checker/profile/profile.h"
#include "checker/profile/profile_source.h"
#include "tests/native/checker/profile_cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Extra bytes past the declared size; any write beyond c.size shows up as a changed fill byte in
// this tail.
constexpr uint32_t kGuard = 16;

// Prints null for a null section or key, so the section-list and key-list cases read differently
// from an empty name in the trace.
std::string quoted(const char *s) {
    return s ? '"' + std::string(s) + '"' : "null";
}

TEST(ProfileReader, MatchesTheTable) {
    for (const ProfileCase &c : profile_cases()) {
        SCOPED_TRACE(std::string(c.name) + ": section " + quoted(c.section) + ", key " +
                     quoted(c.key) + ", size " + std::to_string(c.size));
        // Only c.size is passed to the reader, so the last kGuard bytes must never change.
        std::vector<char> out(c.size + kGuard, static_cast<char>(kProfileFill));
        const uint32_t ret = profile_get_string(c.file.data(), c.file.size(), c.section, c.key,
                                                c.def, out.data(), c.size);
        EXPECT_EQ(ret, c.ret);
        // With size 0 nothing may be written, so nothing is compared; otherwise out[0] to out[ret]
        // are compared, e.g. ret 8 compares 9 bytes, the string plus its terminator.
        const size_t shown = c.size ? c.ret + 1 : 0;
        EXPECT_EQ(std::string(out.data(), shown), c.expected);
        // Starts at the first byte after the compared prefix and covers the guard too, so a stray
        // terminator written one byte late is caught.
        for (size_t i = shown; i < out.size(); i++) {
            EXPECT_EQ(static_cast<unsigned char>(out[i]), kProfileFill) << "byte " << i;
        }
    }
}

TEST(ProfileReader, NullBufferGivesZero) {
    const std::string file = "[S]\r\nk=v\r\n";
    // A null output buffer yields 0 even though a size of 260 is passed.
    EXPECT_EQ(profile_get_string(file.data(), file.size(), "S", "k", "", nullptr, 260), 0u);
}

// The bytes of every pair after the round trip, as measured under Wine: spot checks of the
// three outcomes (kept, duplicate, unmapped); the Wine test compares all of them.
TEST(ProfileReader, PairsOfEveryLead) {
    const std::string file = profile_all_pairs_file();
    char out[1024];
    // The value holds one two-byte pair per trail byte from 0x01 to 0xFF, so 255 pairs make 510
    // bytes.
    ASSERT_EQ(profile_get_string(file.data(), file.size(), "S", "k88", "", out, sizeof out), 510u);
    // The pair for trail t starts at offset (t - 1) * 2, e.g. trail 0x9F at offset 316.
    const auto pair = [&](int trail) { return std::string(out + (trail - 1) * 2, 2); };
    EXPECT_EQ(pair(0x9F), "\x88\x9F");
    EXPECT_EQ(pair(0x9E), "\x81\x45");
    // The second read overwrites the same buffer, so pair() now reads the pairs of lead 0xED.
    ASSERT_EQ(profile_get_string(file.data(), file.size(), "S", "kED", "", out, sizeof out), 510u);
    EXPECT_EQ(pair(0x40), "\xFA\x5C");
}

class ProfileFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so tmpl then names the directory it created.
        char tmpl[] = "/tmp/profile_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/Start.ini";
    }
    void TearDown() override {
        // The file goes first because rmdir fails on a non-empty directory; when no file was
        // written, remove just fails and the directory is still removed.
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
    }
    std::string dir_, path_;
};

TEST_F(ProfileFile, ReadsTheFile) {
    // Binary mode keeps the CRLF line endings exactly as written.
    FILE *f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("[VeltaneStart Initial]\r\nEXE_NAME=game.exe\r\n", f);
    std::fclose(f);
    char out[260];
    EXPECT_EQ(checker_profile_read(path_.c_str(), "VeltaneStart Initial", "EXE_NAME", "", out,
                                   sizeof out),
              8u);
    EXPECT_STREQ(out, "game.exe");
}

TEST_F(ProfileFile, MissingFileGivesTheDefaultAsTheApiShapesIt) {
    char out[260];
    // No file was written, so the default comes back as the reader shapes it: surrounding quotes
    // and trailing spaces are gone, leaving 7 characters.
    EXPECT_EQ(checker_profile_read(path_.c_str(), "VeltaneStart Initial", "TITLE_NAME",
                                   "\"NoTitle\"  ", out, sizeof out),
              7u);
    EXPECT_STREQ(out, "NoTitle");
    out[1] = 'x';
    // With a null section and no file, the default "d" is not copied; the count is 0 and only the
    // terminator is written.
    EXPECT_EQ(checker_profile_read(path_.c_str(), nullptr, nullptr, "d", out, sizeof out), 0u);
    EXPECT_EQ(out[0], '\0');
}

} // namespace
