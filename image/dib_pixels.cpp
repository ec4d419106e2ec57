/*
 * Builds the 32-bit copy of a bitmap once dib_read_layout accepts the file. Each output row, top
 * first, is converted from its stored row by dib_convert_row into blue, green, red and a fourth
 * byte. 4- and 8-bit pixels look up their colour in the file's palette table, 24-bit pixels are
 * copied byte for byte, and 1-bit pixels become black or white.
 */
#include "image/dib.h"
#include "image/dib_layout.h"

// A palette entry's blue, green and red; an index beyond the entries that
// the file holds gives black.
static void dib_put_palette_colour(const DibReader *reader, const DibLayout *layout, uint32_t index,
                                   unsigned char *out) {
    out[0] = out[1] = out[2] = 0;
    // Palette colours get a fourth byte of 0, while 24-bit pixels get 0xFF and 1-bit pixels repeat
    // their 0x00 or 0xFF.
    out[3] = 0x00;
    if (index >= layout->palette_entries)
        return;
    // The table starts right after the info header actually present, and palette_entries keeps
    // every entry read before pixel_offset.
    uint64_t at = uint64_t(layout->palette_offset) + uint64_t(index) * 4;
    out[0] = dib_read_u8(reader, at);
    out[1] = dib_read_u8(reader, at + 1);
    out[2] = dib_read_u8(reader, at + 2);
}

static void dib_convert_row(const DibReader *reader, const DibLayout *layout, uint64_t src,
                            unsigned char *out) {
    int32_t w = layout->width;
    switch (layout->bit_depth) {
    case 1:
        // The palette is not consulted: a set bit is black, a clear bit white.
        for (int32_t x = 0; x < w; ++x, out += 4) {
            uint8_t byte = dib_read_u8(reader, src + uint32_t(x) / 8);
            unsigned char v = (byte >> (7 - x % 8)) & 1 ? 0x00 : 0xFF;
            out[0] = out[1] = out[2] = out[3] = v;
        }
        break;
    case 4:
        for (int32_t x = 0; x < w; ++x, out += 4) {
            uint8_t byte = dib_read_u8(reader, src + uint32_t(x) / 2);
            // Even x takes the high nibble: a byte of 0x3A at x = 0 and x = 1 gives indices 3 and
            // 10.
            dib_put_palette_colour(reader, layout, x % 2 ? byte & 0x0F : byte >> 4, out);
        }
        break;
    case 8:
        for (int32_t x = 0; x < w; ++x, out += 4)
            dib_put_palette_colour(reader, layout, dib_read_u8(reader, src + uint32_t(x)), out);
        break;
    case 24:
        for (int32_t x = 0; x < w; ++x, out += 4) {
            // Three bytes a pixel are already in blue, green, red order; the row's padding is
            // never read.
            uint64_t at = src + uint64_t(x) * 3;
            out[0] = dib_read_u8(reader, at);
            out[1] = dib_read_u8(reader, at + 1);
            out[2] = dib_read_u8(reader, at + 2);
            out[3] = 0xFF;
        }
        break;
    }
}

void dib_build_pixels(const unsigned char *file, uint32_t file_size, MemBlock *block,
                      int32_t *width, int32_t *height, const char *label) {
    *width = 0;
    *height = 0;
    DibReader reader = dib_reader(file, file_size);
    DibLayout layout;
    if (!dib_read_layout(&reader, &layout))
        return;
    uint32_t row_size = uint32_t(layout.width) * 4;
    // The layout caps width x height at DIB_MAX_PIXELS, so this fits in 32 bits.
    uint32_t size = row_size * uint32_t(layout.height);
    mem_alloc(block, size, label);
    if (!block->handle || !block->data) {
        block->handle = nullptr;
        block->data = nullptr;
        return;
    }
    // The output offset is a 64-bit product; with the pixel cap it stays below 2^28.
    for (int32_t row = 0; row < layout.height; ++row)
        dib_convert_row(&reader, &layout, dib_stored_row_offset(&layout, row),
                        block->data + uint64_t(row) * row_size);
    *width = layout.width;
    *height = layout.height;
}
