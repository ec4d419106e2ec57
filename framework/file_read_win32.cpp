// Reading a whole file into a zero-padded block, with paced reads so that
// reading never holds the processor for long.
#include "framework/files.h"
#include <climits>
#include <windows.h>

uint32_t file_pace_bytes;
uint32_t file_pace_reads;
uint32_t file_pace_sleeps;

enum : uint32_t { READ_CHUNK = 0x80000, PACE_READS = 50, ZERO_TAIL = 15 };

static void pace_pause() {
    ++file_pace_sleeps;
    Sleep(1);
}

static uint32_t read_into(HANDLE file, unsigned char *at, uint32_t count) {
    DWORD got = 0;
    ReadFile(file, at, count, &got, nullptr);
    return got;
}

// The size to read, or 0 when nothing can be read safely: the result must
// stay a non-negative int and the block must hold the zero tail.
static uint32_t readable_size(HANDLE file) {
    DWORD high = 0;
    SetLastError(NO_ERROR);
    const DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        return 0;
    }
    if (high != 0 || low > static_cast<DWORD>(INT_MAX) - ZERO_TAIL) {
        return 0;
    }
    return low;
}

static bool block_ready(MemBlock *block, uint32_t size, const char *label) {
    if (block->handle == nullptr) {
        mem_alloc(block, size + ZERO_TAIL, label);
        return block->handle != nullptr && block->data != nullptr;
    }
    // A held block is used as it is, but never read past its end.
    return block->data != nullptr && GlobalSize(block->handle) >= size;
}

static uint32_t paced_read(HANDLE file, unsigned char *at, uint32_t size) {
    uint32_t remaining = size;
    uint32_t total = 0;
    uint32_t recent = file_pace_bytes;
    while (remaining > READ_CHUNK) {
        if (recent != 0) {
            pace_pause();
        }
        const uint32_t got = read_into(file, at, READ_CHUNK);
        at += READ_CHUNK;
        remaining -= READ_CHUNK;
        total += got;
        if (file_pace_bytes != 0) {
            file_pace_bytes = READ_CHUNK;
            file_pace_reads = 1;
            recent = READ_CHUNK;
        } else {
            pace_pause();
            file_pace_bytes = 0;
            file_pace_reads = 0;
            recent = 0;
        }
        if (got < READ_CHUNK) {
            return total;
        }
    }
    file_pace_bytes = recent + remaining;
    file_pace_reads += 1;
    if (file_pace_bytes >= READ_CHUNK || file_pace_reads >= PACE_READS) {
        pace_pause();
        file_pace_bytes = remaining;
        file_pace_reads = 1;
    }
    total += read_into(file, at, remaining);
    return total;
}

int file_read_all(const char *name, MemBlock *block, const char *label, int slot, int folder) {
    if (name == nullptr) {
        return 0;
    }
    char path[PATH_SIZE];
    if (!path_compose(name, slot, folder, path)) {
        return -1;
    }
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return -1;
    }
    const uint32_t size = readable_size(file);
    uint32_t total = 0;
    if (size != 0 && block_ready(block, size, label)) {
        total = paced_read(file, block->data, size);
    }
    CloseHandle(file);
    return static_cast<int>(total);
}
