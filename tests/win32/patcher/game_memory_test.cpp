// The region walk and the writes against a real second process: texts placed
// in pages of known protection, so that the unreadable, quoted and first-byte
// cases each have one page.
#include "patcher/game.h"
#include "patcher/pattern.h"
#include "patcher/walk_win32.h"
#include "tests/e2e/robot/robot.h"
#include "tests/win32/patcher/child.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kPage = 4096;

// A text that stands nowhere in either program: made at run time.
std::string fresh_text(const char *tag) {
    static unsigned counter = GetTickCount() ^ (GetCurrentProcessId() << 16);
    char text[32];
    snprintf(text, sizeof(text), "%s%08x", tag, ++counter * 2654435761u);
    return text;
}

class GameMemory : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        child_ = child_start(child_sleep_arguments());
        ASSERT_NE(child_, nullptr);
        game_ = game_open(GetProcessId(child_));
        ASSERT_NE(game_, nullptr);
        base_ = static_cast<uint8_t *>(
            VirtualAllocEx(game_, nullptr, 12 * kPage, MEM_RESERVE, PAGE_NOACCESS));
        ASSERT_NE(base_, nullptr);
        a_ = fresh_text("elemA");
        b_ = fresh_text("elemB");
        c_ = fresh_text("elemC");
        d_ = fresh_text("elemD");
        // Odd pages stay reserved, so that every even page is a region of its own.
        page(0, PAGE_READWRITE, {{0, b_}});
        page(2, PAGE_NOACCESS, {{100, a_}, {300, c_}});
        page(4, PAGE_READWRITE | PAGE_GUARD, {{100, a_}, {300, c_}});
        page(6, PAGE_READWRITE, {{100, "\"" + a_}, {1000, a_}, {2000, "\"" + d_}});
        page(8, PAGE_READWRITE, {{200, a_}, {400, "Load"}});
        page(10, PAGE_READONLY, {{0, "zzzzzzzzzzzz"}});
    }
    static void TearDownTestSuite() {
        game_close(game_);
        if (child_) {
            TerminateProcess(child_, 0);
            child_wait(child_, 5000);
        }
        pattern_release();
    }
    // Commits page n, fills it with 'z', writes the texts and sets its protection.
    static void page(int n, DWORD protection, std::vector<std::pair<size_t, std::string>> texts) {
        uint8_t *at = base_ + n * kPage;
        ASSERT_NE(VirtualAllocEx(game_, at, kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
        std::string bytes(kPage, 'z');
        for (const auto &t : texts)
            bytes.replace(t.first, t.second.size() + 1, t.second + '\0');
        ASSERT_TRUE(WriteProcessMemory(game_, at, bytes.data(), kPage, nullptr));
        DWORD old = 0;
        ASSERT_TRUE(VirtualProtectEx(game_, at, kPage, protection, &old));
    }
    static std::string read(uintptr_t address, size_t n) {
        std::string bytes(n, '\0');
        SIZE_T got = 0;
        ReadProcessMemory(game_, reinterpret_cast<void *>(address), &bytes[0], n, &got);
        bytes.resize(got);
        return bytes;
    }
    static uintptr_t at(int page, size_t offset) {
        return reinterpret_cast<uintptr_t>(base_) + page * kPage + offset;
    }

    static HANDLE child_;
    static GameProcess game_;
    static uint8_t *base_;
    static std::string a_, b_, c_, d_;
};

HANDLE GameMemory::child_;
GameProcess GameMemory::game_;
uint8_t *GameMemory::base_;
std::string GameMemory::a_, GameMemory::b_, GameMemory::c_, GameMemory::d_;

TEST_F(GameMemory, FindsTheFirstReadableRegionWithAnUnquotedText) {
    struct Case {
        const std::string *text;
        bool found;
        int page;
    } cases[] = {
        {&a_, true, 8},  // no access, guard and quoted pages before it are passed over
        {&b_, true, 0},  // an occurrence at a region's first byte is accepted
        {&c_, false, 0}, // only in unreadable pages
        {&d_, false, 0}, // only quoted
    };
    for (const Case &c : cases) {
        pattern_set(c.text->data(), static_cast<uint32_t>(c.text->size()));
        ElementCopy copy = {1, 1, nullptr};
        const bool found = game_find_element(game_, &copy);
        EXPECT_EQ(found, c.found) << *c.text;
        if (found) {
            EXPECT_EQ(copy.base, at(c.page, 0)) << *c.text;
            ASSERT_EQ(copy.size, kPage) << *c.text;
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(copy.data), kPage),
                      read(at(c.page, 0), kPage));
        } else {
            EXPECT_EQ(copy.data, nullptr) << *c.text;
        }
    }
}

