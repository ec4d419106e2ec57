// The launcher panel, Win32 side.
#pragma once
#include <windows.h>

void panel_run();
void panel_load_settings();
INT_PTR CALLBACK panel_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void panel_on_init();
void panel_on_paint();
void panel_on_command(int id);
void panel_close();
void panel_release_resources();
void panel_image_clear();
void panel_image_release();
void panel_image_load();
// A warning box with the caption "警告" and an OK button.
void panel_warn(HWND owner, const char *text);
// The same with "<directory>\<name>" put into format; a text that does not
// fit the message buffer shows the format's first line alone.
void panel_warn_missing(HWND owner, const char *format, const char *directory, const char *name);

// Mode 0 centres the window on the screen, mode 1 keeps its place; both show
// it. Any other mode, or a null window, does nothing.
void window_center(HWND window, int mode, int topmost);
