/*
 * Checks an icon file's 6-byte header and each 16-byte directory entry against the file's length,
 * without decoding any image.
 */
#include "checker/checks/icon.h"

#include "image/dib_reader.h"

bool icon_file_valid(const std::vector<uint8_t> &bytes) {
    const DibReader reader = dib_reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const uint32_t count = dib_read_u16(&reader, 4);
    if (!dib_reader_has(&reader, 0, 6) || dib_read_u16(&reader, 0) != 0 ||
        dib_read_u16(&reader, 2) != 1 || count == 0 || !dib_reader_has(&reader, 6, 16ull * count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Entry i starts at 6 + 16 × i and holds the image size at +8 and its offset at +12. Entry
        // 1, for example, reads bytes 30 and 34.
        const uint64_t entry = 6 + 16ull * i;
        const uint32_t size = dib_read_u32(&reader, entry + 8);
        const uint32_t offset = dib_read_u32(&reader, entry + 12);
        if (size == 0 || !dib_reader_has(&reader, offset, size))
            return false;
    }
    return true;
}
