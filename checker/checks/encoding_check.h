// The encoding a file of the folder was saved in, as findings of their own:
// Start.ini and lexmend.dat are read as Shift-JIS.
#pragma once
#include "checker/finding.h"
#include "checker/text/encoding.h"

#include <cstdint>
#include <string>
#include <vector>

// Start.ini: UTF-8 and UTF-16 without a mark, UTF-32, EUC-JP and ISO-2022-JP
// read as garbage (an error); UTF-8 and UTF-16 with a mark are converted (a
// note), and every character the conversion loses or changes is named with
// what Start gets instead. An encoding seen in ASCII alone changes no text
// and is not found. values_ascii: the file holds the section and every value
// Start reads from it is printable ASCII, so that reading it as Shift-JIS
// changes none of them (a note then, not an error).
TextEncoding encoding_check_settings(const std::vector<uint8_t> &bytes, const std::string &label,
                                     Findings *findings, bool values_ascii = false);

// Whether Start reads a file saved so as Shift-JIS, its texts turning into
// garbage.
bool encoding_is_garbage(TextEncoding encoding);

// lexmend.dat: compared byte for byte with the game's Shift-JIS text, so any
// other encoding is an error.
TextEncoding encoding_check_script(const std::vector<uint8_t> &bytes, const std::string &label,
                                   Findings *findings);
