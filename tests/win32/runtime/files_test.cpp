// Probe, delete, read-only attribute and writing, by (name, slot, folder).
#include "framework/files.h"
#include "framework/globals.h"
#include "temp_dir.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

namespace {

class Files : public ::testing::Test {
  protected:
    // Slot 0 is the temp directory. Filling the folder table lets a folder index reach a
    // subfolder; the probe cases expect folder 30 to find save.dat inside SAVEDATA.
    void SetUp() override {
        g_app.mem_tracking = 0;
        lstrcpyA(g_app.slots[0], dir.path().c_str());
        path_fill_folder_table();
    }
    TempDir dir;
};

// The expected results are 1 for a file, 2 for a folder and 0 for nothing or a null name. Slot -1
// takes the name as a full path, and folder -1 adds no folder, which is why save.dat is not found
// without folder 30.
TEST_F(Files, ProbeTellsFileFolderAndNothing) {
    write_bytes(dir.at("here.txt"), "x");
    CreateDirectoryA(dir.at("sub").c_str(), nullptr);
    CreateDirectoryA(dir.at("SAVEDATA").c_str(), nullptr);
    write_bytes(dir.at("SAVEDATA\\save.dat"), "s");
    const std::string full = dir.at("here.txt");
    struct Case {
        const char *name;
        int slot, folder, expected;
    };
    const Case cases[] = {
        {"here.txt", 0, -1, 1}, {"sub", 0, -1, 2},         {"missing.txt", 0, -1, 0},
        {nullptr, 0, -1, 0},    {full.c_str(), -1, -1, 1}, {"save.dat", 0, 30, 1},
        {"save.dat", 0, -1, 0}, {"here.txt", 0, 0, 1}, // empty folder name: "\\"
        {"here.t?t", 0, -1, 1},                        // the platform search takes wildcards
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(file_probe(c.name, c.slot, c.folder), c.expected) << c.slot << "," << c.folder;
    }
}

// SetErrorMode returns the previous mode, so each call reads what file_probe left behind and sets
// the mode the next call starts from. The probe must hand back both 0 and SEM_NOGPFAULTERRORBOX
// unchanged, with a null name as well.
TEST_F(Files, ProbeRestoresTheErrorMode) {
    const UINT original = SetErrorMode(0);
    for (const char *name : {"anything", static_cast<const char *>(nullptr)}) {
        SetErrorMode(0);
        file_probe(name, 0, -1);
        EXPECT_EQ(SetErrorMode(SEM_NOGPFAULTERRORBOX), 0u);
        file_probe(name, 0, -1);
        EXPECT_EQ(SetErrorMode(0), static_cast<UINT>(SEM_NOGPFAULTERRORBOX));
    }
    SetErrorMode(original);
}

// Deleting a file that is already gone, or a null name, must raise no error, and the directory
// ends up empty.
TEST_F(Files, DeleteRemovesFileAndIgnoresMissing) {
    write_bytes(dir.at("gone.txt"), "abc");
    file_delete("gone.txt", 0, -1);
    EXPECT_FALSE(exists(dir.at("gone.txt")));
    file_delete("gone.txt", 0, -1);
    file_delete(nullptr, 0, -1);
    EXPECT_EQ(count_entries(dir.path()), 0);
}

// The result is 1 only when the read-only bit actually changes. Every other attribute bit must
// stay as it was before the call.
TEST_F(Files, SetReadonlyChangesOnlyThatBit) {
    struct Case {
        bool initially;
        int on;
        int result;
        bool after;
    };
    const Case cases[] = {
        {false, 1, 1, true},
        {true, 1, 0, true},
        {true, 0, 1, false},
        {false, 0, 0, false},
    };
    const std::string path = dir.at("ro.txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.initially << " on=" << c.on);
        // The bit is cleared first so that write_bytes can overwrite a file the previous case left
        // read-only.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        write_bytes(path, "data");
        if (c.initially) {
            // 1 is FILE_ATTRIBUTE_READONLY, added to whatever attributes the file already has.
            SetFileAttributesA(path.c_str(), GetFileAttributesA(path.c_str()) | 1);
        }
        const DWORD before = GetFileAttributesA(path.c_str());
        EXPECT_EQ(file_set_readonly("ro.txt", 0, -1, c.on), c.result);
        const DWORD after = GetFileAttributesA(path.c_str());
        EXPECT_EQ((after & FILE_ATTRIBUTE_READONLY) != 0, c.after);
        EXPECT_EQ(after & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY),
                  before & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A missing file or a null name gives 0 in both directions, and no file is created.
TEST_F(Files, SetReadonlyOnMissingOrNullNameIsZero) {
    EXPECT_EQ(file_set_readonly("none.txt", 0, -1, 1), 0);
    EXPECT_EQ(file_set_readonly("none.txt", 0, -1, 0), 0);
    EXPECT_EQ(file_set_readonly(nullptr, 0, -1, 1), 0);
    EXPECT_FALSE(exists(dir.at("none.txt")));
}

// Each case first writes longer content, so the result also shows truncation. Exactly size bytes
// are written, and a null buffer or a zero size leaves an empty file.
TEST_F(Files, WriteAllCreatesOrEmpties) {
    struct Case {
        const char *buffer;
        uint32_t size;
        const char *content;
    };
    const Case cases[] = {
        {"hello", 5, "hello"},
        {"hello", 3, "hel"},
        {nullptr, 5, ""},
        {"hello", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        write_bytes(dir.at("out.bin"), "previous content");
        EXPECT_EQ(file_write_all("out.bin", c.buffer, c.size, 0, -1), 1);
        EXPECT_EQ(read_bytes(dir.at("out.bin")), c.content);
    }
    // The size, not a terminator, decides the length: the zero byte in the middle is written too.
    EXPECT_EQ(file_write_all("new.bin", "\x01\x00\x02", 3, 0, -1), 1);
    EXPECT_EQ(read_bytes(dir.at("new.bin")), std::string("\x01\x00\x02", 3));
}

TEST_F(Files, WriteAllFailsWithoutFolderOrName) {
    // The slot has no "nofolder" subfolder, and it is not created for the write.
    EXPECT_EQ(file_write_all("nofolder\\x.bin", "a", 1, 0, -1), 0);
    EXPECT_EQ(file_write_all(nullptr, "a", 1, 0, -1), 0);
    EXPECT_EQ(count_entries(dir.path()), 0);
}

// A file whose full path takes exactly 259 bytes, and a name one byte longer
// whose first 259 bytes name that file: a cut path would reach it.
class LongPaths : public Files {
  protected:
    // For example, if the temp directory's path is 40 bytes, folder is 161 bytes, rest is 97, and
    // fits is 161 + 1 + 97 = 259. The ASSERT_LT catches a size_t wrap when the temp path is too
    // long, and it also keeps the name under the 255-character limit for one component.
    void SetUp() override {
        Files::SetUp();
        folder = dir.at(std::string(120, 'f'));
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        const size_t rest = 259 - folder.size() - 1;
        ASSERT_LT(rest, 250u);
        fits = folder + "\\" + std::string(rest, 'n');
        ASSERT_EQ(fits.size(), 259u);
        write_bytes(fits, "kept");
        too_long = fits + "x";
    }
    std::string folder, fits, too_long;
};

// Both the probe and the read work through the full path with slot -1; the read returns the 4
// bytes of "kept".
TEST_F(LongPaths, PathOfExactlyTheLimitWorks) {
    EXPECT_EQ(file_probe(fits.c_str(), -1, -1), 1);
    MemBlock b = {nullptr, nullptr};
    EXPECT_EQ(file_read_all(fits.c_str(), &b, "LONG", -1, -1), 4);
    mem_free(&b);
    // The same file through slot 0: base and name composed to 259 bytes.
    const std::string name = fits.substr(dir.path().size() + 1);
    EXPECT_EQ(file_probe(name.c_str(), 0, -1), 1);
}

// Each call must fail as for a missing file. The checks after it show that no call reached fits
// through a path cut to 259 bytes: its content, its read-only bit and the folder's single entry
// are all unchanged.
TEST_F(LongPaths, OneByteMoreFailsAsForAMissingFile) {
    const std::string name = too_long.substr(dir.path().size() + 1);
    for (int slot : {-1, 0}) {
        SCOPED_TRACE(slot);
        const char *n = slot < 0 ? too_long.c_str() : name.c_str();
        EXPECT_EQ(file_probe(n, slot, -1), 0);
        MemBlock b = {nullptr, nullptr};
        EXPECT_EQ(file_read_all(n, &b, "LONG", slot, -1), -1);
        EXPECT_EQ(b.handle, nullptr);
        EXPECT_EQ(file_write_all(n, "new", 3, slot, -1), 0);
        EXPECT_EQ(file_set_readonly(n, slot, -1, 1), 0);
        file_delete(n, slot, -1);
        EXPECT_EQ(read_bytes(fits), "kept");
        EXPECT_EQ((GetFileAttributesA(fits.c_str()) & FILE_ATTRIBUTE_READONLY), 0u);
        EXPECT_EQ(count_entries(folder), 1);
    }
}

} // namespace
