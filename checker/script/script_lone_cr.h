// Carriage returns without a line feed in lexmend.dat: only a line feed ends
// a line for lexmend's reader, while many editors end a line at a lone CR too
// and show the text after it as a line of its own.
#pragma once
#include "checker/script/script_bytes.h"

#include <cstdint>
#include <vector>

// One finding per lone CR before a Ctrl-Z, at its line (line feeds counted)
// and column, saying what the reader makes of it and the line an editor shows.
std::vector<ScriptByteFinding> script_lone_cr_findings(const std::vector<uint8_t> &bytes);
