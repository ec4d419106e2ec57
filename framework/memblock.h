// Tracked, zero-filled, movable global memory blocks.
#pragma once
#include <cstdint>

struct MemBlock {
    void *handle;        // global memory handle; null when empty
    unsigned char *data; // locked once at allocation; null when empty
};

void mem_lock_init();
void mem_startup();
void mem_shutdown();
// The two addresses need not lie next to each other.
void mem_alloc(void **handle, unsigned char **data, uint32_t size, const char *label);
void mem_free(void **handle, unsigned char **data);
void mem_fill(void *dest, uint32_t count, int value);

inline void mem_alloc(MemBlock *b, uint32_t size, const char *label) {
    mem_alloc(&b->handle, &b->data, size, label);
}
inline void mem_free(MemBlock *b) {
    mem_free(&b->handle, &b->data);
}

// Named blocks released at shutdown; a free entry has an empty name.
enum { MEM_POOL_COUNT = 32, MEM_POOL_NAME_SIZE = 260 };
struct MemPoolEntry {
    MemBlock block;
    char name[MEM_POOL_NAME_SIZE];
};
extern MemPoolEntry mem_pool[MEM_POOL_COUNT];

// One live block of the check table; block 0 means the entry is free, and a
// free entry is all zero. Handles are pointers, so the record is the same on
// 32-bit and 64-bit builds apart from its width.
struct MemCheckEntry {
    void *block;
    int32_t size;
    void *label_handle;
    char *label;
    uint32_t label_size;
};

enum { MEM_CHECK_GROWTH = 32 };

// The check table: its global block, the locked pointer, the capacity in
// entries, and the semaphore that guards it and the statistics.
extern void *mem_check_handle;
extern MemCheckEntry *mem_check_table;
extern uint32_t mem_check_capacity;
extern void *mem_check_lock;

// Statistics kept by mem_recount (peak and alarm live in g_app).
enum : uint32_t { MEM_USAGE_BASE = 0xC00000, MEM_USAGE_ALARM_LEVEL = 0x3E80000 };
extern uint32_t mem_live_blocks;
extern uint32_t mem_usage;

// Enters a tracked block into the check table (takes the lock itself).
void mem_enter_block(void *handle, int32_t size, const char *label);
// Grows the table by MEM_CHECK_GROWTH entries; returns the index of the first
// new entry, or -1 when the table could not grow (it then keeps its entries).
int mem_grow_table();
// Recomputes the statistics from the table; the caller holds the lock.
void mem_recount();
// Index of the entry tracking handle, or -1.
int mem_find_entry(const void *handle);

// The pending error: only the first one of a run is kept. The text holds the
// longest message with two labels of up to 484 bytes each.
enum { MEM_ERROR_TEXT_SIZE = 1024, MEM_ERROR_CAPTION_SIZE = 260 };
extern char mem_error_text[MEM_ERROR_TEXT_SIZE];
extern char mem_error_caption[MEM_ERROR_CAPTION_SIZE];
// A text or caption too long for its buffer is recorded as an empty text.
void mem_record_error(const char *text, const char *caption);

// Message for an allocation into a block whose handle is not null: found
// tells whether the check table knows the handle, and recorded is then the
// label it holds. A missing label reads "NoName"; when the labels make the
// message too long for MEM_ERROR_TEXT_SIZE, both places read "NoName".
void mem_compose_reuse_error(char *dest, int found, const char *recorded, const char *label);

extern const char MEM_ERR_CAPTION[];
extern const char MEM_REALLOC_ERR_CAPTION[];
extern const char MEM_ALLOC_FAILED_TEXT[];
extern const char MEM_UNKNOWN_FREE_TEXT[];
extern const char MEM_TABLE_GROW_FAILED_TEXT[];
