// The first draft of lexmend.dat from the texts of the running game:
// Shift-JIS, CRLF, one block per element and one record "text = text" per
// text that lexmend's search meets in its own place, under a comment with its
// offset and room. Run as it is, it writes each text over itself.
#pragma once
#include "checker/live/live_scan.h"

#include <cstdint>
#include <string>
#include <vector>

// The "!GAME" line and a comment on what the file is.
std::string live_draft_head(const std::string &game);

struct LiveDraftBlock {
    std::string text; // the block's lines
    uint32_t records; // texts that became records
    uint32_t left;    // texts left as comments: no key can reach them
};

// The block of element (Shift-JIS), whose region data[0..size) holds texts
// (live_scan_texts). A text becomes a record only when lexmend's search, going
// on from the record before, meets it first at its own offset and it can
// stand as a key on a line of its own.
LiveDraftBlock live_draft_block(const std::string &element, const uint8_t *data, uint32_t size,
                                const std::vector<LiveText> &texts);

// Whether text can be the key of a record "text = text" that lexmend reads
// back whole; "" when it can, else why not.
std::string live_draft_unkeyable(const std::string &text);
