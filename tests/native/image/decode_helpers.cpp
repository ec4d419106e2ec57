/*
 * Runs a decoder entry point on a heap copy of exactly the file's size and copies the block it
 * made into a Decoded. The block's length is taken from the allocation the seam double records.
 * The block is freed afterwards, so the callers' live-block checks stay at zero.
 */
#include "tests/native/image/decode_helpers.h"
#include <cstring>
#include <memory>
#include "image/dib.h"
#include "tests/native/image/seam_doubles.h"

typedef void (*Builder)(const unsigned char *, uint32_t, MemBlock *, int32_t *, int32_t *,
                        const char *);

static Decoded decode_with(Builder build, const std::vector<unsigned char> &file) {
    // At least one byte is allocated so an empty file still gives a valid pointer, while the
    // length passed stays 0.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[file.size() ? file.size() : 1]);
    if (!file.empty())
        memcpy(exact.get(), file.data(), file.size());
    MemBlock block = {nullptr, nullptr};
    Decoded d;
    // The builder's block is read back with the size of the first allocation recorded after this
    // point.
    int before = int(g_seam.allocs.size());
    build(exact.get(), uint32_t(file.size()), &block, &d.width, &d.height, "T");
    if (block.data) {
        d.bytes.assign(block.data, block.data + g_seam.allocs[before].size);
        mem_free(&block);
    }
    return d;
}

Decoded decode_pixels(const std::vector<unsigned char> &file) {
    return decode_with(dib_build_pixels, file);
}

Decoded decode_index(const std::vector<unsigned char> &file) {
    return decode_with(dib_build_index_image, file);
}

uint32_t pixel_at(const Decoded &d, int x, int y) {
    // The 32-bit copy has 4 bytes per pixel and rows of exactly width pixels with no padding.
    const unsigned char *p = d.bytes.data() + (size_t(y) * d.width + x) * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
