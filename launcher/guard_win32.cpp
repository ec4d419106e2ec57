/*
 * Keeps one launcher per title. The window class name gets the Start.ini title appended, and
 * guard_find_host enumerates top-level windows for a window of that class and brings it to the
 * foreground. guard_raise_panel then looks for a window whose text equals the title, ignoring
 * case, and which belongs to the same module instance as that host, and raises it too. The
 * enumeration callbacks report only through s_guard, so each search clears its found flag before
 * EnumWindows and reads it afterwards. Class matching uses g_app.class_name as it stands at call
 * time.
 */
#include "launcher/guard_win32.h"

#include "framework/files.h"
#include "framework/format.h"
#include "framework/globals.h"
#include "framework/text.h"
#include "launcher/panel.h"
#include "launcher/settings.h"

namespace {

enum { GUARD_TEXT_SIZE = 2048 };

// Filled by the enumeration callbacks, which receive no context through their LPARAM.
struct GuardState {
    char title[260];
    HINSTANCE host_instance;
    HWND found_host;
    int host_found;
    HWND found_panel;
    int panel_found;
};

GuardState s_guard;

const char kNoTitle[] = "NoTitle";

// Same byte length and the same bytes, letter case included.
bool same_text(const char *a, const char *b) {
    // Equal lengths let the loop stop at a's terminator without reading past b's.
    if (text_size(a) != text_size(b))
        return false;
    for (int i = 0; a[i] != 0; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

int guard_read_title(char *title) {
    // When a VELTANEDATA folder exists (probe result 2), the settings file is looked for inside
    // it.
    int in_data = file_probe(panel_data_folder, 0, -1) == 2;
    // A settings path that does not fit reads as a missing file.
    if (!panel_compose_ini_path(g_panel.ini_path, g_app.slots[0], in_data))
        return text_copy(title, kNoTitle) - 1;
    return static_cast<int>(GetPrivateProfileStringA(panel_ini_section, "TITLE_NAME", kNoTitle,
                                                     title, 260, g_panel.ini_path));
}

void guard_qualify_class_name() {
    char title[260];
    guard_read_title(title);
    char qualified[GUARD_TEXT_SIZE];
    // A name that does not fit leaves the class name empty, which the
    // platform refuses: the start then fails with its message.
    if (text_format_bounded(qualified, sizeof qualified, "%s_%s", g_app.class_name, title) < 0)
        qualified[0] = 0;
    text_copy_bounded(g_app.class_name, qualified, sizeof g_app.class_name);
}

int guard_find_host(HINSTANCE, HWND *found) {
    if (found)
        *found = nullptr;
    s_guard.host_found = 0;
    EnumWindows(guard_match_class, 0);
    if (s_guard.host_found != 1)
        return 1;
    SetForegroundWindow(s_guard.found_host);
    if (found)
        *found = s_guard.found_host;
    return 0;
}

BOOL CALLBACK guard_match_class(HWND window, LPARAM) {
    char name[GUARD_TEXT_SIZE];
    name[0] = 0;
    GetClassNameA(window, name, GUARD_TEXT_SIZE - 1);
    name[GUARD_TEXT_SIZE - 1] = 0;
    if (!same_text(g_app.class_name, name))
        return TRUE;
    s_guard.found_host = window;
    s_guard.host_found = 1;
    return FALSE;
}

void guard_raise_panel(HWND host) {
    guard_read_title(s_guard.title);
    // The title and each window text are both upper-cased, so the match ignores letter case.
    text_change_case(s_guard.title, 1);
    s_guard.host_instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(host, GWLP_HINSTANCE));
    if (!s_guard.host_instance)
        return;
    s_guard.panel_found = 0;
    EnumWindows(guard_match_title, 0);
    if (s_guard.panel_found == 1)
        SetForegroundWindow(s_guard.found_panel);
}

BOOL CALLBACK guard_match_title(HWND window, LPARAM) {
    char text[GUARD_TEXT_SIZE];
    text[0] = 0;
    GetWindowTextA(window, text, GUARD_TEXT_SIZE - 1);
    text[GUARD_TEXT_SIZE - 1] = 0;
    text_change_case(text, 1);
    if (!same_text(s_guard.title, text))
        return TRUE;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    // A window with the same title from another module instance is passed over, and the search
    // goes on.
    if (instance == s_guard.host_instance) {
        s_guard.found_panel = window;
        s_guard.panel_found = 1;
    }
    return s_guard.panel_found == 1 ? FALSE : TRUE;
}
