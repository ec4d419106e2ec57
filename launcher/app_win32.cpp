/*
 * Win32 frame of the launcher, with its state shared through g_app. app_init records the OS
 * version, instance, command line, program path and derived names, and resets the memory and
 * random-number state. app_start then either brings forward the panel of a window the guard
 * reports or creates the host window. Creating that window runs the whole launcher from WM_CREATE,
 * which posts WM_DESTROY once panel_run returns. That handler shuts down once and posts WM_QUIT,
 * and the quit message ends app_message_loop.
 */
#include "launcher/app_win32.h"

#include <commctrl.h>
#include <objbase.h>

#include "framework/files.h"
#include "framework/globals.h"
#include "framework/memblock.h"
#include "framework/rng.h"
#include "launcher/app.h"
#include "launcher/guard_win32.h"
#include "launcher/panel_win32.h"

void app_init(HINSTANCE instance, HINSTANCE, char *command_line, int show_command) {
    OSVERSIONINFOA version;
    mem_fill(&version, sizeof version, 0);
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    mem_fill(g_app.os_version, sizeof g_app.os_version, 0);
    CopyMemory(g_app.os_version, &version,
               sizeof version < sizeof g_app.os_version ? sizeof version : sizeof g_app.os_version);

    g_app.instance = instance;
    g_app.command_line = command_line;
    g_app.show_command = show_command;

    // A module path that fills the whole buffer has been cut; a cut path
    // could name another folder, so it is not used at all.
    DWORD n = GetModuleFileNameA(instance, g_app.slots[0], APP_SLOT_SIZE);
    if (n == 0 || n >= APP_SLOT_SIZE)
        g_app.slots[0][0] = 0;
    // This must follow the slot 0 check: an emptied path has no backslash, so app_derive_names
    // falls back to its fixed name.
    app_derive_names();

    g_app.shutdown_done = 0;
    mem_startup();

    n = GetCurrentDirectoryA(APP_SLOT_SIZE, g_app.slots[1]);
    // GetCurrentDirectoryA returns the size it needs when the buffer is too small, so n >=
    // APP_SLOT_SIZE means the path did not fit.
    if (n == 0 || n >= APP_SLOT_SIZE)
        g_app.slots[1][0] = 0;

    g_app.mem_error_raised = 0;
    g_app.mem_usage_peak = 0;
    g_app.mem_usage_alarm = 0;
    g_app.mem_tracking = 1;
    rng_next(0);
    path_fill_folder_table();

    clock_tick_record(&g_app.start_tick);
    g_app.rng_spare = rng_reduce(rng_next(2));
    g_app.rng_key = rng_reduce(rng_next(2));

    mem_lock_init();
}

int app_start(HINSTANCE instance) {
    guard_qualify_class_name();
    HWND running = nullptr;
    // When guard_find_host returns 0, the window it reports gets its panel brought forward, and
    // start returns 0 without making a host window.
    if (guard_find_host(instance, &running) == 0) {
        guard_raise_panel(running);
        return 0;
    }
    g_app.mem_tracking = 0;
    return app_open_host_window(nullptr) ? 1 : 0;
}

int app_open_host_window(HICON icon) {
    int created = app_create_host_window(icon);
    if (!created)
        MessageBoxA(nullptr, app_start_failed_text, app_start_failed_caption, MB_OK);
    return created;
}

int app_create_host_window(HICON icon) {
    HINSTANCE instance = static_cast<HINSTANCE>(g_app.instance);
    HICON class_icon = icon ? icon : LoadIconA(nullptr, IDI_APPLICATION);

    WNDCLASSEXA window_class;
    mem_fill(&window_class, sizeof window_class, 0);
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    window_class.lpfnWndProc = app_host_window_proc;
    window_class.cbClsExtra = 0;
    window_class.cbWndExtra = 4;
    window_class.hInstance = instance;
    window_class.hIcon = class_icon;
    window_class.hIconSm = class_icon;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // With no background brush, the class erases no background of its own.
    window_class.hbrBackground = nullptr;
    window_class.lpszMenuName = nullptr;
    window_class.lpszClassName = g_app.class_name;
    // Registration failure makes app_open_host_window show the failure box.
    if (!RegisterClassExA(&window_class))
        return 0;

    // The whole launcher runs inside this call (WM_CREATE).
    HWND window = CreateWindowExA(0, g_app.class_name, g_app.window_name,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  nullptr, nullptr, instance, nullptr);
    // The handle is set from the result too, so a failed creation leaves it null; on success
    // WM_CREATE has already stored the same handle.
    g_app.host_window = window;
    if (!window)
        return 0;
    UpdateWindow(window);
    return 1;
}

LRESULT CALLBACK app_host_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        g_app.host_window = window;
        app_com_startup();
        panel_run();
        // Not destroyed: the main loop takes this as the signal to end.
        PostMessageA(window, WM_DESTROY, 0, 0);
        return 0;
    case WM_DESTROY:
        // shutdown_done keeps app_shutdown from running a second time when it was already called.
        if (!g_app.shutdown_done)
            app_shutdown();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

int app_message_loop() {
    MSG message;
    for (;;) {
        // Nothing is removed here; WaitMessage blocks until new input arrives, and GetMessageA
        // then takes the message.
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            WaitMessage();
            continue;
        }
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        // WM_QUIT from PostQuitMessage(0) ends the loop with its wParam, while -1 from GetMessageA
        // is an error and returns 0.
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got < 0)
            return 0;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void app_com_startup() {
    InitCommonControls();
    CoInitialize(nullptr);
}

void app_shutdown() {
    mem_shutdown();
    CoUninitialize();
    g_app.shutdown_done = 1;
}
