// The rename dialog (resource 298): modeless with its own loop, so that it
// behaves modally while the panel stays disabled.
#include <windows.h>
#include "framework/format.h"
#include "framework/globals.h"
#include "framework/text.h"
#include "launcher/panel_win32.h"
#include "launcher/settings.h"
#include "launcher/shortcut.h"
#include "launcher/shortcut_win32.h"
#include "resources/resource.h"

// One shared state for the rename dialog, used by the procedure, the confirm and end steps, and
// the loop in shortcut_rename_dialog. A second dialog started while one runs would overwrite it.
ShortcutRenameState g_shortcut_rename;

// WM_SIZING hands the system's RECT to shortcut_clamp_sizing as a ShortcutRect, and that cast
// rests on the two having the same size.
static_assert(sizeof(ShortcutRect) == sizeof(RECT), "ShortcutRect mirrors RECT");

namespace {

ShortcutRenameState &st = g_shortcut_rename;

int show_box(const char *format, UINT flags) {
    char text[2048];
    // The name fills the %s. A text that does not fit shows no box and returns 0, which is not
    // IDYES, so confirm then leaves the dialog open.
    if (text_format_bounded(text, sizeof text, format, st.current_name) < 0)
        return 0;
    return MessageBoxA(static_cast<HWND>(st.dialog), text, st.caption, flags);
}

void on_name_changed(HWND dialog) {
    char text[SHORTCUT_PATH_SIZE];
    GetDlgItemTextA(dialog, IDC_RENAME_EDIT, text, sizeof text);
    // The field may hold more than SHORTCUT_NAME_LIMIT allows; current_name keeps only the part
    // that fits.
    text_copy_bounded(st.current_name, text, SHORTCUT_NAME_LIMIT);
    // Rewriting the field sends EN_CHANGE again; the cut name then stays as is.
    // The caret goes to the end, so that further typing is dropped rather than
    // pushing the start of the name out.
    if (text_compare(st.current_name, text) != 0) {
        SetDlgItemTextA(dialog, IDC_RENAME_EDIT, st.current_name);
        const WPARAM end = static_cast<WPARAM>(text_size(st.current_name) - 1);
        // Start and end of the selection are the same, so nothing is selected and the caret sits
        // after the last character.
        SendDlgItemMessageA(dialog, IDC_RENAME_EDIT, EM_SETSEL, end, static_cast<LPARAM>(end));
    }
}

} // namespace

// Runs from WM_INITDIALOG, which arrives inside CreateDialogParamA before shortcut_rename_dialog
// stores the handle, so st.dialog is set here. Disabling the owner makes the modeless dialog act
// modal.
void shortcut_rename_init(void *dialog) {
    HWND window = static_cast<HWND>(dialog);
    if (st.owner != nullptr)
        EnableWindow(static_cast<HWND>(st.owner), FALSE);
    st.dialog = dialog;
    RECT r;
    GetWindowRect(window, &r);
    // The size at creation is what WM_SIZING later passes to shortcut_clamp_sizing as the width
    // and height to clamp to.
    st.initial_rect = {r.left, r.top, r.right, r.bottom};
    SetDlgItemTextA(window, IDC_RENAME_EDIT, st.current_name);
    window_center(window, 0, 0);
}

// Used for cancel, close, accept and quit. Clearing st.dialog ends the loop in
// shortcut_rename_dialog.
void shortcut_rename_end(int result) {
    // The owner comes back first, so that it takes the activation.
    if (st.owner != nullptr)
        EnableWindow(static_cast<HWND>(st.owner), TRUE);
    if (st.dialog != nullptr)
        DestroyWindow(static_cast<HWND>(st.dialog));
    st.dialog = nullptr;
    // Only an accepted name is written back into the caller's buffer; after a cancel, it stays as
    // it was passed.
    if (result != 0)
        text_copy(st.given_name, st.current_name);
    st.result = result;
}

