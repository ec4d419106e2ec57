// Test helpers: texts as exact bytes, kept in heap buffers of exact size so
// that AddressSanitizer reports any access past the terminator.
#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

// A copy of bytes (which must end with the terminator) in a heap block of
// exactly that size.
struct HeapText {
    std::unique_ptr<char[]> data;
    explicit HeapText(const std::string &bytes) : data(new char[bytes.size()]) {
        bytes.copy(data.get(), bytes.size());
    }
    char *get() const { return data.get(); }
};

// "ab\0" style text with its terminator, from a literal that may hold zeros.
template <size_t N> std::string bytes_of(const char (&literal)[N]) {
    return std::string(literal, N);
}

inline std::string hex(const std::string &bytes) {
    std::string out;
    char cell[4];
    for (unsigned char b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        out += cell;
    }
    return out;
}
