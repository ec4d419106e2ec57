// The launcher panel: Start.ini, the startup checks, the panel dialog (297).
// Platform-free part; the Win32 side is declared in panel_win32.h.
#pragma once

// Section and keys of Start.ini.
extern const char panel_ini_section[];
extern const char panel_data_folder[]; // VELTANEDATA
extern const char panel_bitmap_name[]; // Start.bmp
extern const char panel_bitmap_label[];

// Texts the panel shows (Shift-JIS). The "missing" ones take the directory
// and the file name.
extern const char panel_warning_caption[];
extern const char panel_title_unset_text[];
extern const char panel_exe_unset_text[];
extern const char panel_exe_missing_format[];
extern const char panel_manual_unset_text[];
extern const char panel_manual_missing_format[];
extern const char panel_shortcut_unset_text[];
extern const char panel_icon_unset_text[];
extern const char panel_icon_missing_format[];
extern const char panel_start_info_text[];

enum { PANEL_MESSAGE_SIZE = 2048, PANEL_SWITCH_COPY_SIZE = 1024 };

// The start picture's area: a square of this side, this far below the top of
// the client area and centred across it.
enum { PANEL_IMAGE_SIDE = 256, PANEL_IMAGE_TOP = 8 };

// Sets and returns g_panel.start_switch: 1 when "/START" occurs in
// g_app.command_line in any letter case, also inside a longer word, but not
// where its slash is the second byte of a two-byte character.
int panel_scan_start_switch();

// The settings file of a program directory: "<dir>\Start.ini", or
// "<dir>\VELTANEDATA\Start.ini" when in_data_folder is set. Returns 1, or 0
// with dest "" when the path does not fit into 260 bytes or there is no
// directory (the program's path was too long to be known).
int panel_compose_ini_path(char *dest, const char *program_dir, int in_data_folder);
