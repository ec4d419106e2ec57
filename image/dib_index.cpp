/*
 * Builds the palette-index copy of a 1-, 4- or 8-bit bitmap once dib_read_layout accepts the file.
 * The block holds a 2-byte palette count taken from the colours-used field, then that many entries
 * with a fourth byte of 0xFF, then one index byte a pixel with the rows put top first. Width and
 * height are set only after the whole block is filled.
 */
#include "image/dib.h"
#include "image/dib_layout.h"

// One palette index a pixel, whatever the file's depth.
static uint8_t dib_stored_index(const DibReader *reader, const DibLayout *layout, uint64_t src,
                                int32_t x) {
    switch (layout->bit_depth) {
    case 1:
        // Bits run most significant first: x = 10 reads byte 1 and shifts it right by 5.
        return (dib_read_u8(reader, src + uint32_t(x) / 8) >> (7 - x % 8)) & 1;
    case 4: {
        uint8_t byte = dib_read_u8(reader, src + uint32_t(x) / 2);
        return x % 2 ? byte & 0x0F : byte >> 4;
    }
    default:
        return dib_read_u8(reader, src + uint32_t(x));
    }
}

void dib_build_index_image(const unsigned char *file, uint32_t file_size, MemBlock *block,
                           int32_t *width, int32_t *height, const char *label) {
    *width = 0;
    *height = 0;
    DibReader reader = dib_reader(file, file_size);
    DibLayout layout;
    // 24-bit files pass the layout check but hold no indices, so they give no index copy.
    if (!dib_read_layout(&reader, &layout) || layout.bit_depth > 8)
        return;
    uint32_t count = dib_index_palette_count(&reader);
    uint32_t rows_at = 2 + 4 * count;
    // At most DIB_MAX_PIXELS + 1026 bytes: no 32-bit overflow.
    uint32_t pixels = uint32_t(layout.width) * uint32_t(layout.height);
    mem_alloc(block, pixels + rows_at, label);
    // Both members are nulled, so dib_release's mem_free skips a block whose allocation failed.
    if (!block->handle || !block->data) {
        block->handle = nullptr;
        block->data = nullptr;
        return;
    }
    unsigned char *out = block->data;
    out[0] = uint8_t(count);
    // A count of 256 is stored little-endian as the bytes 0x00, 0x01.
    out[1] = uint8_t(count >> 8);
    // Entries that would lie in the pixel rows or past the file stay black.
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char *entry = out + 2 + 4 * i;
        // Entries are read from the fixed offset 54, which is right after a 40-byte info header;
        // the layout's palette_offset is not used here.
        uint64_t at = uint64_t(DIB_INDEX_PALETTE_OFFSET) + uint64_t(i) * 4;
        if (at + 4 <= layout.pixel_offset) {
            entry[0] = dib_read_u8(&reader, at);
            entry[1] = dib_read_u8(&reader, at + 1);
            entry[2] = dib_read_u8(&reader, at + 2);
        }
        entry[3] = 0xFF;
    }
    unsigned char *row_out = out + rows_at;
    // Output rows are exactly width bytes with no padding, and dib_stored_row_offset flips
    // bottom-up files so that row 0 is the top.
    for (int32_t row = 0; row < layout.height; ++row, row_out += layout.width) {
        uint64_t src = dib_stored_row_offset(&layout, row);
        for (int32_t x = 0; x < layout.width; ++x)
            row_out[x] = dib_stored_index(&reader, &layout, src, x);
    }
    *width = layout.width;
    *height = layout.height;
}
