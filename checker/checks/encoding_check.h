// The encoding a file of the folder was saved in, as findings of their own:
// Start.ini and lexmend.dat are read as Shift-JIS.
#pragma once
#include "checker/finding.h"
#include "checker/text/encoding.h"

#include <cstdint>
#include <string>
#include <vector>

// Start.ini: without a mark UTF-8 and UTF-16 read as garbage (an error); with
// one the file is converted (a note), and every character the conversion
// loses or changes is named with what Start gets instead.
TextEncoding encoding_check_settings(const std::vector<uint8_t> &bytes, const std::string &label,
                                     Findings *findings);

// lexmend.dat: compared byte for byte with the game's Shift-JIS text, so any
// UTF-8 or UTF-16 file is an error.
TextEncoding encoding_check_script(const std::vector<uint8_t> &bytes, const std::string &label,
                                   Findings *findings);
