// The bitmap decoder on arbitrary bytes: the builders straight on the
// fuzzer's exact-size buffer (any read past it is caught), and dib_load and
// dib_release through malloc-backed doubles of the framework calls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "image/dib.h"
#include "image/dib_seam.h"

static const uint8_t *g_input;
static size_t g_input_size;
static int g_live_blocks;

void mem_alloc(void **handle, unsigned char **data, uint32_t size, const char *) {
    // Asks calloc for at least one byte, so a zero-size request still gets a real block that is
    // counted and later freed.
    void *block = calloc(size ? size : 1, 1);
    if (!block)
        abort();
    *handle = block;
    *data = static_cast<unsigned char *>(block);
    ++g_live_blocks;
}

void mem_free(void **handle, unsigned char **data) {
    // A null handle returns early, so freeing a block that is empty or already freed leaves the
    // live count unchanged.
    if (!*handle)
        return;
    free(*handle);
    *handle = nullptr;
    *data = nullptr;
    --g_live_blocks;
}

int file_read_all(const char *name, MemBlock *block, const char *label, int, int) {
    if (!name)
        return 0;
    if (g_input_size == 0)
        return 0;
    mem_alloc(block, uint32_t(g_input_size + 15), label);
    memcpy(block->data, g_input, g_input_size);
    // Reports the input's length, not the larger block's size; an empty input or null name yields
    // 0.
    return int(g_input_size);
}

// Touches the last byte that the decoder's own fields promise.
static void check_block(const MemBlock &block, uint64_t size) {
    if (!block.data) {
        if (block.handle)
            abort();
        return;
    }
    // Reads the last byte the decoder's fields promise, e.g. a 2x3 image of 4-byte pixels (24
    // bytes) touches data[23].
    volatile unsigned char last = block.data[size - 1];
    (void)last;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0xFFFFFF)
        return 0;
    MemBlock block = {nullptr, nullptr};
    int32_t width, height;
    dib_build_pixels(data, uint32_t(size), &block, &width, &height, "FUZZ_IMAGE");
    check_block(block, uint64_t(width) * height * 4);
    mem_free(&block);
    dib_build_index_image(data, uint32_t(size), &block, &width, &height, "FUZZ_IMAGE");
    if (block.data) {
        // The first two bytes hold the palette count, low byte first: bytes 0x00 0x01 give 256.
        uint32_t count = block.data[0] | block.data[1] << 8;
        if (count < 1 || count > 256)
            abort();
        // Two count bytes, four per palette entry, one per pixel: 16 entries and a 4x4 image give
        // 2+64+16 = 82 bytes.
        check_block(block, 2 + 4 * count + uint64_t(width) * height);
    }
    mem_free(&block);

    g_input = data;
    g_input_size = size;
    DibImage image;
    dib_clear(&image);
    // Odd sizes pass a label and even sizes pass null, so both cases run.
    dib_load(&image, "fuzz.bmp", size % 2 ? "FUZZ" : nullptr, 0, -1);
    check_block(image.header, image.pixel_offset);
    check_block(image.pixels, uint64_t(image.width) * image.height * 4);
    if (image.pixels.data) {
        DibDrawPlan plan = dib_plan_draw(image.width, image.height, 256, 256, 2, 2);
        if (plan.width > 256 || plan.height > 256)
            abort();
    }
    dib_release(&image);
    // Every block mem_alloc counted must have been freed by now.
    if (g_live_blocks != 0)
        abort();
    return 0;
}
