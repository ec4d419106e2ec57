#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Reads a profile file's bytes the way GetPrivateProfileStringA reads the file (code page 932):
// - lines end at LF or CR; blanks (space, tab, VT, FF, CR, 0x1A) around lines, names and values
//   are trimmed; the ideographic space is no blank;
// - "[name]" up to the last ']' on the line opens a section; lines before the first section
//   belong to the section named "";
// - section and key are matched without regard to ASCII letter case, only in the first section
//   of that name (duplicate sections are not merged), first key of that name wins, even when it
//   has no '=' (which gives def); names and values end at a zero byte;
// - one pair of surrounding quotes (' or ") is removed from a value and from def; def loses
//   trailing spaces;
// - ';' lines are keys that lookups find but key lists skip ('#' lines are plain keys); key lists
//   skip keys without '=', and give def when the first listed name is empty;
// - a file with a UTF-8 or UTF-16 byte-order mark is converted to code page 932, '?' for what
//   it cannot hold; any other file is taken as code page 932, a pair that the code page does not
//   map reads as 81 45.
// key == nullptr: the section's key names, each terminated, the list ended by a second zero;
// section == nullptr: the section names likewise. A missing section or key gives def (nullptr
// counts as ""). Returns the count of bytes copied, not counting the terminator: a value cut
// to out_size gives out_size - 1, a cut list out_size - 2 (or out_size - 1 when the cut fell
// on a double-byte name). Where the cut falls inside a double-byte character, the byte before
// the terminator is left as it was, as the API does; out == nullptr or out_size == 0 gives 0.
uint32_t profile_get_string(const char *bytes, size_t size, const char *section, const char *key,
                            const char *def, char *out, uint32_t out_size);

// The 1-based line (counted in line feeds) of the entry that a lookup of key in section
// reads, whether or not it has a value; 0 when the lookup finds none.
int profile_key_line(const char *bytes, size_t size, const char *section, const char *key);

// The lines of every entry of key in the section a lookup reads, in order: the first is
// the one read, the others are never read.
std::vector<int> profile_key_lines(const char *bytes, size_t size, const char *section,
                                   const char *key);

// Whether the file has a section of that name, as a lookup finds it.
bool profile_has_section(const char *bytes, size_t size, const char *section);

// Seam: the code page 932 bytes of one UTF-16 code unit (not a surrogate, at least 0x80),
// written to out; returns their count (1 or 2), 0 when the code page has no such character.
// Natively in profile_convert_posix.cpp, for Windows in profile_convert_win32.cpp.
size_t profile_wide_to_sjis(uint16_t unit, char out[2]);
