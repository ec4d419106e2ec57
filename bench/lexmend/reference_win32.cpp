// The reference the benchmark measures lexmend against: the same work done
// plainly. It reads lexmend.dat from its working directory and, for each
// block, walks the game's memory once (every readable region read once,
// searched with memchr and memcmp), then writes the block's replacements.
//
//   bench_lexmend_reference.exe <game process id>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char *find_bytes(const char *data, size_t size, const std::string &what, size_t from) {
    if (what.empty() || from > size || size - from < what.size()) {
        return nullptr;
    }
    const char *p = data + from;
    const char *last = data + size - what.size();
    while (p <= last) {
        p = static_cast<const char *>(memchr(p, what[0], last - p + 1));
        if (!p) {
            return nullptr;
        }
        if (memcmp(p, what.data(), what.size()) == 0) {
            return p;
        }
        ++p;
    }
    return nullptr;
}

bool readable(const MEMORY_BASIC_INFORMATION &m) {
    return m.State == MEM_COMMIT && !(m.Protect & (PAGE_NOACCESS | PAGE_GUARD)) && m.Protect != 0;
}

// The first readable region whose first occurrence of `text` is not quoted.
// A region's bytes: the buffer only grows, and is never cleared, since every
// byte is read over before it is searched.
struct Copy {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
    size_t size = 0;
    char *data() const { return bytes.get(); }
};

bool find_element(HANDLE game, const std::string &text, Copy *copy, uintptr_t *base) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    uintptr_t address = 0;
    uintptr_t top = reinterpret_cast<uintptr_t>(si.lpMaximumApplicationAddress);
    while (address < top) {
        MEMORY_BASIC_INFORMATION m;
        if (!VirtualQueryEx(game, reinterpret_cast<void *>(address), &m, sizeof m)) {
            return false;
        }
        uintptr_t start = reinterpret_cast<uintptr_t>(m.BaseAddress);
        if (readable(m)) {
            if (m.RegionSize > copy->capacity) {
                copy->bytes.reset(new char[m.RegionSize]);
                copy->capacity = m.RegionSize;
            }
            copy->size = m.RegionSize;
            SIZE_T got = 0;
            if (ReadProcessMemory(game, m.BaseAddress, copy->data(), m.RegionSize, &got) &&
                got == m.RegionSize) {
                const char *at = find_bytes(copy->data(), copy->size, text, 0);
                if (at && (at == copy->data() || at[-1] != '"')) {
                    *base = start;
                    return true;
                }
            }
        }
        address = start + m.RegionSize;
    }
    return false;
}

std::string trim_newline(const char *line) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) {
        s.pop_back();
    }
    return s;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 2) {
        return 2;
    }
    HANDLE game = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                                  PROCESS_VM_OPERATION,
                              FALSE, strtoul(__argv[1], nullptr, 10));
    FILE *f = fopen("lexmend.dat", "rb");
    if (!game || !f) {
        return 1;
    }
    Copy copy;
    uintptr_t base = 0;
    bool in_block = false;
    size_t position = 0;
    char line[240];
    while (fgets(line, sizeof line, f)) {
        std::string s = trim_newline(line);
        size_t sep = s.find(" = ");
        std::string key = s.substr(0, sep);
        std::string value = sep == std::string::npos ? std::string() : s.substr(sep + 3);
        if (key.compare(0, 5, "!SJIS") == 0) {
            in_block = find_element(game, value, &copy, &base);
            position = 0;
        } else if (key[0] == '!') {
            in_block = false;
        } else if (in_block) {
            const char *at = find_bytes(copy.data(), copy.size, key, position);
            if (at) {
                position = at - copy.data();
                WriteProcessMemory(game, reinterpret_cast<void *>(base + position), value.c_str(),
                                   value.size() + 1, nullptr);
            } else {
                position = 0;
            }
        }
    }
    fclose(f);
    CloseHandle(game);
    return 0;
}
