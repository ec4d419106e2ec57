/*
 * Moves a window either to the centre of the screen (mode 0) or leaves it where it is (mode 1),
 * and in both cases shows it and sets or clears its topmost state. Any other mode leaves the
 * window untouched.
 */
#include "launcher/panel_win32.h"

void window_center(HWND window, int mode, int topmost) {
    if (!window)
        return;
    RECT rect;
    int x, y, w, h;
    if (mode == 0) {
        // Pending paint is done before the rectangle is read, so the size used is the window's
        // current one.
        UpdateWindow(window);
        GetWindowRect(window, &rect);
        w = rect.right - rect.left;
        h = rect.bottom - rect.top;
        x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    } else if (mode == 1) {
        UpdateWindow(window);
        GetWindowRect(window, &rect);
        w = rect.right - rect.left;
        h = rect.bottom - rect.top;
        x = rect.left;
        y = rect.top;
    } else {
        return;
    }
    SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, x, y, w, h, SWP_SHOWWINDOW);
}
