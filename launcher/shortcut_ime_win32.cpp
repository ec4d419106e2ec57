// Switching the input method on and off with the legacy IME message call.
#include <windows.h>
#include "launcher/shortcut.h"

namespace {

// The legacy IMESTRUCT; 32 bytes in the 32-bit program.
struct ImeStruct {
    UINT fnc;
    WPARAM wparam;
    UINT count;
    UINT source;
    UINT dest;
    LPARAM lparam1;
    LPARAM lparam2;
    LPARAM lparam3;
};

static_assert(sizeof(void *) != 4 || sizeof(ImeStruct) == 32, "IMESTRUCT layout");

const UINT ime_setopen = 4;

typedef LRESULT(WINAPI *SendImeMessageFn)(HWND, LPARAM);

// Bound at run time: not every system (nor every import library) has it.
SendImeMessageFn send_ime_message() {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (user32 == nullptr)
        return nullptr;
    return reinterpret_cast<SendImeMessageFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "SendIMEMessageExA")));
}

void ime_set_open(void *window, int open) {
    SendImeMessageFn send = send_ime_message();
    if (send == nullptr)
        return;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ImeStruct));
    if (memory == nullptr)
        return;
    ImeStruct *ime = static_cast<ImeStruct *>(GlobalLock(memory));
    if (ime != nullptr) {
        ime->fnc = ime_setopen;
        ime->wparam = static_cast<WPARAM>(open);
        GlobalUnlock(memory);
        HWND target = window != nullptr ? static_cast<HWND>(window) : GetActiveWindow();
        send(target, reinterpret_cast<LPARAM>(memory));
    }
    GlobalFree(memory);
}

} // namespace

void shortcut_ime_open(void *window) {
    ime_set_open(window, 1);
}

void shortcut_ime_close(void *window) {
    ime_set_open(window, 0);
}
