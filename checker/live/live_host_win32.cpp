/*
 * Finds, opens and reads the running game on Windows, asking only for query and read access.
 * Opening also starts a watchdog thread that looks at the game every 200 ms. When the game has
 * ended, the thread prints the last text published by live_host_on_end and ends the whole process
 * with code 3. live_host_close joins that thread before it frees the texts and handles. The walks
 * run through game_walk and game_walk_map, adapted to the check's region and span callbacks.
 */
#include "checker/live/live_host.h"

#include "checker/live/live_messages.h"

#include "patcher/game.h"
#include "patcher/walk_win32.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

std::string live_host_folder(GameProcess process) {
    // The main module's path: what query and read access give, on every Windows.
    char path[MAX_PATH];
    const DWORD size = GetModuleFileNameExA(process, nullptr, path, sizeof path);
    // A size equal to the buffer means the path was cut short, so no folder is taken from it.
    if (size == 0 || size >= sizeof path)
        return std::string();
    std::string folder(path, size);
    const size_t slash = folder.find_last_of("\\/");
    // Keeps everything before the last slash of either kind: C:\Games\A\a.exe gives C:\Games\A.
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

namespace {

constexpr DWORD kWatchdogPeriod = 200; // ms between looks at the game

struct Watchdog {
    HANDLE thread;
    HANDLE stop; // an event: the check is over
    HANDLE game;
};

// Shared by live_host_open, watch_game and live_host_close, and reset to empty by close.
Watchdog g_watchdog;

// What the watchdog prints, published whole, as it is set while the watchdog
// runs; each stays until the watchdog has ended.
struct EndText {
    std::string out, err;
};
std::atomic<const EndText *> g_end_text{nullptr};
// Owns every text ever published, so a pointer the watchdog has loaded stays valid until close
// clears them after joining the thread.
std::vector<std::unique_ptr<EndText>> g_end_texts;

// Straight to the handle: the C library's lock on the stream may be held by
// the check's thread, stopped in the middle of a call.
void write_all(DWORD which, const std::string &text) {
    HANDLE handle = GetStdHandle(which);
    size_t done = 0;
    while (done < text.size()) {
        DWORD wrote = 0;
        // A failed write or a zero-byte write stops the loop, so a closed handle cannot make it
        // spin.
        if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &wrote,
                       nullptr) ||
            wrote == 0)
            return;
        done += wrote;
    }
}

// A call that reads another process can wait for ever under Wine when that
// process ends in the middle of it; this thread ends the check instead.
DWORD WINAPI watch_game(void *) {
    // The wait returns early once stop is set; until then, the game is looked at once per period.
    while (WaitForSingleObject(g_watchdog.stop, kWatchdogPeriod) == WAIT_TIMEOUT) {
        if (!live_host_running(g_watchdog.game)) {
            const EndText *end = g_end_text.load(std::memory_order_acquire);
            if (end) {
                write_all(STD_OUTPUT_HANDLE, end->out);
                write_all(STD_ERROR_HANDLE, end->err);
            } else {
                write_all(STD_ERROR_HANDLE, std::string("titlecheck: ") + LIVE_ENDED_TEXT + "\n");
            }
            // The whole process exits, because the check's thread may be stuck inside a read and
            // cannot be returned to.
            ExitProcess(3);
        }
    }
    return 0;
}

struct WalkAll {
    LiveRegionWatch watch;
    void *context;
};

const char *protection_name(DWORD protect) {
    // Only the low byte holds the base protection; modifier flags such as PAGE_GUARD lie above it.
    switch (protect & 0xFF) {
    case PAGE_READONLY:
        return "read-only";
    case PAGE_READWRITE:
        return "read-write";
    case PAGE_WRITECOPY:
        return "write-copy";
    case PAGE_EXECUTE:
        return "execute";
    case PAGE_EXECUTE_READ:
        return "execute-read";
    case PAGE_EXECUTE_READWRITE:
        return "execute-read-write";
    case PAGE_EXECUTE_WRITECOPY:
        return "execute-write-copy";
    default:
        return "other";
    }
}

void CALLBACK watch_every_region(void *context, GameWalkRegion *region) {
    const WalkAll *all = static_cast<const WalkAll *>(context);
    LiveRegion seen{region->base, region->size, region->got, region->data};
    seen.protection = protection_name(region->protect);
    bool enough = false;
    seen.enough = &enough;
    all->watch(all->context, seen);
    // go_on is always set, so the walk passes every region; stop ends the walk once the watch has
    // set enough.
    region->go_on = true;
    region->stop = enough;
}

} // namespace

