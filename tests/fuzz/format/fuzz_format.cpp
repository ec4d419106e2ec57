// Input: one byte of capacity (1..256), the format up to the first zero byte,
// then up to four argument texts separated by zero bytes. Every text lives in
// a heap block of exact size and every output buffer has exactly its
// capacity, so AddressSanitizer sees any read or write past either.
//
// Every argument slot holds a pointer to one of the texts: %s reads it, while
// %d, %x and %c read the low 32 bits of the slot (the native ABI passes both
// in the same slots), so any sequence of conversions stays valid.
#include "framework/format.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

const int TEXT_COUNT = 4;
const int SLOT_COUNT = 12;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "format check failed: %s\n", what);
        std::abort();
    }
}

// A zero-terminated copy in a block of exact size. Its address has a non-zero
// low byte, so %c of the slot never writes a zero byte into the result.
struct Text {
    char *data = nullptr;
    void set(const uint8_t *bytes, size_t size) {
        std::vector<char *> rejected;
        for (;;) {
            char *block = new char[size + 1];
            if ((reinterpret_cast<uintptr_t>(block) & 0xFF) != 0) {
                data = block;
                break;
            }
            rejected.push_back(block);
        }
        for (char *block : rejected)
            delete[] block;
        std::memcpy(data, bytes, size);
        data[size] = 0;
    }
    ~Text() { delete[] data; }
};

struct Call {
    const char *format;
    const char *a[SLOT_COUNT];

    int bounded(char *dest, int capacity) const {
        return text_format_bounded(dest, capacity, format, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                   a[7], a[8], a[9], a[10], a[11]);
    }
    int unbounded(char *dest) const {
        return text_format(dest, format, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9],
                           a[10], a[11]);
    }
};

// Formats into a heap buffer of exactly capacity bytes and checks the
// contract of the bounded form.
int bounded_checked(const Call &call, int capacity, std::unique_ptr<char[]> *out) {
    out->reset(new char[capacity]);
    int n = call.bounded(out->get(), capacity);
    if (n < 0) {
        check(n == -1, "failure is -1");
        check((*out)[0] == 0, "failure leaves an empty text");
    } else {
        check(n + 1 <= capacity, "result and terminator fit");
        check(std::strlen(out->get()) == size_t(n), "count equals the text's length");
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    int capacity = data[0] + 1;
    const uint8_t *p = data + 1;
    const uint8_t *end = data + size;

    const uint8_t *cut = static_cast<const uint8_t *>(std::memchr(p, 0, end - p));
    const uint8_t *format_end = cut ? cut : end;
    // Conversions start at a '%' of the format: never more than the slots.
    size_t percents = 0;
    for (const uint8_t *q = p; q < format_end; ++q)
        percents += *q == '%';
    if (percents > size_t(SLOT_COUNT))
        return 0;
    Text format;
    format.set(p, format_end - p);
    p = cut ? cut + 1 : end;

    Text texts[TEXT_COUNT];
    for (Text &text : texts) {
        const uint8_t *stop =
            p < end ? static_cast<const uint8_t *>(std::memchr(p, 0, end - p)) : nullptr;
        const uint8_t *text_end = stop ? stop : end;
        text.set(p, p < end ? text_end - p : 0);
        p = stop ? stop + 1 : end;
    }

    Call call;
    call.format = format.data;
    for (int i = 0; i < SLOT_COUNT; ++i)
        call.a[i] = texts[i % TEXT_COUNT].data;

    std::unique_ptr<char[]> small;
    int n = bounded_checked(call, capacity, &small);

    // The whole result: from the small buffer when it fitted, else from a
    // large one, which the small one must then have been too short for.
    int m = n;
    std::unique_ptr<char[]> full;
    if (n < 0) {
        m = bounded_checked(call, 4096, &full);
        if (m < 0)
            return 0;
        check(m + 1 > capacity, "fails although the result fits");
    } else {
        full = std::move(small);
    }

    // The same result exactly fits; one byte less does not.
    std::unique_ptr<char[]> exact;
    check(bounded_checked(call, m + 1, &exact) == m, "exact capacity");
    check(std::memcmp(exact.get(), full.get(), m + 1) == 0, "exact capacity text");
    if (m > 0) {
        std::unique_ptr<char[]> short_by_one;
        check(bounded_checked(call, m, &short_by_one) == -1, "one byte short");
    }

    // The unbounded form agrees, into a buffer of exactly the result's size.
    std::unique_ptr<char[]> unbounded(new char[m + 1]);
    check(call.unbounded(unbounded.get()) == m, "unbounded count");
    check(std::memcmp(unbounded.get(), full.get(), m + 1) == 0, "unbounded text");
    return 0;
}
