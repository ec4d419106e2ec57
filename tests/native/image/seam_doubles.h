// Doubles of the image core's framework calls (image/dib_seam.h): blocks come
// from calloc and every allocation and release is recorded; files come from
// memory (seam_put_file) or, failing that, from the host file system.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "framework/memblock.h"

struct SeamAlloc {
    void *handle;
    uint32_t size;
    std::string label; // "(null)" for a null label
    bool live;
};

struct SeamState {
    std::vector<SeamAlloc> allocs;  // every allocation attempt that succeeded
    std::vector<std::string> freed; // labels of released blocks, in order
    int unknown_frees = 0;          // releases of blocks never handed out
    int alloc_calls = 0;            // attempts so far, failed ones included
    int fail_alloc_at = -1;         // this attempt (0 = first) fails
    std::map<std::string, std::vector<unsigned char>> files;
    std::vector<std::string> read_labels; // label given to each file_read_all
};

extern SeamState g_seam;

void seam_reset();
void seam_put_file(const std::string &name, const std::vector<unsigned char> &bytes);
int seam_live_blocks();
