// Whole-file reads into zero-padded blocks and the pacing of those reads.
#include "framework/files.h"
#include "framework/globals.h"
#include "temp_dir.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

namespace {

// The byte value shifts by one every 251 bytes as well as stepping by 7, so a chunk that lands at
// the wrong offset does not compare equal.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return s;
}

class FileRead : public ::testing::Test {
  protected:
    // The file_pace_* counters are globals that carry over from one test to the next, so each test
    // starts them at zero. Slot 0 points at the temp directory, so names passed with slot 0
    // resolve there.
    void SetUp() override {
        g_app.mem_tracking = 0;
        lstrcpyA(g_app.slots[0], dir.path().c_str());
        set_pace(0, 0);
    }
    static void set_pace(uint32_t bytes, uint32_t reads) {
        file_pace_bytes = bytes;
        file_pace_reads = reads;
        file_pace_sleeps = 0;
    }
    // A file of the given size whose bytes exist only as a length.
    void make_sparse(const char *name, uint64_t size) {
        // The size comes from moving the file pointer and ending the file there. No data is
        // written.
        HANDLE f = CreateFileA(dir.at(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(size);
        ASSERT_TRUE(SetFilePointerEx(f, at, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(f));
        CloseHandle(f);
    }
    TempDir dir;
};

// A missing file gives -1, and an empty file or a null name gives 0. In every case the block stays
// empty and no read is counted for pacing.
TEST_F(FileRead, MissingEmptyAndNullName) {
    write_bytes(dir.at("empty.txt"), "");
    struct Case {
        const char *name;
        int result;
    };
    const Case cases[] = {{"missing.txt", -1}, {"empty.txt", 0}, {nullptr, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        MemBlock b = {nullptr, nullptr};
        EXPECT_EQ(file_read_all(c.name, &b, "F", 0, -1), c.result);
        EXPECT_EQ(b.handle, nullptr);
        EXPECT_EQ(b.data, nullptr);
    }
    EXPECT_EQ(file_pace_reads, 0u);
}

// A 10-byte file gives a 25-byte block: the content followed by 15 zero bytes.
TEST_F(FileRead, SmallFileGetsFifteenZerosAfterIt) {
    write_bytes(dir.at("ten.txt"), "0123456789");
    MemBlock b = {nullptr, nullptr};
    ASSERT_EQ(file_read_all("ten.txt", &b, "TEN", 0, -1), 10);
    ASSERT_NE(b.data, nullptr);
    EXPECT_EQ(GlobalSize(b.handle), 25u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b.data), 10), "0123456789");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b.data) + 10, 15), std::string(15, '\0'));
    mem_free(&b);
}

// A held block of 64 bytes has room for 10 + 15, so it is kept: the handle is unchanged, and byte
// 10 still holds 0xAA because only the file's bytes are written.
TEST_F(FileRead, HeldBlockIsReadIntoWhenLargeEnough) {
    write_bytes(dir.at("ten.txt"), "0123456789");
    MemBlock b = {nullptr, nullptr};
    mem_alloc(&b, 64, "HELD");
    FillMemory(b.data, 64, 0xAA);
    void *handle = b.handle;
    ASSERT_EQ(file_read_all("ten.txt", &b, "TEN", 0, -1), 10);
    EXPECT_EQ(b.handle, handle);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b.data), 10), "0123456789");
    EXPECT_EQ(b.data[10], 0xAA);
    mem_free(&b);
}

// 300 bytes plus the zero tail do not fit in 100. The read returns 0, the block keeps its
// contents, and no read is counted.
TEST_F(FileRead, HeldBlockTooSmallIsLeftAlone) {
    write_bytes(dir.at("big.txt"), pattern(300));
    MemBlock b = {nullptr, nullptr};
    mem_alloc(&b, 100, "SMALL");
    FillMemory(b.data, 100, 0xAA);
    EXPECT_EQ(file_read_all("big.txt", &b, "BIG", 0, -1), 0);
    EXPECT_EQ(b.data[0], 0xAA);
    EXPECT_EQ(b.data[99], 0xAA);
    EXPECT_EQ(file_pace_reads, 0u);
    mem_free(&b);
}

