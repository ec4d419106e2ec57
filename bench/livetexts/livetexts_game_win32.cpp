// The benchmark's game: one region of 16 MiB holding the element text near
// its start, a Shift-JIS text in every 4 KiB page and pseudo-random bytes
// (binary data, short runs that break) in half of each page; it writes
// "ready" to the file named on its command line and waits to be ended.
//
//   Veltane.exe <ready file>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kRegion = 16u << 20;
constexpr size_t kPage = 4096;
constexpr size_t kElementAt = 1000;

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
    uint8_t *region = static_cast<uint8_t *>(
        VirtualAlloc(nullptr, kRegion, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!region)
        return 3;
    uint32_t seed = 12345;
    for (size_t page = 0; page < kRegion / kPage; ++page) {
        uint8_t *p = region + page * kPage;
        put_text(p + 64, static_cast<unsigned>(page));
        for (size_t i = 2048; i < kPage; ++i) {
            seed = seed * 1103515245u + 12345u;
            p[i] = static_cast<uint8_t>(seed >> 16);
        }
    }
    // ベンチ画面, from its bytes: no other copy of it stands in this process.
    static const uint8_t element[] = {0x83, 0x78, 0x83, 0x93, 0x83, 0x60, 0x89, 0xE6, 0x96, 0xCA};
    memcpy(region + kElementAt, element, sizeof element);
    FILE *ready = fopen(argv[1], "wb");
    if (!ready)
        return 4;
    fputs("ready", ready);
    fclose(ready);
    Sleep(INFINITE);
    return 0;
}
