// The texts of a region of the game's memory with their bounds and room,
// from evidence: the game's own pointers (live_evidence.h), pointer-shaped
// words and zeros. Platform-free; characters as live_scan_character reads
// them, and with no pointer evidence the texts are live_scan_texts' own.
//
// The rule:
// - A run is characters read from a boundary on: the region's first byte, a
//   byte that starts no character (a zero is one), and every address the game
//   points to. A two-byte character across a target is not read; the target
//   starts a run of its own. So bytes before a target are never part of the
//   text the game points to.
// - A pointer-shaped word is an aligned word of the game's pointer size that
//   reads as an address of its readable memory. It is text, not data, when
//   it overlaps the characters of a text the evidence shows: a run of at
//   least two characters (ASCII alone too, whatever ascii says) ended by a
//   zero, or one the game points to and ended by another target; but not
//   an unpointed run that lies with its zero inside one pointer-shaped word
//   ("ｰ-" in B0 2D 00 40 01 00 00 00 on a 64-bit game), while "Save" filling
//   a word with its zero after it stays a text; and not a run that starts
//   before the word and ends with its zero inside it (a field followed at
//   once by a pointer whose first byte reads "h" and whose second is a
//   zero): that run's text ends where the word begins. It is text, too, when it lies
//   wholly inside a run that the game points to or that is longer than a
//   pointer: four bytes of Shift-JIS often read as an address on a 32-bit
//   game. Every other pointer-shaped word is data: never text, never room.
// - Texts are then read again with data words and the starts of the texts
//   the evidence shows as boundaries too. A run is a text when it has at
//   least two characters (one not ASCII unless ascii) and is followed by a
//   zero, by data at once (its room is its own bytes, even when the data's
//   first byte is a zero), or, when the game points at its start, by another
//   target (its own bytes); a run that ends in any other way is not listed.
//   Its room is its bytes and the zeros after it, up to a byte that is not
//   zero, a data word, a target or the region's end.
//
// Memory alone cannot tell:
// - a field filled to its end with no zero and followed by data that is not
//   pointer-shaped and reads as text (an integer 65 reads "A"): the two read
//   as one run, ended wherever that data's bytes end it;
// - a real pointer whose bytes are all characters, inside a longer run of
//   characters: it reads as text;
// - a word of text that reads as an address is gathered as a target too, and
//   a target inside a text cuts it;
// - a short text whose zero lies inside its word is that word's bytes: on a
//   64-bit game "Save" and four zeros read as 0x65766153, data where that
//   address is readable.
#pragma once
#include "checker/live/live_evidence.h"

#include <cstdint>
#include <vector>

// What stands right before a text.
enum LiveStartEvidence : uint8_t {
    LIVE_START_POINTED,    // the game points at its first byte
    LIVE_START_REGION,     // it is the region's first byte
    LIVE_START_AFTER_DATA, // a data word ends right before it
    LIVE_START_AFTER_ZERO, // a zero byte
    LIVE_START_AFTER_BYTE, // a byte that starts no character there
};

// What stands at the end of a text's room (offset + room).
enum LiveEndEvidence : uint8_t {
    LIVE_END_ZEROS,   // after its zeros, a byte that is not zero
    LIVE_END_DATA,    // a data word (right after the text when room == length)
    LIVE_END_POINTED, // an address the game points to
    LIVE_END_REGION,  // the region's end
};

struct LiveBoundedText {
    uint32_t offset; // of its first byte in the region
    uint32_t length; // its bytes, without any zero after it
    uint32_t chars;  // its characters
    uint32_t room;   // its bytes and the zeros after it that are room
    LiveStartEvidence start;
    LiveEndEvidence end;
};

struct LiveBounds {
    std::vector<LiveBoundedText> texts; // in address order
    std::vector<uint32_t> data;         // offsets of the data words, evidence.word bytes each
};

// The texts of data[0..size), the game's bytes at base.
LiveBounds live_bounds_texts(const uint8_t *data, uint32_t size, uint64_t base,
                             const LiveEvidence &evidence, bool ascii);

// The text of texts (address order) that starts at offset and is length
// bytes long; null when none is.
const LiveBoundedText *live_bounds_text_at(const std::vector<LiveBoundedText> &texts,
                                           uint32_t offset, size_t length);
