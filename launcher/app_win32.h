// Process frame of the launcher, Win32 side.
#pragma once
#include <windows.h>

void app_init(HINSTANCE instance, HINSTANCE previous, char *command_line, int show_command);
int app_start(HINSTANCE instance);
int app_open_host_window(HICON icon);
int app_create_host_window(HICON icon);
int app_message_loop();
// Has the platform's window-procedure signature, so it can serve as the procedure of a registered
// window class.
LRESULT CALLBACK app_host_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void app_com_startup();
void app_shutdown();

