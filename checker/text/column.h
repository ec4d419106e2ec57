// Columns as an editor shows them: a column counts characters, not bytes, so
// that a finding's column is where an editor puts the cursor. A two-byte
// Shift-JIS character, a UTF-8 sequence, a UTF-16 surrogate pair, a UTF-32
// unit and an EUC-JP character are one character each; a byte (or unit)
// that starts no character counts as one; a tab is one character; a
// byte-order mark is not shown and counts as none.
#pragma once
#include "checker/text/encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 1-based column of the character that holds the byte at offset in a line
// of Shift-JIS text.
int column_in_sjis(const std::string &line, size_t offset);

struct TextPosition {
    int line, column; // 1-based; the column in characters
};

// Line and column of the byte at offset in a file saved in encoding. Lines
// end at line feeds.
TextPosition column_position(const std::vector<uint8_t> &bytes, size_t offset,
                             TextEncoding encoding);
