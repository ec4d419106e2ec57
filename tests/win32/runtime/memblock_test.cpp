// Movable blocks and the check table, on the real global-memory calls.
#include "framework/globals.h"
#include "framework/memblock.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

namespace {

class Tracker : public ::testing::Test {
  protected:
    void SetUp() override { reset(1); }
    void TearDown() override { g_app.mem_tracking = 0; }

    static void reset(int tracking) {
        mem_startup();
        g_app.mem_error_raised = 0;
        g_app.mem_usage_peak = 0;
        g_app.mem_usage_alarm = 0;
        g_app.mem_tracking = tracking;
        mem_error_text[0] = '\0';
        mem_error_caption[0] = '\0';
        mem_lock_init();
    }
    static std::string error_text() { return mem_error_text; }
    static std::string error_caption() { return mem_error_caption; }
};

bool all_zero(const unsigned char *p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST_F(Tracker, AllocGivesZeroedBlockLockedOnceAndFreeEmptiesIt) {
    for (int tracking : {0, 1}) {
        SCOPED_TRACE(tracking);
        reset(tracking);
        MemBlock b = {nullptr, nullptr};
        mem_alloc(&b, 100, "BUF");
        ASSERT_NE(b.handle, nullptr);
        ASSERT_NE(b.data, nullptr);
        EXPECT_TRUE(all_zero(b.data, 100));
        EXPECT_GE(GlobalSize(b.handle), 100u);
        EXPECT_EQ(GlobalFlags(b.handle) & GMEM_LOCKCOUNT, 1u);
        b.data[99] = 0x5A; // the whole block is ours to write
        mem_free(&b);
        EXPECT_EQ(b.handle, nullptr);
        EXPECT_EQ(b.data, nullptr);
        EXPECT_EQ(g_app.mem_error_raised, 0);
    }
}

TEST_F(Tracker, FieldsNeedNotBeNeighbours) {
    // Something between the two fields must survive: the routines take two
    // addresses, not a record.
    struct {
        void *handle;
        uint64_t between;
        unsigned char *data;
    } split = {nullptr, 0x1122334455667788ull, nullptr};
    mem_alloc(&split.handle, &split.data, 8, "SPLIT");
    ASSERT_NE(split.handle, nullptr);
    ASSERT_NE(split.data, nullptr);
    EXPECT_EQ(split.between, 0x1122334455667788ull);
    mem_free(&split.handle, &split.data);
    EXPECT_EQ(split.handle, nullptr);
    EXPECT_EQ(split.data, nullptr);
    EXPECT_EQ(split.between, 0x1122334455667788ull);
    EXPECT_EQ(g_app.mem_error_raised, 0);
}

TEST_F(Tracker, FreeOfEmptyBlockAndSecondFreeDoNothing) {
    MemBlock empty = {nullptr, nullptr};
    mem_free(&empty);
    EXPECT_EQ(empty.handle, nullptr);

    MemBlock b = {nullptr, nullptr};
    mem_alloc(&b, 16, "TWICE");
    mem_free(&b);
    mem_free(&b);
    EXPECT_EQ(g_app.mem_error_raised, 0) << error_text();
    EXPECT_EQ(mem_live_blocks, 0u);
}

TEST_F(Tracker, UntrackedAllocIntoHeldBlockRecordsNothingAndReplacesIt) {
    reset(0);
    MemBlock b = {nullptr, nullptr};
    mem_alloc(&b, 32, "OLD");
    MemBlock old = b;
    mem_alloc(&b, 32, "NEW");
    ASSERT_NE(b.handle, nullptr);
    EXPECT_NE(b.handle, old.handle);
    EXPECT_EQ(g_app.mem_error_raised, 0);
    EXPECT_EQ(mem_check_capacity, 0u); // nothing was entered
    mem_free(&b);
    mem_free(&old);
}

TEST_F(Tracker, AllocIntoTrackedBlockRecordsBothLabels) {
    struct Case {
        const char *first;
        const char *second;
        const char *text;
    };
    const Case cases[] = {
        {"A", "B", "A\n\n開放されていません。\n\nまたは\nB\n初期化されていません。"},
        {"A", nullptr, "A\n\n開放されていません。\n\nまたは\nNoName\n初期化されていません。"},
        {nullptr, "B", "NoName\n\n開放されていません。\n\nまたは\nB\n初期化されていません。"},
        {nullptr, nullptr,
         "NoName\n\n開放されていません。\n\nまたは\nNoName\n初期化されていません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        reset(1);
        MemBlock b = {nullptr, nullptr};
        mem_alloc(&b, 24, c.first);
        MemBlock old = b;
        mem_alloc(&b, 48, c.second);
        ASSERT_NE(b.handle, nullptr);
        EXPECT_NE(b.handle, old.handle);
        EXPECT_EQ(g_app.mem_error_raised, 1);
        EXPECT_EQ(error_text(), c.text);
        EXPECT_EQ(error_caption(), "MEM_ERR");
        // Both blocks are tracked: the old one is noted, not released.
        const int old_at = mem_find_entry(old.handle);
        const int new_at = mem_find_entry(b.handle);
        ASSERT_GE(old_at, 0);
        ASSERT_GE(new_at, 0);
        EXPECT_EQ(mem_check_table[new_at].size, 48);
        EXPECT_EQ(mem_live_blocks, 2u);
        EXPECT_TRUE(all_zero(old.data, 24)); // still valid memory
        mem_free(&b);
        mem_free(&old);
        EXPECT_EQ(mem_live_blocks, 0u);
    }
}

TEST_F(Tracker, AllocIntoNeverEmptiedBlockRecordsThisLabel) {
    struct Case {
        const char *label;
        const char *text;
    };
    const Case cases[] = {
        {"IMG", "IMG\n\n初期化されていません。"},
        {nullptr, "NoName\n\n初期化されていません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        reset(1);
        MemBlock b = {reinterpret_cast<void *>(static_cast<uintptr_t>(0x1230)), nullptr};
        mem_alloc(&b, 8, c.label);
        ASSERT_NE(b.handle, nullptr);
        EXPECT_EQ(error_text(), c.text);
        EXPECT_EQ(error_caption(), "MEM_ERR");
        EXPECT_GE(mem_find_entry(b.handle), 0);
        mem_free(&b);
    }
}

TEST_F(Tracker, OverlongLabelsStillRecordTheErrorWithinTheBuffer) {
    const std::string huge(3000, 'L');
    MemBlock b = {nullptr, nullptr};
    mem_alloc(&b, 8, huge.c_str());
    MemBlock old = b;
    mem_alloc(&b, 8, huge.c_str());
    EXPECT_EQ(g_app.mem_error_raised, 1);
    EXPECT_EQ(error_text(),
              "NoName\n\n開放されていません。\n\nまたは\nNoName\n初期化されていません。");
    // The label copy in the table is whole.
    const int at = mem_find_entry(b.handle);
    ASSERT_GE(at, 0);
    EXPECT_EQ(std::string(mem_check_table[at].label), huge);
    EXPECT_EQ(mem_check_table[at].label_size, huge.size() + 1);
    mem_free(&b);
    mem_free(&old);
}

TEST_F(Tracker, FreeOfUntrackedBlockRecordsAndLeavesItHeld) {
    reset(0);
    MemBlock b = {nullptr, nullptr};
    mem_alloc(&b, 64, "LATE");
    MemBlock before = b;
    g_app.mem_tracking = 1;
    mem_free(&b);
    EXPECT_EQ(b.handle, before.handle);
    EXPECT_EQ(b.data, before.data);
    EXPECT_EQ(g_app.mem_error_raised, 1);
    EXPECT_EQ(error_text(),
              "確保されていないメモリを解放しました。\nメモリ破壊の可能性があります。");
    EXPECT_EQ(error_caption(), "MEM_ERR");
    b.data[63] = 1; // still usable
    EXPECT_EQ(GlobalFlags(b.handle) & GMEM_LOCKCOUNT, 1u);
    g_app.mem_tracking = 0;
    mem_free(&b);
    EXPECT_EQ(b.handle, nullptr);
}

TEST_F(Tracker, OnlyTheFirstErrorIsKept) {
    MemBlock stray = {reinterpret_cast<void *>(static_cast<uintptr_t>(0x4560)), nullptr};
    mem_free(&stray); // unknown release: first error
    MemBlock b = {reinterpret_cast<void *>(static_cast<uintptr_t>(0x7890)), nullptr};
    mem_alloc(&b, 8, "SECOND");
    EXPECT_EQ(error_text(),
              "確保されていないメモリを解放しました。\nメモリ破壊の可能性があります。");
    EXPECT_EQ(error_caption(), "MEM_ERR");
    mem_free(&b);
}

TEST_F(Tracker, ThirtyThirdBlockGrowsTableAndKeepsFirstEntries) {
    std::vector<MemBlock> blocks(33, MemBlock{nullptr, nullptr});
    for (int i = 0; i < 33; ++i) {
        const std::string label = "B" + std::to_string(i);
        mem_alloc(&blocks[i], static_cast<uint32_t>(10 + i), label.c_str());
        ASSERT_NE(blocks[i].handle, nullptr);
        EXPECT_EQ(mem_check_capacity, i < 32 ? 32u : 64u) << i;
    }
    ASSERT_NE(mem_check_table, nullptr);
    for (int i = 0; i < 33; ++i) {
        const MemCheckEntry &e = mem_check_table[i];
        EXPECT_EQ(e.block, blocks[i].handle) << i;
        EXPECT_EQ(e.size, 10 + i);
        ASSERT_NE(e.label, nullptr);
        EXPECT_EQ(std::string(e.label), "B" + std::to_string(i));
        EXPECT_EQ(e.label_size, std::string(e.label).size() + 1);
    }
    for (int i = 33; i < 64; ++i) {
        const MemCheckEntry &e = mem_check_table[i];
        EXPECT_TRUE(e.block == nullptr && e.size == 0 && e.label_handle == nullptr &&
                    e.label == nullptr && e.label_size == 0)
            << i;
    }
    EXPECT_EQ(mem_live_blocks, 33u);
    EXPECT_EQ(g_app.mem_error_raised, 0);
    for (MemBlock &b : blocks) {
        mem_free(&b);
    }
    EXPECT_EQ(mem_live_blocks, 0u);
    EXPECT_EQ(mem_check_capacity, 64u); // never shrinks
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(mem_check_table[i].label_handle, nullptr) << i;
    }
}

TEST_F(Tracker, FreedEntryIsReusedFirst) {
    MemBlock a = {nullptr, nullptr}, b = {nullptr, nullptr}, c = {nullptr, nullptr};
    mem_alloc(&a, 1, "A");
    mem_alloc(&b, 1, "B");
    mem_free(&a);
    mem_alloc(&c, 1, "C");
    EXPECT_EQ(mem_find_entry(c.handle), 0);
    EXPECT_EQ(mem_find_entry(b.handle), 1);
    mem_free(&b);
    mem_free(&c);
}

TEST_F(Tracker, UsageAndPeakFollowTrackedBlocks) {
    MemBlock a = {nullptr, nullptr}, b = {nullptr, nullptr};
    mem_alloc(&a, 100, "A");
    mem_alloc(&b, 200, "B");
    EXPECT_EQ(mem_live_blocks, 2u);
    EXPECT_EQ(mem_usage, 0xC00000u + 300);
    EXPECT_EQ(g_app.mem_usage_peak, 0xC00000u + 300);
    mem_free(&a);
    EXPECT_EQ(mem_live_blocks, 1u);
    EXPECT_EQ(mem_usage, 0xC00000u + 200);
    EXPECT_EQ(g_app.mem_usage_peak, 0xC00000u + 300);
    mem_free(&b);
    EXPECT_EQ(mem_usage, 0xC00000u);
    EXPECT_EQ(g_app.mem_usage_alarm, 0);
}

TEST_F(Tracker, AlarmRisesWhenPeakReachesTheLevel) {
    struct Case {
        uint32_t size;
        int alarm;
    };
    // 65,536,000 - 12,582,912 = 52,953,088 tracked bytes reach the level.
    const Case cases[] = {{52953087u, 0}, {52953088u, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        reset(1);
        MemBlock b = {nullptr, nullptr};
        mem_alloc(&b, c.size, "BIG");
        ASSERT_NE(b.handle, nullptr);
        EXPECT_EQ(g_app.mem_usage_alarm, c.alarm);
        mem_free(&b);
        EXPECT_EQ(g_app.mem_usage_alarm, c.alarm); // stays once raised
    }
}

TEST_F(Tracker, ShutdownReleasesPoolBlocksAndClearsEntries) {
    MemPoolEntry &e = mem_pool[3];
    mem_alloc(&e.block, 40, "POOLED");
    lstrcpyA(e.name, "POOLED");
    EXPECT_EQ(mem_live_blocks, 1u);
    mem_shutdown();
    EXPECT_EQ(mem_live_blocks, 0u); // released through the tracker
    EXPECT_EQ(e.block.handle, nullptr);
    EXPECT_EQ(e.block.data, nullptr);
    EXPECT_EQ(e.name[0], '\0');
    EXPECT_EQ(g_app.mem_error_raised, 0);

    mem_shutdown(); // an empty pool: nothing to release, nothing recorded
    EXPECT_EQ(g_app.mem_error_raised, 0);
}

TEST_F(Tracker, StartupClearsThePool) {
    for (MemPoolEntry &e : mem_pool) {
        e.block.handle = reinterpret_cast<void *>(static_cast<uintptr_t>(0x10));
        e.block.data = reinterpret_cast<unsigned char *>(static_cast<uintptr_t>(0x20));
        lstrcpyA(e.name, "STALE");
    }
    mem_startup();
    for (const MemPoolEntry &e : mem_pool) {
        EXPECT_TRUE(e.block.handle == nullptr && e.block.data == nullptr && e.name[0] == '\0');
    }
}

TEST_F(Tracker, LockIsAOneCountSemaphore) {
    ASSERT_NE(mem_check_lock, nullptr);
    EXPECT_EQ(mem_check_capacity, 0u);
    EXPECT_EQ(mem_check_table, nullptr);
    HANDLE lock = static_cast<HANDLE>(mem_check_lock);
    EXPECT_EQ(WaitForSingleObject(lock, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(lock, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(lock, 1, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(lock, 1, nullptr)); // maximum count 1
}

TEST_F(Tracker, TrackedCallsLeaveTheLockFree) {
    MemBlock b = {nullptr, nullptr};
    mem_alloc(&b, 8, "X");
    mem_alloc(&b, 8, "Y"); // error path
    MemBlock stray = {reinterpret_cast<void *>(static_cast<uintptr_t>(0x4560)), nullptr};
    mem_free(&stray); // error path
    mem_free(&b);
    HANDLE lock = static_cast<HANDLE>(mem_check_lock);
    EXPECT_EQ(WaitForSingleObject(lock, 0), WAIT_OBJECT_0);
    ReleaseSemaphore(lock, 1, nullptr);
}

} // namespace
