// Platform-free side of the memory tracker: filling, the pending error, the
// check table's search and statistics.
#include "framework/memblock.h"
#include "framework/format.h"
#include "framework/globals.h"
#include "framework/text.h"
#include <cstring>

const char MEM_ERR_CAPTION[] = "MEM_ERR";
const char MEM_REALLOC_ERR_CAPTION[] = "MemCheckReAlloc_ERR";
const char MEM_ALLOC_FAILED_TEXT[] = "メモリの確保に失敗しました。";
const char MEM_UNKNOWN_FREE_TEXT[] =
    "確保されていないメモリを解放しました。\nメモリ破壊の可能性があります。";
const char MEM_TABLE_GROW_FAILED_TEXT[] = "メモリチェック領域再確保に失敗しました。";

static const char NO_NAME[] = "NoName";
static const char REUSE_FORMAT[] =
    "%s\n\n開放されていません。\n\nまたは\n%s\n初期化されていません。";
static const char NOT_EMPTIED_FORMAT[] = "%s\n\n初期化されていません。";

MemPoolEntry mem_pool[MEM_POOL_COUNT];

void *mem_check_handle;
MemCheckEntry *mem_check_table;
uint32_t mem_check_capacity;
void *mem_check_lock;

uint32_t mem_live_blocks;
uint32_t mem_usage;

char mem_error_text[MEM_ERROR_TEXT_SIZE];
char mem_error_caption[MEM_ERROR_CAPTION_SIZE];

// Repeats the low byte across a 32-bit word (0x41 gives 0x41414141), writes count / 4 words, then
// count % 4 bytes; count 10 gives two words and two bytes.
void mem_fill(void *dest, uint32_t count, int value) {
    const uint32_t byte = static_cast<uint32_t>(value) & 0xFF;
    const uint32_t word = byte * 0x01010101u;
    unsigned char *p = static_cast<unsigned char *>(dest);
    for (uint32_t i = count / 4; i > 0; --i) {
        std::memcpy(p, &word, 4); // the destination need not be aligned
        p += 4;
    }
    for (uint32_t i = count % 4; i > 0; --i) {
        *p++ = static_cast<unsigned char>(byte);
    }
}

// text_size counts the terminator, so a text of capacity - 1 characters still fits; a null or
// longer text becomes empty rather than cut.
static void copy_or_empty(char *dest, int capacity, const char *src) {
    if (src != nullptr && text_size(src) <= capacity) {
        text_copy(dest, src);
    } else {
        dest[0] = '\0';
    }
}

void mem_record_error(const char *text, const char *caption) {
    // While the flag is 1, every later error is dropped, so the first error of a run is the one
    // kept.
    if (g_app.mem_error_raised == 1) {
        return;
    }
    copy_or_empty(mem_error_text, MEM_ERROR_TEXT_SIZE, text);
    copy_or_empty(mem_error_caption, MEM_ERROR_CAPTION_SIZE, caption);
    g_app.mem_error_raised = 1;
}

void mem_compose_reuse_error(char *dest, int found, const char *recorded, const char *label) {
    const char *first = recorded != nullptr ? recorded : NO_NAME;
    const char *second = label != nullptr ? label : NO_NAME;
    int n;
    // text_format_bounded leaves dest empty and returns -1 when the result does not fit, so the
    // retry with "NoName" in both places replaces that empty text.
    if (found) {
        n = text_format_bounded(dest, MEM_ERROR_TEXT_SIZE, REUSE_FORMAT, first, second);
        if (n < 0) {
            text_format_bounded(dest, MEM_ERROR_TEXT_SIZE, REUSE_FORMAT, NO_NAME, NO_NAME);
        }
    } else {
        n = text_format_bounded(dest, MEM_ERROR_TEXT_SIZE, NOT_EMPTIED_FORMAT, second);
        if (n < 0) {
            text_format_bounded(dest, MEM_ERROR_TEXT_SIZE, NOT_EMPTIED_FORMAT, NO_NAME);
        }
    }
}

int mem_find_entry(const void *handle) {
    // Without this check, a null handle would match the first free entry, since free entries hold
    // a null block.
    if (handle == nullptr) {
        return -1; // null marks a free entry, never a tracked block
    }
    for (uint32_t i = 0; i < mem_check_capacity; ++i) {
        if (mem_check_table[i].block == handle) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Rebuilds both counts from scratch over every entry, starting from MEM_USAGE_BASE; two live
// blocks of 0x1000 bytes give 0xC02000. The peak only ever rises.
void mem_recount() {
    mem_live_blocks = 0;
    mem_usage = MEM_USAGE_BASE;
    for (uint32_t i = 0; i < mem_check_capacity; ++i) {
        if (mem_check_table[i].block != nullptr) {
            mem_live_blocks += 1;
            mem_usage += static_cast<uint32_t>(mem_check_table[i].size);
        }
    }
    if (g_app.mem_usage_peak < mem_usage) {
        g_app.mem_usage_peak = mem_usage;
    }
}
