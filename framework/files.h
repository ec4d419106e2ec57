// Base-directory slots, the folder-name table and file access by the
// (name, slot, folder) triple; -1 for no slot or no folder.
#pragma once
#include <cstdint>
#include "framework/globals.h"
#include "framework/memblock.h"

enum { PATH_SIZE = 260 };

// Returns 1 when the path fits into PATH_SIZE bytes, else 0 and dest is "".
// A path that does not fit is never cut and used: callers fail as for a
// missing file.
int path_compose(const char *name, int slot, int folder, char *dest);
int file_probe(const char *name, int slot, int folder); // 0 none, 1 file, 2 folder
void file_delete(const char *name, int slot, int folder);
// 0 also when the attributes cannot be read.
int file_set_readonly(const char *name, int slot, int folder, int on);
// Bytes read, -1 when the file cannot be opened. 0 for a null name, an empty
// file, and when nothing can be read safely: a size that leaves no room for
// the 15 trailing zeros below 2 GiB, a failed size query or allocation, or a
// held block smaller than the file.
int file_read_all(const char *name, MemBlock *block, const char *label, int slot, int folder);
int file_write_all(const char *name, const void *buffer, uint32_t size, int slot, int folder);
// A path longer than PATH_SIZE - 1 bytes is refused whole: nothing is created.
void path_make_dirs(const char *path, int force_last);
// Calls visit with every folder prefix of path that path_make_dirs makes when
// missing: each part before a separator, then the whole path unless force_last
// is 0 and the last part holds a '.'. Returns 0, visiting nothing, for a null
// path or one longer than PATH_SIZE - 1 bytes.
int path_walk_dirs(const char *path, int force_last, void (*visit)(const char *prefix));

// Read pacing state, process-wide.
extern uint32_t file_pace_bytes;
extern uint32_t file_pace_reads;
// Number of 1 ms pauses the reads have made, so that pacing can be checked
// without timing it.
extern uint32_t file_pace_sleeps;

// The fixed sub-folder names; app_init copies them into g_app.folder_names
// with path_fill_folder_table.
extern const char path_folder_name_list[APP_FOLDER_COUNT][APP_FOLDER_SIZE];
void path_fill_folder_table();
