// The demo's uninstaller: a title's real one removes the install folder; this
// one only shows the command line and the folder the launcher handed it, and
// removes nothing.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
    char dir[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof dir, dir);
    char text[4096];
    snprintf(text, sizeof text,
             "Sample uninstaller: nothing is removed.\n\nCommand line:\n%s\n\nStarted in:\n%s",
             command_line, dir);
    MessageBoxA(nullptr, text, "VeltaneDelete", MB_OK | MB_ICONINFORMATION);
    return 0;
}
