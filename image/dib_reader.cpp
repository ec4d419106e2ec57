/*
 * Bounds-checked little-endian reads over a byte buffer. Every load first asks dib_reader_has
 * whether its bytes lie inside the buffer. When they do not, it gives 0, or copies nothing.
 */
#include "image/dib_reader.h"
#include <cstring>

DibReader dib_reader(const unsigned char *data, uint32_t size) {
    DibReader reader;
    reader.data = data;
    // A null buffer gets size 0, so every read on it fails the bounds check.
    reader.size = data ? size : 0;
    return reader;
}

int dib_reader_has(const DibReader *reader, uint64_t offset, uint64_t n) {
    // Both operands stay far below 2^64: offsets and counts come from 32-bit
    // fields, so the sum cannot wrap.
    if (offset > reader->size || n > reader->size)
        return 0;
    // An empty read at offset == size counts as inside.
    return offset + n <= reader->size;
}

uint8_t dib_read_u8(const DibReader *reader, uint64_t offset) {
    if (!dib_reader_has(reader, offset, 1))
        return 0;
    return reader->data[offset];
}

uint16_t dib_read_u16(const DibReader *reader, uint64_t offset) {
    if (!dib_reader_has(reader, offset, 2))
        return 0;
    const unsigned char *p = reader->data + offset;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t dib_read_u32(const DibReader *reader, uint64_t offset) {
    if (!dib_reader_has(reader, offset, 4))
        return 0;
    const unsigned char *p = reader->data + offset;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int dib_read_bytes(const DibReader *reader, uint64_t offset, void *dest, uint32_t n) {
    if (!dib_reader_has(reader, offset, n))
        return 0;
    // memcpy is skipped when n is 0, so a null dest or buffer is never handed to it.
    if (n)
        memcpy(dest, reader->data + offset, n);
    return 1;
}
