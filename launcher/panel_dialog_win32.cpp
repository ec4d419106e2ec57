/*
 * Dispatches the panel dialog's messages and carries out its buttons. Each button first checks
 * that its Start.ini value is set and, where a file is involved, that the file exists in its base
 * slot; otherwise it shows a warning owned by the panel. Play closes the panel after starting the
 * program, and Uninstall closes it when uninstall_hand_off returns 0.
 */
#include "framework/files.h"
#include "framework/globals.h"
#include "launcher/panel.h"
#include "launcher/panel_win32.h"
#include "launcher/settings.h"
#include "launcher/shell.h"
#include "launcher/shortcut.h"
#include "launcher/uninstall.h"
#include "resources/resource.h"

namespace {

void on_manual(HWND panel) {
    if (g_settings.manual_name[0] == 0)
        panel_warn(panel, panel_manual_unset_text);
    else if (file_probe(g_settings.manual_name, 0, -1) == 1)
        shell_open(nullptr, 0, g_settings.manual_name, nullptr);
    else
        panel_warn_missing(panel, panel_manual_missing_format, g_app.slots[0],
                           g_settings.manual_name);
}

// The program is probed and started in slot 2, and the missing-file warning names slot 2's
// directory to match.
void on_play(HWND panel) {
    if (g_settings.exe_name[0] == 0) {
        panel_warn(panel, panel_exe_unset_text);
    } else if (file_probe(g_settings.exe_name, 2, -1) == 1) {
        shell_open(nullptr, 2, g_settings.exe_name, nullptr);
        panel_close();
    } else {
        panel_warn_missing(panel, panel_exe_missing_format, g_app.slots[2], g_settings.exe_name);
    }
}

// The icon file is checked by name, but the shortcut gets g_panel.icon_path, the full path
// load_icon built from the same name.
void on_shortcut(HWND panel) {
    if (g_settings.shortcut_name[0] == 0)
        panel_warn(panel, panel_shortcut_unset_text);
    else if (g_settings.icon_name[0] == 0)
        panel_warn(panel, panel_icon_unset_text);
    else if (file_probe(g_settings.icon_name, 0, -1) == 1)
        shortcut_make_on_desktop(panel, g_settings.title_name, g_settings.shortcut_name,
                                 g_panel.icon_path);
    else
        panel_warn_missing(panel, panel_icon_missing_format, g_app.slots[0], g_settings.icon_name);
}

} // namespace

void panel_on_command(int id) {
    HWND panel = static_cast<HWND>(g_panel.panel_window);
    switch (id) {
    case IDC_PANEL_CANCEL:
        panel_close();
        break;
    case IDC_PANEL_MANUAL:
        on_manual(panel);
        break;
    case IDC_PANEL_PLAY:
        on_play(panel);
        break;
    case IDC_PANEL_SHORTCUT:
        on_shortcut(panel);
        break;
    case IDC_PANEL_UNINSTALL:
        if (uninstall_hand_off() == 0)
            panel_close();
        break;
    default:
        break;
    }
}

// Returns 0 for every message, WM_INITDIALOG included: the dialog manager
// sets no default focus.
INT_PTR CALLBACK panel_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // Stored before panel_on_init, which takes the window from g_panel.
        g_panel.panel_window = window;
        panel_on_init();
        break;
    case WM_PAINT:
        panel_on_paint();
        break;
    case WM_CLOSE:
        panel_close();
        break;
    case WM_COMMAND:
        // The low word of wparam holds the control identifier.
        panel_on_command(LOWORD(wparam));
        break;
    default:
        break;
    }
    return 0;
}