TEST_F(FileRead, SizesThatCannotBeHeldReadNothing) {
    struct Case {
        const char *name;
        uint64_t size;
    };
    const Case cases[] = {
        {"over2g.bin", 0x7FFFFFF1ull},       // the result and the zero tail would not fit
        {"over4g.bin", 0x100000000ull + 10}, // the low half of the size alone says 10
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make_sparse(c.name, c.size);
        MemBlock b = {nullptr, nullptr};
        EXPECT_EQ(file_read_all(c.name, &b, "HUGE", 0, -1), 0);
        EXPECT_EQ(b.handle, nullptr);
        EXPECT_EQ(file_pace_reads, 0u);
        // Each large file is deleted before the next case makes its own.
        file_delete(c.name, 0, -1);
    }
}

// Each row gives the pacing state before a read, the file size, the sleeps expected, and the state
// after. For example, with 5 bytes counted and a 0x80001-byte file, the first 512 KiB chunk would
// bring the count to the limit, so a pause comes before it. Another pause comes before the 1-byte
// last read, which leaves 1 byte and 1 read counted.
TEST_F(FileRead, PacingOfChunksAndLastReads) {
    struct Case {
        uint32_t bytes, reads; // pacing state before
        uint32_t size;
        uint32_t sleeps;
        uint32_t bytes_after, reads_after;
    };
    const Case cases[] = {
        {0, 0, 10, 0, 10, 1},
        {0, 48, 10, 0, 10, 49},
        {0, 49, 10, 1, 10, 1}, // 50th small read
        {0x7FFF0, 3, 0xF, 0, 0x7FFFF, 4},
        {0x7FFF0, 3, 0x10, 1, 0x10, 1}, // together 512 KiB
        {0, 0, 0x80000, 1, 0x80000, 1}, // last read alone, no chunk
        {0, 0, 0x80001, 1, 1, 1},       // one chunk, pause after it
        {5, 1, 0x80001, 2, 1, 1},       // pause before the chunk and the last read
        {0, 0, 0x100001, 2, 1, 1},
        {5, 1, 0x100001, 3, 1, 1},
        {0, 0, 0x100000, 2, 0x80000, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.bytes << "," << c.reads << " size " << c.size);
        const std::string content = pattern(c.size);
        write_bytes(dir.at("paced.bin"), content);
        set_pace(c.bytes, c.reads);
        MemBlock b = {nullptr, nullptr};
        ASSERT_EQ(file_read_all("paced.bin", &b, "PACED", 0, -1), static_cast<int>(c.size));
        EXPECT_EQ(file_pace_sleeps, c.sleeps);
        EXPECT_EQ(file_pace_bytes, c.bytes_after);
        EXPECT_EQ(file_pace_reads, c.reads_after);
        // EXPECT_TRUE on a comparison keeps a failure from printing up to a megabyte of content.
        EXPECT_TRUE(std::string(reinterpret_cast<char *>(b.data), c.size) == content);
        // The 15-byte zero tail follows the content for chunked sizes too.
        EXPECT_EQ(std::string(reinterpret_cast<char *>(b.data) + c.size, 15),
                  std::string(15, '\0'));
        mem_free(&b);
    }
}

// The first 49 reads go without a sleep. The 50th sleeps once and leaves the counters at a single
// 10-byte read, as in the {0, 49, 10} row of the pacing table.
TEST_F(FileRead, FiftiethSmallReadInARowPausesOnce) {
    write_bytes(dir.at("small.txt"), "abcdefghij");
    for (int i = 1; i <= 50; ++i) {
        MemBlock b = {nullptr, nullptr};
        ASSERT_EQ(file_read_all("small.txt", &b, "S", 0, -1), 10);
        mem_free(&b);
        EXPECT_EQ(file_pace_sleeps, i < 50 ? 0u : 1u) << i;
    }
    EXPECT_EQ(file_pace_bytes, 10u);
    EXPECT_EQ(file_pace_reads, 1u);
}

} // namespace
