// The one way the bitmap decoder reads file bytes: little-endian loads that
// check offset + n <= size first and give 0 past the end.
#pragma once
#include <cstdint>

struct DibReader {
    const unsigned char *data;
    uint32_t size;
};

DibReader dib_reader(const unsigned char *data, uint32_t size);
// 1 when the n bytes at offset lie inside the file.
int dib_reader_has(const DibReader *reader, uint64_t offset, uint64_t n);
uint8_t dib_read_u8(const DibReader *reader, uint64_t offset);
uint16_t dib_read_u16(const DibReader *reader, uint64_t offset);
uint32_t dib_read_u32(const DibReader *reader, uint64_t offset);
inline int32_t dib_read_i32(const DibReader *reader, uint64_t offset) {
    return static_cast<int32_t>(dib_read_u32(reader, offset));
}
// Copies n bytes at offset; returns 0 and copies nothing when they do not all
// lie inside the file.
int dib_read_bytes(const DibReader *reader, uint64_t offset, void *dest, uint32_t n);
