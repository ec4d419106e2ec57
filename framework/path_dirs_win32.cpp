// Creating every folder along a path.
#include "framework/files.h"
#include <cstring>
#include <windows.h>

static void make_if_missing(const char *prefix) {
    if (file_probe(prefix, -1, -1) == 0) {
        CreateDirectoryA(prefix, nullptr); // a part that cannot be made is passed over
    }
}

void path_make_dirs(const char *path, int force_last) {
    if (path == nullptr || strnlen(path, PATH_SIZE) >= PATH_SIZE) {
        return;
    }
    if (file_probe(path, -1, -1) != 0) {
        return; // something of that name exists
    }
    path_walk_dirs(path, force_last, make_if_missing);
}
