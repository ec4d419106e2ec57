// A stand-in game for --find with texts in read-only memory, a layout the
// stand-in of tests/e2e/testgame does not make:
//
//   <game>.exe <ready file> <region>...
//
// Each region is "ro:HEX" or "rw:HEX": a page of its own, the bytes at
// offset 16, then made read-only or left read-write. The regions lie in the
// order given, each followed by a reserved page. Their bases go to the ready
// file ("base <index> <hex address>" lines); then it waits for the test to
// end it, at most ten minutes (times VS_TIME_FACTOR), a backstop.
#include "tests/e2e/robot/robot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kOffset = 16;

bool decode(const char *hex, unsigned char *to, size_t room) {
    size_t n = 0;
    for (; hex[0] && hex[1]; hex += 2) {
        const char pair[3] = {hex[0], hex[1], '\0'};
        char *end = nullptr;
        const unsigned long byte = strtoul(pair, &end, 16);
        if (end != pair + 2 || n >= room)
            return false;
        to[n++] = static_cast<unsigned char>(byte);
    }
    return hex[0] == '\0';
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 3)
        return 2;
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    const size_t page = si.dwPageSize;
    const size_t count = static_cast<size_t>(__argc - 2);
    unsigned char *block = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, 2 * count * page, MEM_RESERVE, PAGE_NOACCESS));
    if (!block)
        return 3;
    std::string ready;
    for (size_t i = 0; i < count; ++i) {
        const char *given = __argv[2 + i];
        const bool read_only = strncmp(given, "ro:", 3) == 0;
        if (!read_only && strncmp(given, "rw:", 3) != 0)
            return 2;
        unsigned char *base = static_cast<unsigned char *>(
            VirtualAlloc(block + 2 * i * page, page, MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (!base || !decode(given + 3, base + kOffset, page - kOffset) ||
            (read_only && !VirtualProtect(base, page, PAGE_READONLY, &old)))
            return 4;
        char line[64];
        snprintf(line, sizeof line, "base %u %llx\n", static_cast<unsigned>(i),
                 static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(base)));
        ready += line;
    }
    if (!robot_write_file(__argv[1], ready))
        return 5;
    Sleep(robot_limit(600000));
    return 0;
}
