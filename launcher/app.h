// Process frame of the launcher: entry, framework state, hidden host window.
// Platform-free part; the Win32 side is declared in app_win32.h.
#pragma once

// Steps of app_init that depend only on the program's path, which the caller
// has put into slot 0: program_name, class_name, window_name, registry_key,
// and slots 0 and 2 to 8 (the program directory).
void app_derive_names();

// The box of a failed start (the host window's class or window could not be
// made).
extern const char app_start_failed_text[];
extern const char app_start_failed_caption[];
