// Horspool byte-string search over one process-wide pattern.
#pragma once
#include <cstdint>

struct SearchPattern {
    uint8_t *bytes;  // exactly `length` bytes, no terminator; malloc'd
    uint32_t length; // 0 while no pattern is set
    uint32_t skip[256];
};

extern SearchPattern g_pattern;

// Makes bytes[0..length) the current pattern; length must be at least 1.
// When the copy cannot be allocated the pattern becomes empty and finds nothing.
void pattern_set(const void *bytes, uint32_t length);

// Offset of the first occurrence that begins at or after start and ends
// before size, or -1.
int32_t pattern_find(const uint8_t *data, uint32_t size, uint32_t start);

// Releases the pattern's bytes; the pattern is empty afterwards.
void pattern_release();
