// The patch script lexmend.dat: its line reader and the run that applies it.
#pragma once
#include "patcher/seam.h"

#include <cstdio>

// Bytes of the key and value buffers; a line is read in pieces of one less.
constexpr unsigned SCRIPT_LINE_SIZE = 240;

// Names the game in the not-stand-alone notice; "the game" until a "!GAME"
// line names it.
extern const char *game_display_name;

// Reads the next line that is not a comment, empty or blank into key (and
// value). Returns 0 at the end of the file, 1 for a key alone (value is left as
// it was), 2 for key and value. Both buffers hold SCRIPT_LINE_SIZE bytes.
int script_read_record(FILE *file, char *key, char *value);

// Opens lexmend.dat in the working directory and applies it to the game, or in
// the dry run (process nullptr) reads it up to its first "!GAME" line.
// 0 when the reading came to its end, 1 after a reported error.
int script_run(GameProcess process, bool dry_run);

// script_run over an already open script; the caller closes it.
int script_run_file(FILE *file, GameProcess process, bool dry_run);
