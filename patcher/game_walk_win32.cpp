#include "patcher/game.h"
#include "patcher/walk_win32.h"

#include <cstdlib>
#include <cstring>

namespace {

// One working buffer for every walk: fresh pages for each region, or for each
// walk, cost more than the search. It only grows, and game_walk_release frees it.
uint8_t *g_walk_buffer;
SIZE_T g_walk_capacity;

// Windows refuses to read these; skipping them without a read changes no
// result and keeps Wine from handing back zeros for free memory.
bool readable(const MEMORY_BASIC_INFORMATION &region) {
    return region.State == MEM_COMMIT && !(region.Protect & (PAGE_NOACCESS | PAGE_GUARD)) &&
           region.Protect != 0;
}

// Sizes and offsets are 32-bit; no readable region of a 32-bit game is larger.
bool walked(const MEMORY_BASIC_INFORMATION &region) {
    return readable(region) && region.RegionSize <= INT32_MAX;
}

uintptr_t highest_address() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return reinterpret_cast<uintptr_t>(info.lpMaximumApplicationAddress);
}

} // namespace

void game_walk_release() {
    free(g_walk_buffer);
    g_walk_buffer = nullptr;
    g_walk_capacity = 0;
}

bool game_walk(GameProcess process, ElementCopy *copy, GameWalkWatch watch, void *context) {
    *copy = ElementCopy{};
    if (!process)
        return false;
    const uintptr_t highest = highest_address();
    uintptr_t address = 0;
    while (address < highest) {
        MEMORY_BASIC_INFORMATION region;
        if (VirtualQueryEx(process, reinterpret_cast<void *>(address), &region, sizeof(region)) ==
            0)
            break; // no base and size to go on with, e.g. the game has ended
        const uintptr_t base = reinterpret_cast<uintptr_t>(region.BaseAddress);
        const SIZE_T size = region.RegionSize;
        if (walked(region)) {
            if (size > g_walk_capacity) {
                free(g_walk_buffer);
                g_walk_buffer = static_cast<uint8_t *>(malloc(size));
                g_walk_capacity = g_walk_buffer ? size : 0;
            }
            uint8_t *buffer = g_walk_buffer;
            SIZE_T got = 0;
            if (buffer) {
                ReadProcessMemory(process, region.BaseAddress, buffer, size, &got);
                if (got > 0 && got < size)
                    memset(buffer + got, 0, size - got); // no bytes of an earlier region
            }
            bool go_on = false;
            if (got > 0 && watch) {
                GameWalkRegion seen{base,
                                    static_cast<uint32_t>(size),
                                    static_cast<uint32_t>(got),
                                    buffer,
                                    region.Protect,
                                    false,
                                    false};
                watch(context, &seen);
                if (seen.stop)
                    return false;
                go_on = seen.go_on;
            }
            if (got > 0 && !go_on && game_region_accepts(buffer, static_cast<uint32_t>(size))) {
                copy->base = base;
                copy->size = static_cast<uint32_t>(size);
                copy->data = buffer;
                return true;
            }
        }
        if (size == 0 || base + size <= address)
            break; // no progress: the walk would never end
        address = base + size;
    }
    return false;
}

void game_walk_map(GameProcess process, GameMapWatch watch, void *context) {
    if (!process)
        return;
    const uintptr_t highest = highest_address();
    uintptr_t address = 0;
    while (address < highest) {
        MEMORY_BASIC_INFORMATION region;
        if (VirtualQueryEx(process, reinterpret_cast<void *>(address), &region, sizeof(region)) ==
            0)
            return;
        const uintptr_t base = reinterpret_cast<uintptr_t>(region.BaseAddress);
        const SIZE_T size = region.RegionSize;
        if (walked(region))
            watch(context, base, size);
        if (size == 0 || base + size <= address)
            return;
        address = base + size;
    }
}
