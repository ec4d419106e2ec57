/*
 * Parses and bounds-checks a bitmap's headers through the DibReader. dib_read_headers checks the
 * signature, the header sizes and the pixel offset. dib_read_layout repeats those checks, then
 * tests the depth, compression and dimensions and makes sure every row lies inside the file before
 * it fills in the stride and the palette count. dib_index_palette_count reads the colours-used
 * field for the index copy.
 */
#include "image/dib_layout.h"
#include "image/dib.h"

int dib_read_headers(const DibReader *reader, DibLayout *layout) {
    *layout = DibLayout();
    // With these 54 bytes present, every fixed-offset field read later, up to the colours-used
    // field at offset 46 to 49, lies inside the file.
    if (!dib_reader_has(reader, 0, DIB_FILE_HEADER_SIZE + DIB_MIN_INFO_SIZE))
        return 0;
    if (dib_read_u8(reader, 0) != 'B' || dib_read_u8(reader, 1) != 'M')
        return 0;
    uint32_t pixel_offset = dib_read_u32(reader, 10);
    uint32_t info_size = dib_read_u32(reader, 14);
    if (info_size < DIB_MIN_INFO_SIZE)
        return 0;
    // The sum is 64-bit so a huge info_size cannot wrap; passing this check also keeps
    // pixel_offset - palette_offset from going negative in dib_read_layout.
    if (uint64_t(DIB_FILE_HEADER_SIZE) + info_size > pixel_offset)
        return 0;
    if (pixel_offset > reader->size)
        return 0;
    layout->pixel_offset = pixel_offset;
    layout->info_size = info_size;
    layout->palette_offset = DIB_FILE_HEADER_SIZE + info_size;
    layout->bit_depth = dib_read_u16(reader, 28);
    return 1;
}

static int dib_depth_converted(int32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

int dib_read_layout(const DibReader *reader, DibLayout *layout) {
    if (!dib_read_headers(reader, layout))
        return 0;
    int32_t bits = layout->bit_depth;
    if (!dib_depth_converted(bits))
        return 0;
    if (dib_read_u32(reader, 30) != 0) // compression
        return 0;
    int64_t width = dib_read_i32(reader, 18);
    // The height is read into 64 bits so that negating INT32_MIN cannot overflow.
    int64_t height = dib_read_i32(reader, 22);
    int top_down = height < 0;
    uint64_t rows = top_down ? uint64_t(-height) : uint64_t(height);
    if (width <= 0 || rows == 0)
        return 0;
    if (uint64_t(width) > DIB_MAX_SIDE || rows > DIB_MAX_SIDE)
        return 0;
    if (uint64_t(width) * rows > DIB_MAX_PIXELS)
        return 0;
    uint64_t row_bits = uint64_t(width) * uint64_t(bits);
    // Rows are padded to 4 bytes: width 3 at 24 bits gives 72 bits, a stride of 12 and row_bytes
    // of 9.
    uint64_t stride = (row_bits + 31) / 32 * 4;
    uint64_t row_bytes = (row_bits + 7) / 8;
    // Only the pixel bytes are read: the last row's padding need not be there.
    uint64_t end = uint64_t(layout->pixel_offset) + stride * (rows - 1) + row_bytes;
    if (end > reader->size)
        return 0;
    layout->width = int32_t(width);
    layout->height = int32_t(rows);
    layout->top_down = top_down;
    layout->stride = uint32_t(stride);
    // Example: an 8-bit file with pixel_offset 1078 and a 40-byte info header gives (1078 - 54) /
    // 4 = 256 entries, while a 24-bit file gets 0 because most is 0.
    uint32_t entries = (layout->pixel_offset - layout->palette_offset) / 4;
    uint32_t most = bits <= 8 ? (1u << bits) : 0;
    layout->palette_entries = entries < most ? entries : most;
    return 1;
}

uint32_t dib_index_palette_count(const DibReader *reader) {
    uint32_t used = dib_read_u32(reader, 46);
    // A field of 0 or one above 256 gives 256.
    return used >= 1 && used <= 256 ? used : 256;
}
