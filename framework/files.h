// Base-directory slots, the folder-name table and file access by the
// (name, slot, folder) triple; -1 for no slot or no folder.
#pragma once
#include <cstdint>
#include "framework/memblock.h"

enum { PATH_SIZE = 260 };

// Returns 1 when the path fits into PATH_SIZE bytes, else 0 and dest is "".
// A path that does not fit is never cut and used: callers fail as for a
// missing file.
int path_compose(const char *name, int slot, int folder, char *dest);
int file_probe(const char *name, int slot, int folder); // 0 none, 1 file, 2 folder
void file_delete(const char *name, int slot, int folder);
int file_set_readonly(const char *name, int slot, int folder, int on);
int file_read_all(const char *name, MemBlock *block, const char *label, int slot, int folder);
int file_write_all(const char *name, const void *buffer, uint32_t size, int slot, int folder);
void path_make_dirs(const char *path, int force_last);

// Read pacing state, process-wide.
extern uint32_t file_pace_bytes;
extern uint32_t file_pace_reads;
