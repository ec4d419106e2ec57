/*
 * Turns a bounded text's start and end evidence into phrases for people and into short codes for
 * JSON. The start phrase for a data word names that word's offset. The end phrase names offset +
 * room and says whether zeros lie between the text and its bound.
 */
#include "checker/live/live_bounds_words.h"

#include "checker/live/live_words.h"

std::string live_bounds_start_words(const LiveBoundedText &text, uint32_t word) {
    switch (text.start) {
    case LIVE_START_POINTED:
        return "the game points here";
    case LIVE_START_REGION:
        return "the region begins here";
    case LIVE_START_AFTER_DATA:
        // The data word fills the word bytes just before the text: at offset 0x70 on a 64-bit game
        // it is named from +0x68.
        return "a pointer ends here, from " + live_offset_words(text.offset - word);
    case LIVE_START_AFTER_ZERO:
        return "a zero byte before it";
    case LIVE_START_AFTER_BYTE:
        // Breaking out, instead of returning here, gives any value outside the enum the after-byte
        // phrase too.
        break;
    }
    return "the byte before it starts no character";
}

std::string live_bounds_end_words(const LiveBoundedText &text) {
    const std::string at = live_offset_words(text.offset + text.room);
    // With offset 0x40, length 6 and room 0x50, zeros is true and at names +0x90.
    const bool zeros = text.room > text.length;
    switch (text.end) {
    case LIVE_END_DATA:
        return zeros ? "zeros up to a pointer at " + at : "a pointer follows at " + at;
    case LIVE_END_POINTED:
        return zeros ? "zeros up to " + at + ", where the game points"
                     : "the game points at " + at + ", right after it";
    case LIVE_END_REGION:
        return zeros ? "zeros up to the region's end at " + at : "the region ends at " + at;
    case LIVE_END_ZEROS:
        break;
    }
    return "zeros up to " + at;
}

const char *live_bounds_start_code(LiveStartEvidence start) {
    switch (start) {
    case LIVE_START_POINTED:
        return "pointed";
    case LIVE_START_REGION:
        return "region";
    case LIVE_START_AFTER_DATA:
        return "after-data";
    case LIVE_START_AFTER_ZERO:
        return "after-zero";
    case LIVE_START_AFTER_BYTE:
        break;
    }
    // Shares the fallback with LIVE_START_AFTER_BYTE, so every value gets a code.
    return "after-byte";
}

const char *live_bounds_end_code(LiveEndEvidence end) {
    switch (end) {
    case LIVE_END_DATA:
        return "data";
    case LIVE_END_POINTED:
        return "pointed";
    case LIVE_END_REGION:
        return "region";
    case LIVE_END_ZEROS:
        break;
    }
    // LIVE_END_ZEROS and any unknown value both give "zeros".
    return "zeros";
}
