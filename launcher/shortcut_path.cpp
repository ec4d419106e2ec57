// Composing the link file's path; bounded so that a long name is refused whole.
#include "launcher/shortcut.h"
#include "framework/format.h"

const char *const shortcut_shell_folders_key =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

int shortcut_link_path(char *dest, int size, const char *folder, const char *name) {
    if (size <= 0)
        return 0;
    dest[0] = '\0';
    // Without a desktop folder the path would be rooted at the current drive.
    if (folder == nullptr || folder[0] == '\0' || name == nullptr)
        return 0;
    return text_format_bounded(dest, size, "%s\\%s.lnk", folder, name) >= 0 ? 1 : 0;
}
