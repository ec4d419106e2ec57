// Holds Wine's desktop for a whole test layer (scripts/wine-tests.sh).
// Wine ends its desktop program a few seconds after the last program with a
// window on it has ended, and starts it again for the next one; where that
// start is slow (the emulated guest beside other work), a program's first
// window can fail with it, and a message box never shows. One hidden
// window of this program, alive for the layer, keeps the desktop up.
//   e2e_desktop_keeper.exe READY_FILE
// READY_FILE is made once the window is; then the program waits to be
// ended. Exit code 1: no window within five minutes.
#include <windows.h>

namespace {

LRESULT CALLBACK keeper_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = keeper_proc;
    wc.hInstance = instance;
    wc.lpszClassName = "VsDesktopKeeper";
    RegisterClassA(&wc);
    HWND window = nullptr;
    // The desktop's own start may fail under load: tried again until it holds.
    for (int second = 0; window == nullptr && second < 300; ++second) {
        window = CreateWindowA("VsDesktopKeeper", "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                               instance, nullptr);
        if (window == nullptr)
            Sleep(1000);
    }
    if (window == nullptr)
        return 1;
    HANDLE ready = CreateFileA(command_line, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready != INVALID_HANDLE_VALUE)
        CloseHandle(ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