void shortcut_rename_confirm() {
    // 2 means an empty name and 1 means a character outside the rule; both keep the dialog open.
    switch (shortcut_check_name(st.current_name)) {
    case 2:
        show_box(shortcut_text_empty_name, MB_OK | MB_ICONERROR);
        return;
    case 1:
        show_box(shortcut_text_invalid_name, MB_OK | MB_ICONERROR);
        return;
    default:
        break;
    }
    // The question depends on whether a link of that name exists. Answering No keeps the dialog
    // open for another name.
    const int answer = shortcut_exists(st.current_name) == 1
                           ? show_box(shortcut_text_overwrite, MB_YESNO | MB_ICONEXCLAMATION)
                           : show_box(shortcut_text_new_name, MB_YESNO | MB_ICONINFORMATION);
    if (answer == IDYES)
        shortcut_rename_end(1);
}

INT_PTR CALLBACK shortcut_rename_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    // Returning 0 from WM_INITDIALOG tells the system not to set the default focus.
    case WM_INITDIALOG:
        shortcut_rename_init(dialog);
        return 0;
    case WM_CLOSE:
        shortcut_rename_end(0);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_RENAME_CANCEL:
            shortcut_rename_end(0);
            break;
        case IDC_RENAME_RESTORE:
            // given_name still holds the opening name, since it is only written on accept. Setting
            // the field sends EN_CHANGE, which cuts the name again.
            text_copy(st.current_name, st.given_name);
            SetDlgItemTextA(dialog, IDC_RENAME_EDIT, st.current_name);
            break;
        case IDC_RENAME_CREATE:
            shortcut_rename_confirm();
            break;
        case IDC_RENAME_EDIT:
            if (HIWORD(wparam) == EN_CHANGE)
                on_name_changed(dialog);
            break;
        default: // Enter and Esc send ids 1 and 2, which this dialog does not have
            break;
        }
        return 0;
    case WM_SIZING:
        // The clamp uses the initial size and the system's maximum tracking size.
        shortcut_clamp_sizing(static_cast<int>(wparam), reinterpret_cast<ShortcutRect *>(lparam),
                              st.initial_rect.right - st.initial_rect.left,
                              st.initial_rect.bottom - st.initial_rect.top,
                              GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK));
        return 0;
    default:
        return 0;
    }
}

// Returns 1 when a name was accepted, and name then holds it. It returns 0 on cancel, close, quit
// or when the dialog could not be created.
int shortcut_rename_dialog(void *owner, const char *caption, char *name) {
    shortcut_ime_open(nullptr);
    // Reset because the state keeps the result of the previous run.
    st.result = 0;
    st.owner = owner;
    st.caption = caption;
    st.given_name = name;
    text_copy(st.current_name, name);
    st.dialog =
        CreateDialogParamA(static_cast<HINSTANCE>(g_app.instance), MAKEINTRESOURCEA(IDD_RENAME),
                           static_cast<HWND>(owner), shortcut_rename_proc, 0);
    if (st.dialog != nullptr) {
        HWND dialog = static_cast<HWND>(st.dialog);
        SetWindowTextA(dialog, caption);
        if (g_panel.panel_icon != nullptr) {
            // These set the icon of the dialog's window class, so every window of that class gets
            // it, not only this one.
            SetClassLongPtrA(dialog, GCLP_HICON, reinterpret_cast<LONG_PTR>(g_panel.panel_icon));
            SetClassLongPtrA(dialog, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(g_panel.panel_icon));
        }
        MSG msg;
        // st.dialog is checked before each wait, so the loop ends right after the message that
        // closed the dialog.
        while (st.dialog != nullptr) {
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                WaitMessage();
                continue;
            }
            if (GetMessageA(&msg, nullptr, 0, 0) == 0) {
                // Quit: close the dialog as cancelled and leave the quit for
                // the loops outside.
                shortcut_rename_end(0);
                // The quit is posted again with the same exit code, so the loops outside also end.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // IsDialogMessageA gives the dialog its keyboard handling, such as Tab between
            // controls.
            if (!IsDialogMessageA(static_cast<HWND>(st.dialog), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    shortcut_ime_close(nullptr);
    return st.result;
}
