// Movable global memory blocks, locked once, with the optional check table.
#include "framework/globals.h"
#include "framework/memblock.h"
#include "framework/text.h"
#include <windows.h>

// GlobalAlloc is tried up to this many times before the failure is recorded.
enum { ALLOC_ATTEMPTS = 3 };
// Zero-filled blocks make a newly allocated check table read as all free entries, since a free
// entry is all zero.
static const UINT MOVABLE_ZEROED = GMEM_MOVEABLE | GMEM_ZEROINIT;

static void lock_take() {
    WaitForSingleObject(static_cast<HANDLE>(mem_check_lock), INFINITE);
}
static void lock_give() {
    ReleaseSemaphore(static_cast<HANDLE>(mem_check_lock), 1, nullptr);
}

void mem_lock_init() {
    mem_check_handle = nullptr;
    mem_check_table = nullptr;
    mem_check_capacity = 0;
    // Initial count 1 of at most 1: a binary semaphore that lock_take and lock_give use as a
    // mutex. It has to exist before any tracked call.
    mem_check_lock = CreateSemaphoreA(nullptr, 1, 1, nullptr);
}

// Empties every pool entry, so mem_shutdown later sees only blocks filled after this call.
void mem_startup() {
    for (MemPoolEntry &e : mem_pool) {
        e.block.handle = nullptr;
        e.block.data = nullptr;
        e.name[0] = '\0';
    }
}

void mem_shutdown() {
    for (MemPoolEntry &e : mem_pool) {
        if (e.block.handle != nullptr) {
            // When tracking is on and the check table does not know the handle, mem_free keeps it.
            // The resets below empty the pool entry in either case.
            mem_free(&e.block);
            e.block.handle = nullptr;
            e.block.data = nullptr;
            e.name[0] = '\0';
        }
    }
}

void mem_alloc(void **handle, unsigned char **data, uint32_t size, const char *label) {
    if (g_app.mem_tracking) {
        // The lock is given back before allocating because mem_enter_block takes it again, and the
        // semaphore does not count a second take by the same thread.
        lock_take();
        if (*handle != nullptr) {
            // The old block is neither released nor reused: only noted.
            char text[MEM_ERROR_TEXT_SIZE];
            const int i = mem_find_entry(*handle);
            const char *recorded = i >= 0 ? mem_check_table[i].label : nullptr;
            mem_compose_reuse_error(text, i >= 0, recorded, label);
            mem_record_error(text, MEM_ERR_CAPTION);
        }
        lock_give();
    }
    HGLOBAL h = nullptr;
    for (int attempt = 0; attempt < ALLOC_ATTEMPTS && h == nullptr; ++attempt) {
        h = GlobalAlloc(MOVABLE_ZEROED, size);
    }
    *handle = h;
    // On failure the handle is set to null and data is left as it was.
    if (h == nullptr) {
        mem_record_error(MEM_ALLOC_FAILED_TEXT, MEM_ERR_CAPTION);
        return;
    }
    *data = static_cast<unsigned char *>(GlobalLock(h));
    if (g_app.mem_tracking) {
        mem_enter_block(h, static_cast<int32_t>(size), label);
    }
}

