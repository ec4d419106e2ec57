// Creating the desktop shortcut to the running launcher and telling the user.
#include <windows.h>
#include "framework/format.h"
#include "framework/globals.h"
#include "framework/text.h"
#include "launcher/shortcut.h"

namespace {

void show_box(void *owner, const char *caption, const char *format, const char *name, UINT flags) {
    char text[2048];
    // A text that does not fit shows no box at all.
    if (text_format_bounded(text, sizeof text, format, name) < 0)
        return;
    MessageBoxA(static_cast<HWND>(owner), text, caption, flags);
}

} // namespace

void shortcut_create(void *owner, const char *caption, const char *name, const char *icon_path) {
    char module_path[SHORTCUT_PATH_SIZE];
    const DWORD got =
        GetModuleFileNameA(static_cast<HMODULE>(g_app.instance), module_path, sizeof module_path);
    // A module path that does not fit is cut by the system: never link to that.
    if (got == 0 || got >= sizeof module_path) {
        show_box(owner, caption, shortcut_text_not_saved, name, MB_OK | MB_ICONERROR);
        return;
    }
    char working_dir[SHORTCUT_PATH_SIZE];
    text_copy(working_dir, module_path);
    const int last = text_find_last_char(working_dir, '\\');
    // Example: "C:\Game\Start.exe" gives "C:\Game"; a path without a backslash gives an empty
    // directory.
    working_dir[last >= 0 ? last : 0] = '\0';

    char folder[SHORTCUT_PATH_SIZE];
    shortcut_desktop_folder(folder, sizeof folder);
    if (folder[0] == '\0') {
        show_box(owner, caption, shortcut_text_no_desktop, name, MB_OK | MB_ICONERROR);
        return;
    }
    char link[SHORTCUT_PATH_SIZE];
    // A link path that does not fit and a failed save both end in the not-saved box.
    if (shortcut_link_path(link, sizeof link, folder, name) &&
        shortcut_write_link(link, "", module_path, "", working_dir, icon_path, 0) == 1) {
        show_box(owner, caption, shortcut_text_created, name, MB_OK | MB_ICONINFORMATION);
        return;
    }
    show_box(owner, caption, shortcut_text_not_saved, name, MB_OK | MB_ICONERROR);
}
