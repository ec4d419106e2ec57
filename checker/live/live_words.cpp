/*
 * Formats the live check's values for its messages: offsets and addresses in hex, bytes as hex
 * with readable Shift-JIS text beside it, a text's room in bytes and two-byte characters, quoted
 * or JSON-escaped UTF-8 text, and a region's size.
 */
#include "checker/live/live_words.h"

#include "checker/host/host.h"
#include "checker/live/live_forecast.h"
#include "checker/output/report.h"
#include "checker/text/plural.h"
#include "checker/text/sjis.h"

#include <charconv>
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
        // No space comes before the first byte, so two bytes read "81 40". Four chars hold " XX"
        // and its zero.
        snprintf(digits, sizeof digits, out.empty() ? "%02X" : " %02X",
                 static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

std::string live_bytes_text(const std::string &bytes) {
    bool readable = !bytes.empty() && sjis_first_invalid(bytes) == std::string::npos;
    // Printable text may hold zeros but no other control byte. Bytes from 0x80 up are negative as
    // char here and pass this test.
    for (const char c : bytes)
        if ((c > 0 && c < 0x20) || c == 0x7F)
            readable = false;
    if (!readable)
        return std::string();
    std::string text, piece;
    for (char c : bytes) {
        // Each zero is shown as a literal \0 between the converted pieces, since host_to_utf8 is
        // given the text one piece at a time.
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
    const std::string hex = live_hex_bytes(bytes);
    const std::string text = live_bytes_text(bytes);
    return text.empty() ? hex : hex + " (" + text + ")";
}

std::string live_address(uintptr_t address) {
    char text[24];
    // At least eight hex digits, more for a wider address.
    snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(address));
    return text;
}

void live_room_words_append(std::string *out, uint32_t room) {
    // The room counts the terminating zero. So a room of 7 reads "room 7 bytes: 6 with the
    // terminating zero, 3 two-byte characters", and a room of 0 gives 0 bytes rather than wrapping
    // around.
    const uint32_t bytes = room ? room - 1 : 0;
    char digits[16];
    *out += "room ";
    out->append(digits, std::to_chars(digits, digits + sizeof digits, room).ptr);
    *out += room == 1 ? " byte: " : " bytes: ";
    out->append(digits, std::to_chars(digits, digits + sizeof digits, bytes).ptr);
    *out += " with the terminating zero, ";
    out->append(digits, std::to_chars(digits, digits + sizeof digits, bytes / 2).ptr);
    *out += bytes / 2 == 1 ? " two-byte character" : " two-byte characters";
}

std::string live_room_words(uint32_t room) {
    std::string words;
    live_room_words_append(&words, room);
    return words;
}

std::string live_quoted(const std::string &sjis) {
    return "\"" + host_to_utf8(sjis) + "\"";
}

std::string live_json_text(const std::string &sjis) {
    return report_json_string(host_to_utf8(sjis));
}

std::string live_region_words(uintptr_t base, uint32_t size) {
    return "the region at " + live_address(base) + " (" + text_plural(size, "byte", "bytes") + ")";
}

std::string live_too_large_words(uintptr_t base, uint32_t size) {
    // The limit is held in bytes and shifted by 20 to whole MiB.
    return live_region_words(base, size) + " is larger than the " +
           std::to_string(kLiveCopyLimit >> 20) +
           " MiB the check copies of one region: its texts cannot be checked";
}
