// The first draft of lexmend.dat from the texts of the running game:
// Shift-JIS, CRLF, one block per region and one record "text = text" per
// text (live_bounds_texts) that lexmend's search meets in its own place at or
// after the element text, under a comment with its offset, its room and the
// evidence that bounds it. Run as it is, it writes each text over itself and
// the live check has nothing to say of it; every other text stays a comment
// that says why, and how to reach it where it can be reached.
#pragma once
#include "checker/live/live_bounds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Why name cannot stand on the !GAME line and be read back as written; ""
// when it can.
std::string live_draft_unnameable(const std::string &name);

// A comment on what the file is, and the "!GAME" line; a game that cannot
// be named there gets a comment instead.
std::string live_draft_head(const std::string &game);

struct LiveDraftRegion {
    const uint8_t *data; // the region as read
    uint32_t size;
    uint32_t element_at; // the element text's offset: where lexmend finds it first
    uint32_t word;       // the game's pointer size, 4 or 8
};

struct LiveDraftBlock {
    std::string text; // the block's lines
    uint32_t records; // texts that became records
    uint32_t left;    // texts left as comments
};

// The block of element (Shift-JIS) for a region that holds texts, in
// address order. A text becomes a record when it lies at or after the
// element text, lexmend's search, going on from the record before, meets it
// first at its own offset, it can stand as a key on a line of its own, and
// its zero fits its room. A text before the element text is one that a
// record of this block would write in another part of the region than the
// element: it stays a comment.
LiveDraftBlock live_draft_block(const std::string &element, const LiveDraftRegion &region,
                                const std::vector<LiveBoundedText> &texts);

// Among the texts before the element text, the one that can head a block of
// its own for them: the first that can stand as a key and as an element,
// that lexmend's rule accepts this region for, and that the region holds
// first at its own offset. texts.size() when none can. Whether lexmend's
// walk takes this region for it, and not another before it, only a walk of
// the game tells.
size_t live_draft_lead(const LiveDraftRegion &region, const std::vector<LiveBoundedText> &texts);

// Whether text can be the key of a record "text = text" that lexmend reads
// back whole; "" when it can, else why not.
std::string live_draft_unkeyable(const std::string &text);

// Why element cannot be the text of a "!SJIS = " line that lexmend reads
// back whole; "" when it can.
std::string live_draft_unelementable(const std::string &element);

// The comment that names an element found nowhere in the game's memory.
std::string live_draft_nowhere(const std::string &element);

// The comment that names an element whose region is drafted under head's block.
std::string live_draft_same_region(const std::string &element, const std::string &head);