void live_host_walk_all(GameProcess process, LiveRegionWatch watch, void *context) {
    WalkAll all{watch, context};
    ElementCopy copy;
    game_walk(process, &copy, watch_every_region, &all);
}

namespace {

struct MapAll {
    LiveSpanWatch watch;
    void *context;
};

void CALLBACK map_every_region(void *context, uintptr_t base, SIZE_T size) {
    const MapAll *all = static_cast<const MapAll *>(context);
    // The span's end is base plus size, with base widened to 64 bits first.
    all->watch(all->context, LiveSpan{base, static_cast<uint64_t>(base) + size});
}

} // namespace

void live_host_map(GameProcess process, LiveSpanWatch watch, void *context) {
    MapAll all{watch, context};
    game_walk_map(process, map_every_region, &all);
}

LiveGameFound live_host_find_game(uint32_t pid, LiveGame *game, std::vector<LiveGame> *games) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return pid ? LIVE_NO_PROCESS : LIVE_NO_GAME;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    // A smaller index means an earlier name in the table, and starting at the table's size lets
    // any game beat none.
    int best = GAME_NAME_COUNT; // the table's order decides between games
    LiveGameFound found = pid ? LIVE_NO_PROCESS : LIVE_NO_GAME;
    std::vector<std::pair<int, LiveGame>> running;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        const int index = game_name_index(entry.szExeFile);
        if (index >= 0)
            running.push_back({index, LiveGame{entry.th32ProcessID, entry.szExeFile}});
        if (pid) {
            if (entry.th32ProcessID != pid)
                continue;
            // With a pid, game is filled only for that process, game or not, so that a
            // LIVE_NOT_A_GAME error can name it.
            found = index >= 0 ? LIVE_GAME_FOUND : LIVE_NOT_A_GAME;
        } else if (index < 0 || index >= best) {
            continue;
        } else {
            best = index;
            found = LIVE_GAME_FOUND;
        }
        game->pid = entry.th32ProcessID;
        game->exe = entry.szExeFile;
    }
    CloseHandle(snapshot);
    if (games) {
        // A stable sort by table index keeps the process-list order within each name.
        std::stable_sort(running.begin(), running.end(),
                         [](const std::pair<int, LiveGame> &a, const std::pair<int, LiveGame> &b) {
                             return a.first < b.first;
                         });
        games->clear();
        for (const auto &r : running)
            games->push_back(r.second);
    }
    return found;
}

GameProcess live_host_open(uint32_t pid) {
    // Read access only: the check never writes into the game.
    HANDLE game = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!game)
        return nullptr;
    g_watchdog.game = game;
    // A manual-reset event, created unset; once close sets it, every wait on it returns at once.
    g_watchdog.stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_watchdog.thread =
        g_watchdog.stop ? CreateThread(nullptr, 0, watch_game, nullptr, 0, nullptr) : nullptr;
    return game;
}

bool live_host_walk(GameProcess process, ElementCopy *copy) {
    return game_walk(process, copy, nullptr, nullptr);
}

bool live_host_running(GameProcess process) {
    DWORD code = 0;
    // A failed query counts as not running.
    return GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
}

void live_host_on_end(const std::string &out, const std::string &err) {
    // Each text is kept rather than replaced, since the watchdog may still hold a pointer to an
    // earlier one. The release store pairs with the watchdog's acquire load.
    g_end_texts.push_back(std::unique_ptr<EndText>(new EndText{out, err}));
    g_end_text.store(g_end_texts.back().get(), std::memory_order_release);
}

void live_host_close(GameProcess process) {
    // The thread is joined before the texts are freed, so the watchdog never reads a freed text.
    if (g_watchdog.thread) {
        SetEvent(g_watchdog.stop);
        WaitForSingleObject(g_watchdog.thread, INFINITE);
        CloseHandle(g_watchdog.thread);
    }
    g_end_text.store(nullptr, std::memory_order_release);
    g_end_texts.clear();
    if (g_watchdog.stop)
        CloseHandle(g_watchdog.stop);
    g_watchdog = Watchdog{};
    if (process)
        CloseHandle(process);
    game_walk_release();
}
