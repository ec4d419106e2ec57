// Path composition from the base-directory slots and the folder-name table.
#include "framework/files.h"
#include "framework/format.h"
#include "framework/globals.h"
#include "framework/text.h"
#include <cstring>

// Joins the slot directory, folder name and name with backslashes, leaving out each part whose
// index is negative; slot 0 with folder -1 gives the slot path, "\" and name. Returns 1, or 0 with
// dest emptied when the result with its terminator exceeds PATH_SIZE.
int path_compose(const char *name, int slot, int folder, char *dest) {
    int n;
    if (slot >= 0 && folder >= 0) {
        n = text_format_bounded(dest, PATH_SIZE, "%s\\%s\\%s", g_app.slots[slot],
                                g_app.folder_names[folder], name);
    } else if (slot >= 0) {
        n = text_format_bounded(dest, PATH_SIZE, "%s\\%s", g_app.slots[slot], name);
    } else if (folder >= 0) {
        n = text_format_bounded(dest, PATH_SIZE, "%s\\%s", g_app.folder_names[folder], name);
    } else if (strnlen(name, PATH_SIZE) < PATH_SIZE) {
        n = text_copy(dest, name);
    } else {
        n = -1;
    }
    if (n < 0) {
        dest[0] = '\0';
        return 0;
    }
    return 1;
}
