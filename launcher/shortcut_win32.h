// The rename dialog's procedure, for Win32 files only.
#pragma once
#include <windows.h>

INT_PTR CALLBACK shortcut_rename_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
