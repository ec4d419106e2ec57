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
inline void mem_free(MemBlock *b) { mem_free(&b->handle, &b->data); }
