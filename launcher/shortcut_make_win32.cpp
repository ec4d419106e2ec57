// The shortcut flow of the panel: create at once, or ask for a name first.
#include <windows.h>
#include "framework/text.h"
#include "launcher/shortcut.h"

void shortcut_make_on_desktop(void *owner, const char *caption, const char *name,
                              const char *icon_path) {
    char buffer[SHORTCUT_PATH_SIZE];
    // An empty name would make a file called only ".lnk"; a name that does not
    // fit the buffer could only be used cut. Both are refused.
    if (name == nullptr || name[0] == '\0' ||
        text_copy_bounded(buffer, name, sizeof buffer) != text_size(name)) {
        MessageBoxA(static_cast<HWND>(owner), shortcut_text_empty_name, caption,
                    MB_OK | MB_ICONERROR);
        return;
    }
    if (shortcut_exists(buffer) != 1) {
        shortcut_create(owner, caption, buffer, icon_path);
        return;
    }
    if (shortcut_rename_dialog(owner, caption, buffer) != 0)
        shortcut_create(owner, caption, buffer, icon_path);
}
