// Single-instance guard: one launcher per title. Win32 side.
#pragma once
#include <windows.h>

// TITLE_NAME of Start.ini (default "NoTitle") into a 260-byte buffer; also
// sets g_panel.ini_path. Returns the number of characters read.
int guard_read_title(char *title);
void guard_qualify_class_name();
// 0 when a host window of this class exists (brought to the foreground,
// *found receives it), 1 when there is none (*found receives null).
int guard_find_host(HINSTANCE instance, HWND *found);
void guard_raise_panel(HWND host);
BOOL CALLBACK guard_match_class(HWND window, LPARAM param);
BOOL CALLBACK guard_match_title(HWND window, LPARAM param);
