/*
 * Starts the application and runs the message loop only when app_start returns non-zero. It then
 * shuts down, unless that has already happened.
 */
#include <windows.h>

#include "framework/globals.h"
#include "launcher/app_win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show_command) {
    app_init(instance, previous, command_line, show_command);
    int result = app_start(instance);
    if (result != 0)
        result = app_message_loop();
    if (!g_app.shutdown_done)
        app_shutdown();
    return result;
}
