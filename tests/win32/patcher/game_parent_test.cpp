// Finding the parent game, from processes started for the purpose: the test
// program copied under game names starts a probe that calls game_find_parent.
#include "patcher/game.h"
#include "tests/win32/patcher/child.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The folder name carries this process's id, so two test runs at once get folders of their own; if
// CreateDirectoryA fails, for example because the folder is left from before, the failure is
// ignored and the path is still returned.
std::string temp_folder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder =
        std::string(temp) + "lexmend-parent-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// The test program's own file name is no game name, so a probe started straight from it gets -1
// from game_find_parent; the 0 it is given is never compared.
TEST(GameFindParent, TestProgramIsNoGame) {
    HANDLE probe = child_start("--find-parent 0");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(child_wait(probe), kProbeNotAGame);
}

// Each case copies the test program under a name and runs that copy with --spawn, which starts the
// original as a --find-parent probe with "@" replaced by the copy's id. kProbeMatched therefore
// means game_find_parent named the copy. The cases expect letter case to be ignored, and the whole
// name to match, ending in .exe.
TEST(GameFindParent, ParentNamedAsAGame) {
    const std::string folder = temp_folder();
    const std::string self = child_self_path();
    struct Case {
        const char *name;
        long expected;
    } cases[] = {
        {"VELTANE.EXE", kProbeMatched}, {"quenby.exe", kProbeMatched},
        {"Tessaly.exe", kProbeMatched}, {"Tessaly.exe.bak", kProbeNotAGame},
        {"Tessaly", kProbeNotAGame},    {"xQuenby.exe", kProbeNotAGame},
    };
    for (const Case &c : cases) {
        const std::string game = folder + "\\" + c.name;
        // FALSE lets the copy replace a file of the same name left by an earlier case.
        ASSERT_TRUE(CopyFileA(self.c_str(), game.c_str(), FALSE)) << c.name;
        // spawn ends with its child's exit code, so this outer exit code is the probe's kProbe
        // value.
        HANDLE parent = child_start("--spawn \"" + self + "\" --find-parent @", game);
        ASSERT_NE(parent, nullptr) << c.name;
        EXPECT_EQ(child_wait(parent), c.expected) << c.name;
        // Deleted only after child_wait, when the copy no longer runs from this file.
        DeleteFileA(game.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

// --orphan starts a probe that waits for the event, and then ends at once with the probe's id as
// its exit code. The event is set only after that, so game_find_parent runs with its parent gone
// and is expected to end the probe with 1.
TEST(GameFindParent, ParentGoneEndsWithExitCode1) {
    const std::string event = "lexmend-orphan-" + std::to_string(GetCurrentProcessId());
    // Manual reset, not set at first: the probe waits in probe_parent_after until SetEvent.
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
    ASSERT_NE(go, nullptr);
    HANDLE parent = child_start("--orphan " + event);
    ASSERT_NE(parent, nullptr);
    const long probe_id = child_wait(parent); // the parent has ended here
    ASSERT_GT(probe_id, 0);
    // Opened while the probe still waits. Query rights let child_wait read the exit code, and
    // terminate rights let it end the probe on a timeout.
    HANDLE probe = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE,
                               static_cast<DWORD>(probe_id));
    ASSERT_NE(probe, nullptr);
    SetEvent(go);
    EXPECT_EQ(child_wait(probe), 1);
    CloseHandle(go);
}

} // namespace
