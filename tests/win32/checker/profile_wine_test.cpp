/*
 * Checks profile_get_string, which parses profile bytes held in memory, against
 * GetPrivateProfileStringA reading the same bytes from a file, and both against the profile_cases
 * table. The fixture makes a temporary directory for this process and writes each case to a new
 * file in it. TearDown deletes those files and the directory. Both readers get identical buffers
 * prefilled with kProfileFill and extended by kGuard bytes, so comparing the whole vectors also
 * compares anything written past the size given. Single lookups, section and key lists at small
 * sizes, and a file of double-byte pairs are covered.
 */
#include "checker/profile/profile.h"
#include "tests/native/checker/profile_cases.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The reader against GetPrivateProfileStringA itself, file by file: both must give the same
// bytes and count, and those must be the table's.

namespace {

// Spare bytes past the size passed in; they stay at the fill value unless a reader writes beyond
// its size.
constexpr uint32_t kGuard = 16;

struct Result {
    std::vector<char> out;
    uint32_t ret;
};

class ProfileWine : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, tmp), 0u);
        // The process id keeps concurrent runs apart; CreateDirectoryA fails on an existing
        // directory, and that fails the setup.
        dir_ = std::string(tmp) + "profile_wine_" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr));
    }
    void TearDown() override {
        for (const std::string &p : files_) {
            DeleteFileA(p.c_str());
        }
        RemoveDirectoryA(dir_.c_str());
    }

    // A new name per file: the API caches a profile by its name.
    std::string write(const std::string &bytes) {
        const std::string path = dir_ + "\\p" + std::to_string(files_.size()) + ".ini";
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        EXPECT_EQ(written, bytes.size());
        CloseHandle(h);
        files_.push_back(path);
        return path;
    }

    static Result api(const std::string &path, const char *section, const char *key,
                      const char *def, uint32_t size) {
        // Same fill and length as in core, so the two vectors can be compared byte for byte.
        Result r{std::vector<char>(size + kGuard, static_cast<char>(kProfileFill)), 0};
        r.ret = GetPrivateProfileStringA(section, key, def, r.out.data(), size, path.c_str());
        return r;
    }
    static Result core(const std::string &bytes, const char *section, const char *key,
                       const char *def, uint32_t size) {
        Result r{std::vector<char>(size + kGuard, static_cast<char>(kProfileFill)), 0};
        r.ret =
            profile_get_string(bytes.data(), bytes.size(), section, key, def, r.out.data(), size);
        return r;
    }

    std::string dir_;
    std::vector<std::string> files_;
};

// Null is printed without quotes, so the trace tells a null argument from an empty one.
std::string quoted(const char *s) {
    return s ? '"' + std::string(s) + '"' : "null";
}

TEST_F(ProfileWine, TableAgreesWithTheApi) {
    for (const ProfileCase &c : profile_cases()) {
        SCOPED_TRACE(std::string(c.name) + ": section " + quoted(c.section) + ", key " +
                     quoted(c.key) + ", size " + std::to_string(c.size));
        const std::string path = write(c.file);
        const Result a = api(path, c.section, c.key, c.def, c.size);
        const Result b = core(c.file, c.section, c.key, c.def, c.size);
        EXPECT_EQ(a.ret, c.ret);
        EXPECT_EQ(b.ret, a.ret);
        EXPECT_EQ(b.out, a.out);
        // The shown length includes the terminator: a ret of 3 compares 4 bytes. With size 0
        // nothing is compared.
        const size_t shown = c.size ? c.ret + 1 : 0;
        EXPECT_EQ(std::string(a.out.data(), shown), c.expected);
    }
}

// The lists of every table file, in the table's buffer size and in a few small ones.
TEST_F(ProfileWine, ListsAgreeWithTheApi) {
    for (const ProfileCase &c : profile_cases()) {
        const std::string path = write(c.file);
        // The small sizes cut most lists short, checking that both readers truncate the same way.
        for (uint32_t size : {c.size, 2u, 3u, 5u, 9u}) {
            // A null section asks for the list of section names; a given section with a null key
            // asks for its key names.
            for (const char *section : {static_cast<const char *>(nullptr), c.section}) {
                SCOPED_TRACE(std::string(c.name) + ": list of " + quoted(section) + ", size " +
                             std::to_string(size));
                const Result a = api(path, section, nullptr, "d", size);
                const Result b = core(c.file, section, nullptr, "d", size);
                EXPECT_EQ(b.ret, a.ret);
                EXPECT_EQ(b.out, a.out);
            }
        }
    }
}

TEST_F(ProfileWine, EveryDoubleBytePairAgreesWithTheApi) {
    const std::string file = profile_all_pairs_file();
    const std::string path = write(file);
    // The lead bytes run 0x81 to 0x9F, then jump past 0xA0 to 0xDF and continue from 0xE0 to 0xFC.
    for (int lead = 0x81; lead <= 0xFC; lead++) {
        if (lead == 0xA0) {
            lead = 0xE0;
        }
        char key[4];
        // For example, lead 0x81 gives "k81"; three characters and the terminator fill key[4]
        // exactly.
        wsprintfA(key, "k%02X", lead);
        SCOPED_TRACE(key);
        const Result a = api(path, "S", key, "", 1024);
        const Result b = core(file, "S", key, "", 1024);
        // Since 510 is below 1023, the value fits the buffer and is not cut.
        EXPECT_EQ(a.ret, 510u);
        EXPECT_EQ(b.ret, a.ret);
        EXPECT_EQ(b.out, a.out);
    }
}

} // namespace