static int first_free_entry() {
    for (uint32_t i = 0; i < mem_check_capacity; ++i) {
        // A null block marks a free entry, so the first null is the first reusable slot.
        if (mem_check_table[i].block == nullptr) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The first call allocates MEM_CHECK_GROWTH zeroed entries and returns 0. Each later call unlocks
// the table, resizes it to old + MEM_CHECK_GROWTH entries, locks it again and returns old;
// capacity 32 becomes 64 and returns 32.
int mem_grow_table() {
    const SIZE_T entry = sizeof(MemCheckEntry);
    if (mem_check_capacity == 0) {
        HGLOBAL h = GlobalAlloc(MOVABLE_ZEROED, MEM_CHECK_GROWTH * entry);
        void *p = h != nullptr ? GlobalLock(h) : nullptr;
        if (p == nullptr) {
            if (h != nullptr) {
                GlobalFree(h);
            }
            mem_record_error(MEM_TABLE_GROW_FAILED_TEXT, MEM_REALLOC_ERR_CAPTION);
            return -1;
        }
        mem_check_handle = h;
        mem_check_table = static_cast<MemCheckEntry *>(p);
        mem_check_capacity = MEM_CHECK_GROWTH;
        return 0;
    }
    const uint32_t old = mem_check_capacity;
    const uint32_t grown = old + MEM_CHECK_GROWTH;
    // The table is unlocked so the movable block is free to move; the pointer is always taken
    // again from GlobalLock afterwards.
    GlobalUnlock(mem_check_handle);
    HGLOBAL h = GlobalReAlloc(mem_check_handle, grown * entry, GMEM_MOVEABLE);
    if (h == nullptr) {
        // The old block is intact: the table keeps its capacity and entries.
        mem_check_table = static_cast<MemCheckEntry *>(GlobalLock(mem_check_handle));
        mem_record_error(MEM_TABLE_GROW_FAILED_TEXT, MEM_REALLOC_ERR_CAPTION);
        return -1;
    }
    mem_check_handle = h;
    mem_check_table = static_cast<MemCheckEntry *>(GlobalLock(h));
    // GlobalReAlloc is called here without GMEM_ZEROINIT, so the new tail is zeroed here to make
    // its entries read as free.
    mem_fill(&mem_check_table[old], MEM_CHECK_GROWTH * sizeof(MemCheckEntry), 0);
    mem_check_capacity = grown;
    return static_cast<int>(old);
}

// Takes a free entry or grows the table, records the block and its size, and keeps a copy of the
// label in a block of its own. That copy is sized by text_size, terminator included, so the entry
// does not depend on the caller's string. It then recounts and may raise the usage alarm, all
// under one hold of the lock.
void mem_enter_block(void *handle, int32_t size, const char *label) {
    lock_take();
    int i = first_free_entry();
    if (i < 0) {
        i = mem_grow_table();
    }
    // When the table cannot grow the block stays usable, only untracked.
    if (i >= 0) {
        MemCheckEntry &e = mem_check_table[i];
        e.block = handle;
        e.size = size;
        const char *name = label != nullptr ? label : "NoName";
        const int n = text_size(name);
        HGLOBAL lh = GlobalAlloc(MOVABLE_ZEROED, static_cast<SIZE_T>(n));
        char *copy = lh != nullptr ? static_cast<char *>(GlobalLock(lh)) : nullptr;
        if (copy != nullptr) {
            text_copy(copy, name);
            e.label_handle = lh;
            e.label = copy;
            e.label_size = static_cast<uint32_t>(n);
        } else if (lh != nullptr) {
            GlobalFree(lh); // no copy: the entry reads as unlabelled
        }
    }
    mem_recount();
    // The alarm is set once, the first time the peak reaches MEM_USAGE_ALARM_LEVEL; nothing here
    // clears it.
    if (g_app.mem_usage_alarm == 0 && g_app.mem_usage_peak >= MEM_USAGE_ALARM_LEVEL) {
        g_app.mem_usage_alarm = 1;
    }
    lock_give();
}

// Frees the label copy, then zeroes every field so the entry reads as free to first_free_entry and
// mem_recount.
static void release_entry(MemCheckEntry &e) {
    if (e.label_handle != nullptr) {
        GlobalUnlock(e.label_handle);
        GlobalFree(e.label_handle);
    }
    e.block = nullptr;
    e.size = 0;
    e.label_handle = nullptr;
    e.label = nullptr;
    e.label_size = 0;
}

void mem_free(void **handle, unsigned char **data) {
    if (*handle == nullptr) {
        return;
    }
    // The tracking flag is read once, so the lock given back below always matches the lock taken
    // here, even if g_app.mem_tracking changes in between.
    const int tracked = g_app.mem_tracking;
    if (tracked) {
        lock_take();
        const int i = mem_find_entry(*handle);
        if (i < 0) {
            mem_record_error(MEM_UNKNOWN_FREE_TEXT, MEM_ERR_CAPTION);
            lock_give();
            return; // not ours to release: the block stays held
        }
        release_entry(mem_check_table[i]);
    }
    GlobalUnlock(*handle);
    GlobalFree(*handle);
    *handle = nullptr;
    *data = nullptr;
    if (tracked) {
        // Recounts after the entry is cleared and while the lock is still held, so the statistics
        // never count a freed block.
        mem_recount();
        lock_give();
    }
}
