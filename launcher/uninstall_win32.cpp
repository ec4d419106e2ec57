// Uninstall hand-off: the uninstaller is copied into the Temp folder of the
// Windows directory and started there; the next start removes the copy.
#include <windows.h>
#include "framework/files.h"
#include "framework/format.h"
#include "framework/globals.h"
#include "launcher/settings.h"
#include "launcher/shell.h"
#include "launcher/uninstall.h"

namespace {

enum { WINDOWS_DIR_SIZE = 2048 };

bool windows_directory(char *dir) {
    const UINT n = GetWindowsDirectoryA(dir, WINDOWS_DIR_SIZE);
    return n != 0 && n < WINDOWS_DIR_SIZE;
}

} // namespace

void uninstall_remove_stale_copy() {
    char windows_dir[WINDOWS_DIR_SIZE];
    if (!windows_directory(windows_dir))
        return;
    char stale[PATH_SIZE];
    if (text_format_bounded(stale, PATH_SIZE, "%s\\Temp\\%s", windows_dir, uninstall_program_name) <
        0)
        return;
    if (file_probe(stale, -1, -1) == 1) {
        file_set_readonly(stale, -1, -1, 0);
        file_delete(stale, -1, -1);
    }
}

int uninstall_hand_off() {
    char windows_dir[WINDOWS_DIR_SIZE];
    if (!windows_directory(windows_dir))
        return 1;

    char temp[PATH_SIZE];
    if (text_format_bounded(temp, PATH_SIZE, "%s\\Temp", windows_dir) < 0)
        return 1;
    path_make_dirs(temp, 0);
    if (file_probe(temp, -1, -1) != 2)
        return 1;

    char source[PATH_SIZE];
    char copy[PATH_SIZE];
    if (text_format_bounded(source, PATH_SIZE, "%s\\%s", g_app.slots[0], uninstall_program_name) <
            0 ||
        text_format_bounded(copy, PATH_SIZE, "%s\\%s", temp, uninstall_program_name) < 0)
        return 1;

    if (file_probe(copy, -1, -1) == 1)
        file_set_readonly(copy, -1, -1, 0);
    if (file_probe(source, -1, -1) != 1)
        return 1;
    // Only a copy that holds exactly the uninstaller is started: an old copy
    // that could not be replaced (still running, say) must not run instead.
    if (!uninstall_copy_verified(source, copy))
        return 1;
    if (file_probe(copy, -1, -1) != 1)
        return 1;

    char command_line[UNINSTALL_COMMAND_LINE_SIZE];
    if (!uninstall_compose_command_line(command_line, UNINSTALL_COMMAND_LINE_SIZE, g_app.slots[2],
                                        g_settings.title_name))
        return 1;
    shell_open_in(nullptr, temp, uninstall_program_name, command_line);
    return 0;
}
