// A small sample game for the demo: it shows its menus, starts lexmend.exe
// from its own folder (which holds lexmend.dat) and shows the menus again
// once lexmend has patched them. The menu texts live in writable memory, as
// a game's would, so that lexmend can replace them.
//
//   Veltane.exe [/auto]    /auto: close by itself once the patch is shown
#include <windows.h>

#include <cstring>

namespace {

constexpr int kItems = 4;
constexpr int kRoom = 32;

// One user-interface element: the text that identifies it, then its items.
struct MenuElement {
    char id[kRoom];
    char items[kItems][kRoom];
};

MenuElement g_title_menu = {"タイトルメニュー", {"はじめから", "つづきから", "おまけ", "おわる"}};
MenuElement g_config_menu = {"設定メニュー", {"音量設定", "文字の速さ", "画面モード", "もどる"}};

const char kCaption[] = "Veltane サンプルゲーム";
const char kClass[] = "VeltaneSampleGame";
constexpr UINT_PTR kStartTimer = 1;
constexpr UINT_PTR kCloseTimer = 2;

bool g_auto = false;
char g_status[128] = "lexmend: 起動前";

// Written straight from the menus (no copy of an element's text is made, so
// lexmend finds the menus themselves); when there is no standard output, as
// under the launcher, nothing is written.
void out(const char *text) {
    HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (h && h != INVALID_HANDLE_VALUE) {
        WriteFile(h, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    }
}

void print_menus(const char *heading) {
    out(heading);
    out("\n");
    const MenuElement *menus[] = {&g_title_menu, &g_config_menu};
    for (const MenuElement *m : menus) {
        out("  ");
        for (int i = 0; i < kItems; ++i) {
            out(i ? " | " : "");
            out(m->items[i]);
        }
        out("\n");
    }
}

DWORD run_lexmend() {
    char dir[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, dir, MAX_PATH);
    while (n > 0 && dir[n - 1] != '\\') {
        --n;
    }
    dir[n] = '\0';
    char exe[MAX_PATH + 16] = {};
    lstrcpynA(exe, dir, MAX_PATH);
    lstrcatA(exe, "lexmend.exe");
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    char cmd[] = "lexmend.exe";
    if (!CreateProcessA(exe, cmd, nullptr, nullptr, FALSE, 0, nullptr, dir, &si, &pi)) {
        return static_cast<DWORD>(-1);
    }
    // lexmend's boxes, if any, belong to it; this loop keeps the window alive.
    DWORD code = static_cast<DWORD>(-2);
    for (DWORD waited = 0; waited < 30000; waited += 50) {
        if (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0) {
            GetExitCodeProcess(pi.hProcess, &code);
            break;
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    SetBkMode(dc, TRANSPARENT);
    const MenuElement *menus[] = {&g_title_menu, &g_config_menu};
    const char *headings[] = {"タイトル", "設定"};
    for (int m = 0; m < 2; ++m) {
        int x = 20 + m * 200;
        TextOutA(dc, x, 16, headings[m], lstrlenA(headings[m]));
        for (int i = 0; i < kItems; ++i) {
            const char *item = menus[m]->items[i];
            TextOutA(dc, x + 12, 48 + i * 26, item, lstrlenA(item));
        }
    }
    TextOutA(dc, 20, 170, g_status, lstrlenA(g_status));
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK game_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_TIMER:
        KillTimer(hwnd, wp);
        if (wp == kStartTimer) {
            print_menus("before lexmend:");
            DWORD code = run_lexmend();
            print_menus("after lexmend:");
            wsprintfA(g_status, "lexmend: 終了コード %d", static_cast<int>(code));
            out(g_status);
            out("\n");
            InvalidateRect(hwnd, nullptr, TRUE);
            if (g_auto) {
                SetTimer(hwnd, kCloseTimer, 1500, nullptr);
            }
        } else {
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmd, int show) {
    g_auto = strstr(cmd, "/auto") != nullptr;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = game_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowA(kClass, kCaption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              440, 240, nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    // The menus are on screen first; then the game starts lexmend, as a game
    // does once it runs.
    SetTimer(hwnd, kStartTimer, 500, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
