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
