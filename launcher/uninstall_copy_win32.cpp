// Copying the uninstaller and checking the copy by reading it back.
#include <windows.h>
#include <cstring>
#include "framework/files.h"
#include "framework/memblock.h"
#include "launcher/uninstall.h"

namespace {

// The same label goes with every block read in this file.
const char kBlockLabel[] = "アンインストール";

// The size the file system reports, so that a short read is noticed.
bool file_size_is(const char *path, uint32_t size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    // A file of 4 GiB or more, where the high part is non-zero, never matches.
    return data.nFileSizeHigh == 0 && data.nFileSizeLow == size;
}

} // namespace

int uninstall_file_matches(const char *path, const unsigned char *bytes, unsigned size) {
    // An empty file is never reported as matching.
    if (!path || !bytes || size == 0)
        return 0;
    MemBlock back = {nullptr, nullptr};
    const int n = file_read_all(path, &back, kBlockLabel, -1, -1);
    // The read count, the size the file system reports and the content must all agree. The size
    // check catches a read that stopped early.
    const bool same = back.data != nullptr && n >= 0 && static_cast<unsigned>(n) == size &&
                      file_size_is(path, size) && std::memcmp(back.data, bytes, size) == 0;
    mem_free(&back);
    return same ? 1 : 0;
}

int uninstall_copy_verified(const char *source, const char *copy) {
    MemBlock block = {nullptr, nullptr};
    const int n = file_read_all(source, &block, kBlockLabel, -1, -1);
    // Returns before the copy is touched, so an older copy stays as it was.
    if (!block.data || n <= 0) {
        mem_free(&block);
        return 0;
    }
    const uint32_t size = static_cast<uint32_t>(n);
    // Because of the order of the && steps, the copy is written only when the source's size
    // agrees, and read back only when the write succeeded.
    int ok = file_size_is(source, size) && file_write_all(copy, block.data, size, -1, -1) &&
             uninstall_file_matches(copy, block.data, size);
    mem_free(&block);
    return ok;
}
