#include "checker/live/live_words.h"

#include "checker/host/host.h"
#include "checker/live/live_forecast.h"
#include "checker/live/live_room.h"
#include "checker/output/report.h"

#include <cstdio>

std::string live_offset_words(uint32_t offset) {
    char text[16];
    snprintf(text, sizeof text, "+0x%X", offset);
    return text;
}

std::string live_hex_bytes(const std::string &bytes) {
    std::string out;
    for (const char c : bytes) {
        char digits[4];
        snprintf(digits, sizeof digits, out.empty() ? "%02X" : " %02X",
                 static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

std::string live_quoted(const std::string &sjis) {
    return "\"" + host_to_utf8(sjis) + "\"";
}

std::string live_json_text(const std::string &sjis) {
    return report_json_string(host_to_utf8(sjis));
}

std::string live_plural(size_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string live_region_words(uintptr_t base, uint32_t size) {
    return "the region at " + live_address(base) + " (" + live_plural(size, "byte", "bytes") + ")";
}

std::string live_too_large_words(uintptr_t base, uint32_t size) {
    return live_region_words(base, size) + " is larger than the " +
           std::to_string(kLiveCopyLimit >> 20) +
           " MiB the check copies of one region: its texts cannot be checked";
}
