/*
 * Runs the launcher panel. panel_run loads everything first: the /START flag, the base slot moved
 * into VELTANEDATA when that folder exists, the Start.ini values, a warning box for each unset or
 * missing entry, the icon and the start picture. It then creates the modeless dialog and pumps
 * messages for as long as g_panel.panel_window is set. panel_close frees the icon and picture,
 * ends the dialog and clears that field, which ends the loop. s_panel_closed covers a close that
 * happens while the dialog is still being created.
 */
#include "launcher/panel_win32.h"

#include "framework/files.h"
#include "framework/format.h"
#include "framework/globals.h"
#include "framework/text.h"
#include "image/dib.h"
#include "launcher/panel.h"
#include "launcher/settings.h"
#include "launcher/shortcut.h"
#include "launcher/uninstall.h"
#include "resources/resource.h"

namespace {

// Set by panel_close; keeps a panel closed during its own creation (the
// /START flow runs nested loops inside WM_INITDIALOG) from being stored again.
int s_panel_closed;

struct SettingKey {
    const char *key;
    char *field;
};

void read_settings() {
    const SettingKey keys[] = {
        {"TITLE_NAME", g_settings.title_name}, {"SHORTCUT_NAME", g_settings.shortcut_name},
        {"ICON_NAME", g_settings.icon_name},   {"MANUAL_NAME", g_settings.manual_name},
        {"EXE_NAME", g_settings.exe_name},
    };
    for (const SettingKey &k : keys) {
        // Cleared first, so a missing file, key or settings path leaves the value empty.
        k.field[0] = 0;
        if (g_panel.ini_path[0] != 0)
            GetPrivateProfileStringA(panel_ini_section, k.key, "", k.field, SETTING_SIZE,
                                     g_panel.ini_path);
    }
}

// The startup checks, before the panel exists: boxes without an owner.
void check_settings() {
    // The checks are independent, so several boxes may appear one after another.
    if (g_settings.title_name[0] == 0)
        panel_warn(nullptr, panel_title_unset_text);

    if (g_settings.exe_name[0] == 0)
        panel_warn(nullptr, panel_exe_unset_text);
    else if (file_probe(g_settings.exe_name, 2, -1) != 1)
        panel_warn_missing(nullptr, panel_exe_missing_format, g_app.slots[2], g_settings.exe_name);

    if (g_settings.manual_name[0] == 0)
        panel_warn(nullptr, panel_manual_unset_text);
    else if (file_probe(g_settings.manual_name, 0, -1) != 1)
        panel_warn_missing(nullptr, panel_manual_missing_format, g_app.slots[0],
                           g_settings.manual_name);

    if (g_settings.shortcut_name[0] == 0)
        panel_warn(nullptr, panel_shortcut_unset_text);

    if (g_settings.icon_name[0] == 0)
        panel_warn(nullptr, panel_icon_unset_text);
    else if (file_probe(g_settings.icon_name, 0, -1) != 1)
        panel_warn_missing(nullptr, panel_icon_missing_format, g_app.slots[0],
                           g_settings.icon_name);
}

void load_icon() {
    g_panel.panel_icon = nullptr;
    g_panel.icon_path[0] = 0;
    if (g_settings.icon_name[0] == 0)
        return;
    // A path that does not fit stays empty: no icon, as for a missing file.
    if (text_format_bounded(g_panel.icon_path, sizeof g_panel.icon_path, "%s\\%s", g_app.slots[0],
                            g_settings.icon_name) < 0)
        return;
    g_panel.panel_icon = LoadImageA(nullptr, g_panel.icon_path, IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
}

} // namespace

void panel_warn(HWND owner, const char *text) {
    MessageBoxA(owner, text, panel_warning_caption, MB_OK);
}

void panel_warn_missing(HWND owner, const char *format, const char *directory, const char *name) {
    char text[PANEL_MESSAGE_SIZE];
    // When the filled text does not fit, the format is copied up to its first line break; with
    // '\n' at byte 30, the size 31 keeps bytes 0 to 29. No break found, or one at byte 0, gives an
    // empty text.
    if (text_format_bounded(text, sizeof text, format, directory, name) < 0) {
        int end = text_find_char(format, '\n');
        text_copy_bounded(text, format, end > 0 && end < PANEL_MESSAGE_SIZE ? end + 1 : 1);
    }
    panel_warn(owner, text);
}

void panel_run() {
    g_panel.panel_window = nullptr;
    s_panel_closed = 0;
    panel_load_settings();
    uninstall_remove_stale_copy();
    HWND panel = CreateDialogParamA(static_cast<HINSTANCE>(g_app.instance),
                                    MAKEINTRESOURCEA(IDD_PANEL), nullptr, panel_dialog_proc, 0);
    if (!panel)
        return;
    // If panel_close ran inside WM_INITDIALOG, the field stays null and the loop below does not
    // start.
    if (!s_panel_closed)
        g_panel.panel_window = panel;

    MSG message;
    while (g_panel.panel_window) {
        // GetMessageA runs only with a message queued, so the loop tests g_panel.panel_window
        // again after every wake-up.
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            WaitMessage();
            continue;
        }
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        // 0 is WM_QUIT and -1 an error; both end the panel loop.
        if (got <= 0)
            return;
        if (IsDialogMessageA(static_cast<HWND>(g_panel.panel_window), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void panel_load_settings() {
    panel_scan_start_switch();

    // Example: with slot 0 "C:\Game" and a VELTANEDATA folder there, slot 0 becomes
    // "C:\Game\VELTANEDATA", and every later slot-0 file, Start.ini included, is looked up inside
    // it. A path that does not fit leaves the slot unchanged.
    if (file_probe(panel_data_folder, 0, -1) == 2) {
        char data_dir[APP_SLOT_SIZE];
        if (text_format_bounded(data_dir, sizeof data_dir, "%s\\%s", g_app.slots[0],
                                panel_data_folder) >= 0)
            text_copy(g_app.slots[0], data_dir);
    }
    // The result is not checked: a failed path leaves ini_path empty, and read_settings then reads
    // nothing.
    panel_compose_ini_path(g_panel.ini_path, g_app.slots[0], 0);
    read_settings();
    check_settings();
    load_icon();
    panel_image_clear();
    panel_image_load();
}

void panel_on_init() {
    HWND panel = static_cast<HWND>(g_panel.panel_window);
    if (g_panel.panel_icon) {
        // Set on the window's class, for both the large and the small icon.
        SetClassLongPtrA(panel, GCLP_HICON, reinterpret_cast<LONG_PTR>(g_panel.panel_icon));
        SetClassLongPtrA(panel, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(g_panel.panel_icon));
    }
    SetWindowTextA(panel, g_settings.title_name);
    window_center(panel, 0, 0);
    // With /START, the shortcut and the info box run from inside WM_INITDIALOG, with their own
    // message loops.
    if (g_panel.start_switch == 1) {
        shortcut_make_on_desktop(panel, g_settings.title_name, g_settings.shortcut_name,
                                 g_panel.icon_path);
        MessageBoxA(panel, panel_start_info_text, g_settings.title_name,
                    MB_OK | MB_ICONINFORMATION);
    }
}

void panel_on_paint() {
    HWND panel = static_cast<HWND>(g_panel.panel_window);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(panel, &paint);
    RECT client;
    GetClientRect(panel, &client);
    // Centres the picture: a client width of 400 gives x = (400 - 256) / 2 = 72.
    int x = (client.right - client.left - PANEL_IMAGE_SIDE) / 2;
    dib_draw(&g_panel.panel_image, dc, x, PANEL_IMAGE_TOP, PANEL_IMAGE_SIDE, PANEL_IMAGE_SIDE, 0,
             0);
    EndPaint(panel, &paint);
}

void panel_close() {
    // Set before anything else, so panel_run sees a close that happens during creation.
    s_panel_closed = 1;
    panel_release_resources();
    EndDialog(static_cast<HWND>(g_panel.panel_window), 0);
    g_panel.panel_window = nullptr;
}

void panel_release_resources() {
    panel_image_release();
    if (g_panel.panel_icon) {
        DestroyIcon(static_cast<HICON>(g_panel.panel_icon));
        g_panel.panel_icon = nullptr;
    }
}

void panel_image_clear() {
    dib_clear(&g_panel.panel_image);
}

void panel_image_release() {
    dib_release(&g_panel.panel_image);
}

void panel_image_load() {
    dib_release(&g_panel.panel_image);
    dib_load(&g_panel.panel_image, panel_bitmap_name, panel_bitmap_label, 0, -1);
}
