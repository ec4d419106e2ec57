/*
 * Stands in for the framework's block and file calls: mem_alloc hands out calloc blocks and
 * records each in g_seam, mem_free releases only recorded live blocks, and file_read_all serves
 * names from the in-memory map before the host file system. All state lives in g_seam; seam_reset
 * frees leftover blocks and empties the file map, so a test must put its files after any reset.
 */
#include "tests/native/image/seam_doubles.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "framework/files.h"

SeamState g_seam;

void seam_reset() {
    // Live blocks are freed before the state is replaced, so forgetting them leaks nothing.
    for (SeamAlloc &a : g_seam.allocs)
        if (a.live)
            free(a.handle);
    g_seam = SeamState();
}

void seam_put_file(const std::string &name, const std::vector<unsigned char> &bytes) {
    g_seam.files[name] = bytes;
}

int seam_live_blocks() {
    int live = 0;
    for (const SeamAlloc &a : g_seam.allocs)
        live += a.live;
    return live;
}

void mem_alloc(void **handle, unsigned char **data, uint32_t size, const char *label) {
    // Failed attempts count too, so fail_alloc_at 2 refuses the third call only.
    int attempt = g_seam.alloc_calls++;
    if (attempt == g_seam.fail_alloc_at) {
        *handle = nullptr; // as the framework: data is left as it was
        return;
    }
    // A zero size still gets a 1-byte block, so success never yields a null handle.
    void *block = calloc(size ? size : 1, 1);
    *handle = block;
    *data = static_cast<unsigned char *>(block);
    g_seam.allocs.push_back(SeamAlloc{block, size, label ? label : "(null)", true});
}

void mem_free(void **handle, unsigned char **data) {
    if (!*handle)
        return;
    for (SeamAlloc &a : g_seam.allocs) {
        if (a.live && a.handle == *handle) {
            a.live = false;
            free(a.handle);
            g_seam.freed.push_back(a.label);
            *handle = nullptr;
            *data = nullptr;
            return;
        }
    }
    // Handles never handed out or already released are counted, not freed.
    ++g_seam.unknown_frees;
}

static bool seam_read_host(const char *name, std::vector<unsigned char> *bytes) {
    FILE *f = fopen(name, "rb");
    if (!f)
        return false;
    unsigned char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    fclose(f);
    return true;
}

// Returns 0 for a null name (no label recorded), -1 when the name is neither put nor on disk, 0
// for an empty file or failed allocation, else the byte count; the last two arguments are ignored.
int file_read_all(const char *name, MemBlock *block, const char *label, int, int) {
    if (!name)
        return 0;
    g_seam.read_labels.push_back(label ? label : "(null)");
    std::vector<unsigned char> bytes;
    auto it = g_seam.files.find(name);
    if (it != g_seam.files.end())
        bytes = it->second;
    else if (!seam_read_host(name, &bytes))
        return -1;
    if (bytes.empty())
        return 0;
    if (!block->handle)
        mem_alloc(block, uint32_t(bytes.size() + 15), label);
    if (!block->handle)
        return 0;
    memcpy(block->data, bytes.data(), bytes.size());
    return int(bytes.size());
}
