// The smallest program that shows a dialog like the launcher's panel: the
// yardstick for the time to a visible panel. Built a second time with
// REFERENCE_FULL_START, it also does the launcher's own start-up duties before
// the dialog (common controls and COM, with the common-controls manifest), to
// tell their cost from the launcher's own work. Built with the manifest but
// without the calls, it tells what the manifest alone costs.
#include <windows.h>
#ifdef REFERENCE_FULL_START
#include <commctrl.h>
#include <objbase.h>
#endif

namespace {

HWND g_dialog;

INT_PTR CALLBACK reference_proc(HWND window, UINT message, WPARAM wparam, LPARAM) {
    if ((message == WM_COMMAND && LOWORD(wparam) == 4) || message == WM_CLOSE) {
        DestroyWindow(window);
        g_dialog = nullptr;
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef REFERENCE_FULL_START
    InitCommonControls();
    CoInitialize(nullptr);
#endif
    g_dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(100), nullptr, reference_proc, 0);
    if (!g_dialog)
        return 1;
    RECT rect;
    GetWindowRect(g_dialog, &rect);
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    SetWindowPos(g_dialog, HWND_NOTOPMOST, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, SWP_SHOWWINDOW);
    MSG message;
    while (g_dialog && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageA(g_dialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
