// What the decoder learns from a bitmap file's headers before it reads any
// pixel, with every bound that makes reading the rows safe.
#pragma once
#include <cstdint>
#include "image/dib_reader.h"

enum : uint32_t {
    DIB_FILE_HEADER_SIZE = 14,
    DIB_MIN_INFO_SIZE = 40,       // the fields read lie within 40 bytes
    DIB_INDEX_PALETTE_OFFSET = 54 // where the index copy takes its palette
};

struct DibLayout {
    uint32_t pixel_offset;    // where the rows begin; all bytes before it are headers
    uint32_t info_size;       // size of the info header
    int32_t bit_depth;        // bits per pixel
    int32_t width;            // > 0 once the layout is convertible
    int32_t height;           // number of rows, > 0
    int top_down;             // the file stored its rows top first (negative height)
    uint32_t stride;          // bytes of one stored row with its padding
    uint32_t palette_offset;  // 14 + info_size
    uint32_t palette_entries; // entries that lie wholly before pixel_offset, at most 2^bits
};

// The headers alone: "BM", a file long enough for the file and info headers,
// an info header of at least 40 bytes, and a pixel-array offset that lies
// after both headers and not beyond the end of the file. Fills pixel_offset,
// info_size and bit_depth; returns 1 when all hold.
int dib_read_headers(const DibReader *reader, DibLayout *layout);

// The headers and the rows: 1, 4, 8 or 24 bits, no compression, width > 0,
// height not 0 (negative: rows stored top first), each side at most
// DIB_MAX_SIDE, width x height at most DIB_MAX_PIXELS, and every byte of
// every row inside the file (the padding after the last row may be missing).
// Returns 1 when the file can be converted.
int dib_read_layout(const DibReader *reader, DibLayout *layout);

// The stored row that becomes output row `row`.
inline uint64_t dib_stored_row_offset(const DibLayout *layout, int32_t row) {
    int32_t stored = layout->top_down ? row : layout->height - 1 - row;
    return layout->pixel_offset + static_cast<uint64_t>(stored) * layout->stride;
}

// Palette count of the index copy: the colours-used field when it lies in
// 1..256, else 256.
uint32_t dib_index_palette_count(const DibReader *reader);
