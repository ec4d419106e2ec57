#include "checker/live/live_room.h"

#include "checker/host/host.h"
#include "checker/text/sjis.h"

#include <cstdio>

LiveRoom live_room(const uint8_t *data, uint32_t size, uint32_t at, uint32_t text_length,
                   size_t replacement_length) {
    LiveRoom room{};
    const uint32_t end = at + text_length; // the finder only hands out texts inside the region
    uint32_t i = end;
    while (i < size && data[i] == 0)
        ++i;
    room.zeros = i - end;
    room.available = text_length + room.zeros;
    const uint64_t needed = static_cast<uint64_t>(replacement_length) + 1;
    room.needed = needed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(needed);
    if (room.needed <= room.available)
        return room;
    const uint64_t write_end = static_cast<uint64_t>(at) + room.needed;
    const uint32_t inside_end = write_end > size ? size : static_cast<uint32_t>(write_end);
    room.overwritten.assign(reinterpret_cast<const char *>(data) + i, inside_end - i);
    room.past_end = static_cast<uint32_t>(write_end - inside_end);
    return room;
}

std::string live_bytes_text(const std::string &bytes) {
    bool readable = !bytes.empty() && sjis_first_invalid(bytes) == std::string::npos;
    for (const char c : bytes)
        if ((c > 0 && c < 0x20) || c == 0x7F)
            readable = false;
    if (!readable)
        return std::string();
    std::string text, piece;
    for (char c : bytes) {
        if (c == '\0') {
            text += host_to_utf8(piece) + "\\0";
            piece.clear();
        } else {
            piece += c;
        }
    }
    return "\"" + text + host_to_utf8(piece) + "\"";
}

std::string live_bytes_shown(const std::string &bytes) {
    std::string hex;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char digits[4];
        snprintf(digits, sizeof digits, i ? " %02X" : "%02X", static_cast<unsigned char>(bytes[i]));
        hex += digits;
    }
    const std::string text = live_bytes_text(bytes);
    return text.empty() ? hex : hex + " (" + text + ")";
}

std::string live_address(uintptr_t address) {
    char text[24];
    snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(address));
    return text;
}
