#include "checker/live/live_memory.h"

#include <windows.h>

bool live_memory_is_address(GameProcess process, uint64_t value) {
    if (value < 0x10000 || value > UINTPTR_MAX)
        return false; // the lowest 64 KiB are never mapped
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQueryEx(process, reinterpret_cast<const void *>(static_cast<uintptr_t>(value)),
                        &info, sizeof info))
        return false;
    return info.State == MEM_COMMIT && !(info.Protect & (PAGE_NOACCESS | PAGE_GUARD));
}

uint32_t live_memory_pointer_size(GameProcess process) {
    // A 32-bit process on 64-bit Windows runs under WOW64; on 32-bit Windows
    // nothing does, and every process is 32-bit.
    BOOL self_wow = FALSE, game_wow = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &self_wow) || !IsWow64Process(process, &game_wow))
        return sizeof(void *);
    if (sizeof(void *) == 8)
        return game_wow ? 4 : 8;
    return self_wow && !game_wow ? 8 : 4;
}
