// Copying the uninstaller and the check of the copy, on real files.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "launcher/uninstall.h"

namespace {

// The fixture gives each test a per-process folder under Temp. Its helpers write a whole file and
// read a whole file back, and TearDown removes every name the tests use.
class UninstallCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // GetTempPathA ends its result with a backslash, so the folder name is appended directly.
        dir_ = std::string(temp) + "uninstall-copy-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(dir_.c_str(), nullptr);
        // The folder only has to exist afterwards. A leftover from an earlier run of the same
        // process id is accepted.
        ASSERT_NE(GetFileAttributesA(dir_.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    void TearDown() override {
        const char *names[] = {"source.exe", "copy.exe", "other.exe"};
        for (const char *name : names) {
            std::string p = path(name);
            // Attributes are reset before deleting, so a read-only file cannot make the delete
            // fail.
            SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(p.c_str());
        }
        // The FOLDER case leaves a directory named copy.exe, which DeleteFileA cannot remove.
        RemoveDirectoryA(path("copy.exe").c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    std::string path(const char *name) const { return dir_ + "\\" + name; }
    // A failed ASSERT here returns only from this helper. The calling test goes on and its later
    // checks then fail.
    static void write(const std::string &p, const std::string &bytes) {
        HANDLE f = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE) << p;
        DWORD written = 0;
        // An empty file gets no WriteFile call, so written stays 0 and still equals the size.
        if (!bytes.empty())
            WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(f);
        ASSERT_EQ(written, bytes.size()) << p;
    }
    // This returns true only when every byte was read. An existing empty file gives true with an
    // empty string. Opening with both read and write sharing allows the read while other handles
    // are open.
    static bool read(const std::string &p, std::string *bytes) {
        HANDLE f = CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return false;
        bytes->assign(GetFileSize(f, nullptr), '\0');
        DWORD got = 0;
        if (!bytes->empty())
            ReadFile(f, &(*bytes)[0], static_cast<DWORD>(bytes->size()), &got, nullptr);
        CloseHandle(f);
        return got == bytes->size();
    }
    std::string dir_;
};

// Bytes that look like an executable and cross the framework's read chunk.
std::string program_bytes(size_t size, char seed) {
    std::string bytes(size, '\0');
    // Byte i is (i * 131 + seed) & 0xFF. With i 2 and seed 7, that gives 269 & 0xFF = 13.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed) & 0xFF);
    // The first two bytes are "MZ", as at the start of an executable.
    bytes[0] = 'M';
    bytes[1] = 'Z';
    return bytes;
}

TEST_F(UninstallCopy, CopiesAndChecks) {
    enum Old { NONE, SHORTER, LONGER, SAME, LOCKED, FOLDER };
    struct Case {
        const char *what;
        size_t source_size; // 0 with source_missing false: an empty source
        bool source_missing;
        Old old;
        int expected;
    };
    const Case cases[] = {
        {"new copy", 4096, false, NONE, 1},
        {"over a shorter old copy", 4096, false, SHORTER, 1},
        {"over a longer old copy", 4096, false, LONGER, 1},
        {"over an identical old copy", 4096, false, SAME, 1},
        {"larger than one read chunk", 0x80001, false, NONE, 1},
        {"old copy held open without sharing", 4096, false, LOCKED, 0},
        {"a folder where the copy goes", 4096, false, FOLDER, 0},
        {"empty source", 0, false, NONE, 0},
        {"missing source", 0, true, NONE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = path("source.exe");
        const std::string copy = path("copy.exe");
        const std::string bytes = program_bytes(c.source_size, 7);
        // The old copy uses seed 99, so it never matches the source. It is 9000 bytes for LONGER
        // and 1000 otherwise, around the 4096-byte source.
        const std::string old = program_bytes(c.old == LONGER ? 9000 : 1000, 99);
        // Leftovers of the previous case are removed, including the directory made by FOLDER.
        DeleteFileA(source.c_str());
        DeleteFileA(copy.c_str());
        RemoveDirectoryA(copy.c_str());
        if (!c.source_missing)
            write(source, bytes);
        HANDLE lock = INVALID_HANDLE_VALUE;
        switch (c.old) {
        case NONE:
            break;
        case SHORTER:
        case LONGER:
        case LOCKED:
            write(copy, old);
            break;
        case SAME:
            write(copy, bytes);
            break;
        case FOLDER:
            ASSERT_TRUE(CreateDirectoryA(copy.c_str(), nullptr));
            break;
        }
        if (c.old == LOCKED) {
            // Opening with share mode 0 makes every other open of copy.exe fail until this handle
            // closes, so the copy must give 0.
            lock = CreateFileA(copy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        }

        EXPECT_EQ(uninstall_copy_verified(source.c_str(), copy.c_str()), c.expected);

        // The lock is closed before the read-back below, which opens the same file.
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
        std::string now;
        // A success must leave exactly the source bytes. A LOCKED failure must leave the old copy
        // untouched. Other failures are checked only by their return value.
        if (c.expected == 1) {
            ASSERT_TRUE(read(copy, &now));
            EXPECT_TRUE(now == bytes) << "copy differs, " << now.size() << " bytes";
        } else if (c.old == LOCKED) {
            ASSERT_TRUE(read(copy, &now));
            EXPECT_TRUE(now == old) << "old copy changed";
        }
    }
}

// uninstall_file_matches compares a file with the given bytes. It must return 1 only for the same
// length and the same content. Files one byte short or long, with the first or last byte changed,
// empty, or missing all give 0.
TEST_F(UninstallCopy, MatchesOnlyTheSameBytes) {
    const std::string bytes = program_bytes(3000, 1);
    std::string last_changed = bytes;
    // Flipping the lowest bit of the last byte makes a file of the same length that differs only
    // at its end.
    last_changed.back() ^= 1;
    struct Case {
        const char *what;
        std::string on_disk;
        bool missing;
        int expected;
    };
    const Case cases[] = {
        {"same bytes", bytes, false, 1},
        {"last byte differs", last_changed, false, 0},
        {"first byte differs", "X" + bytes.substr(1), false, 0},
        {"one byte short", bytes.substr(0, bytes.size() - 1), false, 0},
        {"one byte more", bytes + "Z", false, 0},
        {"empty file", "", false, 0},
        {"missing file", "", true, 0},
    };
    const std::string p = path("other.exe");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is deleted before each case, so "missing file" is truly absent and no case sees
        // the one before.
        DeleteFileA(p.c_str());
        if (!c.missing)
            write(p, c.on_disk);
        EXPECT_EQ(uninstall_file_matches(p.c_str(),
                                         reinterpret_cast<const unsigned char *>(bytes.data()),
                                         static_cast<unsigned>(bytes.size())),
                  c.expected);
    }
}

} // namespace