TEST_F(GameMemory, CopyIsASnapshotAndWritesLandInTheGame) {
    pattern_set(a_.data(), static_cast<uint32_t>(a_.size()));
    ElementCopy copy = {};
    ASSERT_TRUE(game_find_element(game_, &copy));
    pattern_set("Load", 4);
    const int32_t offset = pattern_find(copy.data, copy.size, 0);
    ASSERT_EQ(offset, 400);
    game_write_text(game_, copy.base + offset, "Sv");
    EXPECT_EQ(read(at(8, 400), 5), std::string("Sv\0d\0", 5)); // terminator written, rest kept
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(copy.data) + 400, 5),
              std::string("Load\0", 5));
    // A longer text runs over what follows the one it replaces.
    game_write_text(game_, copy.base + offset, "Continue");
    EXPECT_EQ(read(at(8, 400), 10), std::string("Continue\0z", 10));
}

// A watch sees each readable region before the walk decides on it: one that
// goes on passes the region lexmend would take, one that stops ends the walk
// there, taking none.
TEST_F(GameMemory, WatchGoesOnOrStopsTheWalk) {
    struct Watched {
        uintptr_t stop_at; // 0: never
        std::vector<uintptr_t> bases;
        static void CALLBACK watch(void *context, GameWalkRegion *region) {
            Watched &w = *static_cast<Watched *>(context);
            w.bases.push_back(region->base);
            region->go_on = true;
            region->stop = region->base == w.stop_at;
        }
        bool saw(uintptr_t base) const {
            return std::find(bases.begin(), bases.end(), base) != bases.end();
        }
    };
    pattern_set(a_.data(), static_cast<uint32_t>(a_.size()));
    Watched all{0, {}};
    ElementCopy copy = {1, 1, nullptr};
    EXPECT_FALSE(game_walk(game_, &copy, Watched::watch, &all));
    EXPECT_EQ(copy.data, nullptr);
    EXPECT_TRUE(all.saw(at(0, 0)) && all.saw(at(6, 0)) && all.saw(at(8, 0)) && all.saw(at(10, 0)));
    EXPECT_FALSE(all.saw(at(2, 0)) || all.saw(at(4, 0))); // no access, guard: never read

    Watched stopped{at(6, 0), {}};
    copy = ElementCopy{1, 1, nullptr};
    EXPECT_FALSE(game_walk(game_, &copy, Watched::watch, &stopped));
    EXPECT_EQ(copy.data, nullptr);
    ASSERT_FALSE(stopped.bases.empty());
    EXPECT_EQ(stopped.bases.back(), at(6, 0));
    EXPECT_TRUE(stopped.saw(at(0, 0)));
    EXPECT_FALSE(stopped.saw(at(8, 0)));

    // Without a watch the walk takes page 8, as lexmend's does.
    EXPECT_TRUE(game_walk(game_, &copy, nullptr, nullptr));
    EXPECT_EQ(copy.base, at(8, 0));
}

TEST_F(GameMemory, FailedWritesGoUnnoticed) {
    game_write_text(game_, at(1, 0), "x"); // reserved, not committed
    game_write_text(game_, 0, "x");        // nothing there at all
    game_write_text(nullptr, at(8, 0), "x");
    EXPECT_EQ(WaitForSingleObject(child_, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(read(at(8, 0), 2), "zz");
}

TEST(GameFindElement, NoProcessFindsNothing) {
    pattern_set("MENU", 4);
    ElementCopy copy = {1, 1, reinterpret_cast<uint8_t *>(8)};
    EXPECT_FALSE(game_find_element(nullptr, &copy));
    EXPECT_EQ(copy.data, nullptr);
    pattern_release();
}

TEST(GameFindElement, EndedProcessEndsTheWalk) {
    HANDLE child = child_start(child_sleep_arguments());
    ASSERT_NE(child, nullptr);
    TerminateProcess(child, 0);
    ASSERT_EQ(WaitForSingleObject(child, robot_limit(5000)), WAIT_OBJECT_0);
    pattern_set("MENU", 4);
    ElementCopy copy = {};
    EXPECT_FALSE(game_find_element(child, &copy));
    EXPECT_EQ(copy.data, nullptr);
    CloseHandle(child);
    pattern_release();
}

TEST(GameOpen, MissingProcessGivesNone) {
    // Process ids are multiples of four; an odd id names no process.
    EXPECT_EQ(game_open(0x7FFFFFF1u), nullptr);
}

} // namespace
