// lexmend.dat as every live mode reads it: its blocks, each with its element
// and records, and its first !GAME line. Read with lexmend's own line reader,
// so a record here is a record there; columns count characters, as an
// editor shows them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LiveRecord {
    int line;
    long offset;       // file position after its line, as the recorder's events have it
    std::string key;   // the text the record looks for (Shift-JIS)
    std::string value; // its replacement; "" for a key alone, as the reader applies it
    int key_column;    // 1-based, in characters
    int value_column;  // 1-based, in characters; the key's for a key alone
};

struct LiveBlock {
    int line;
    long offset;         // file position after its !SJIS line
    std::string element; // "" when the line has no value
    bool exact;          // "!SJIS" itself: lexmend shows a box when the element is missing
    int value_column;    // of the element, 1-based, in characters
    std::vector<LiveRecord> records;
};

struct LiveScript {
    std::string path;
    std::vector<uint8_t> bytes; // the file, for lexmend's reader
    std::string game;           // the first !GAME line's value
    std::vector<LiveBlock> blocks;
};

// False when the file cannot be read.
bool live_script_read(const std::string &path, LiveScript *script);

// The same from bytes already read (path only names them).
bool live_script_parse(const std::string &path, const std::vector<uint8_t> &bytes,
                       LiveScript *script);

// The block whose !SJIS line ends at offset, or SIZE_MAX.
size_t live_script_block_at(const LiveScript &script, long offset);
