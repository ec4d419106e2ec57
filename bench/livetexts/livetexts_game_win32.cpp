// The benchmark's game: one region of 16 MiB holding the element text near
// its start, a Shift-JIS text in every 4 KiB page and pseudo-random bytes
// (binary data, short runs that break) in half of each page; it writes
// "ready" to the file named on its command line and waits to be ended.
// Given a bulk in MiB, a region of that many pseudo-random bytes lies right
// below the region of texts, so that lexmend's walk reads it too.
//
//   Veltane.exe <ready file> [bulk MiB]
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kRegion = 16u << 20;
constexpr size_t kPage = 4096;
constexpr size_t kElementAt = 1000;
// Reserved and never committed between the bulk and the region of texts:
// two regions, not one.
constexpr size_t kGap = 64u << 10;

// "項目" and four digits and "です", put together in place.
size_t put_text(uint8_t *out, unsigned n) {
    static const char head[] = "\x8D\x80\x96\xDA"; // 項目
    static const char tail[] = "\x82\xC5\x82\xB7"; // です
    size_t k = 0;
    memcpy(out, head, 4);
    k += 4;
    for (unsigned d = 1000; d; d /= 10)
        out[k++] = static_cast<uint8_t>('0' + n / d % 10);
    memcpy(out + k, tail, 4);
    return k + 4;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return 2;
    const size_t bulk = argc > 2 ? static_cast<size_t>(atoi(argv[2])) << 20 : 0;
    uint8_t *whole = static_cast<uint8_t *>(
        VirtualAlloc(nullptr, bulk + kGap + kRegion, MEM_RESERVE, PAGE_NOACCESS));
    uint8_t *region = whole ? static_cast<uint8_t *>(VirtualAlloc(whole + bulk + kGap, kRegion,
                                                                  MEM_COMMIT, PAGE_READWRITE))
                            : nullptr;
    if (!region)
        return 3;
    uint32_t seed = 12345;
    if (bulk) {
        uint32_t *data =
            static_cast<uint32_t *>(VirtualAlloc(whole, bulk, MEM_COMMIT, PAGE_READWRITE));
        if (!data)
            return 3;
        for (size_t i = 0; i < bulk / 4; ++i) {
            seed = seed * 1103515245u + 12345u;
            data[i] = seed;
        }
    }
    for (size_t page = 0; page < kRegion / kPage; ++page) {
        uint8_t *p = region + page * kPage;
        put_text(p + 64, static_cast<unsigned>(page));
        for (size_t i = 2048; i < kPage; ++i) {
            seed = seed * 1103515245u + 12345u;
            p[i] = static_cast<uint8_t>(seed >> 16);
        }
    }
    // ベンチ画面, from its bytes turned over: no other copy of it stands in
    // this process, not even in the program's own constants.
    static const volatile uint8_t turned[] = {0x7C, 0x87, 0x7C, 0x6C, 0x7C,
                                              0x9F, 0x76, 0x19, 0x69, 0x35};
    for (size_t i = 0; i < sizeof turned; ++i)
        region[kElementAt + i] = static_cast<uint8_t>(~turned[i]);
    FILE *ready = fopen(argv[1], "wb");
    if (!ready)
        return 4;
    fputs("ready", ready);
    fclose(ready);
    Sleep(INFINITE);
    return 0;
}
