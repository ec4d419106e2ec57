// A small program for the robot's own tests: shows boxes, a window with an
// edit control and a button, reports its working directory, waits to be
// ended, or starts a tree of itself, as its first argument says.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *g_out_path = "";
HWND g_edit = nullptr;
constexpr int kEditId = 100;
constexpr int kButtonId = 101;

void write_out(const char *text) {
    FILE *f = fopen(g_out_path, "wb");
    if (f) {
        fwrite(text, 1, strlen(text), f);
        fclose(f);
    }
}

LRESULT CALLBACK subject_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        RECT left = {0, 0, rc.right / 2, rc.bottom};
        RECT right = {rc.right / 2, 0, rc.right, rc.bottom};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &left, red);
        FillRect(dc, &right, blue);
        DeleteObject(red);
        DeleteObject(blue);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == kButtonId) {
            char text[256] = {};
            GetWindowTextA(g_edit, text, sizeof text);
            write_out(text);
            PostQuitMessage(7);
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int run_window() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = subject_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RobotSubject";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowA("RobotSubject", "被写体", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40,
                              40, 320, 200, nullptr, nullptr, wc.hInstance, nullptr);
    g_edit = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10,
                           200, 24, hwnd, reinterpret_cast<HMENU>(kEditId), wc.hInstance, nullptr);
    CreateWindowA("BUTTON", "OK", WS_CHILD | WS_VISIBLE, 220, 10, 60, 24, hwnd,
                  reinterpret_cast<HMENU>(kButtonId), wc.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// Starts this program again as `mode` with the same output file.
bool start_self(const char *mode, PROCESS_INFORMATION *pi) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    char line[2 * MAX_PATH + 32];
    snprintf(line, sizeof line, "\"%s\" %s \"%s\"", self, mode, g_out_path);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    *pi = PROCESS_INFORMATION{};
    return CreateProcessA(self, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi) != 0;
}

// Names a started child in the output file, and lets go of it.
void name_child(const PROCESS_INFORMATION &pi) {
    char pid[32];
    snprintf(pid, sizeof pid, "%lu", pi.dwProcessId);
    write_out(pid);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// Starts a child that waits, names it in the output file, and waits too
// (`stay`) or ends at once.
int run_tree(bool stay) {
    PROCESS_INFORMATION pi;
    if (!start_self("wait", &pi)) {
        return 2;
    }
    name_child(pi);
    if (stay) {
        Sleep(INFINITE);
    }
    return 0;
}

// A middle program that starts a waiting child and ends at once; this one
// ends once the middle has, leaving the grandchild running.
int run_chain() {
    PROCESS_INFORMATION pi;
    if (!start_self("middle", &pi)) {
        return 2;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

// Starts one of Wine's own programs, as a program's first window starts
// Wine's desktop, names it in the output file at once, and waits.
int run_wine_program() {
    char line[MAX_PATH + 16] = {};
    const UINT n = GetSystemDirectoryA(line, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        return 2;
    }
    strcat(line, "\\notepad.exe");
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        return 2;
    }
    name_child(pi);
    Sleep(INFINITE);
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = __argc;
    char **argv = __argv;
    if (argc < 2) {
        return 99;
    }
    if (argc > 2) {
        g_out_path = argv[2];
    }
    if (strcmp(argv[1], "exit") == 0 && argc > 2) {
        return atoi(argv[2]);
    }
    if (strcmp(argv[1], "boxes") == 0) {
        int first = MessageBoxA(nullptr, "一つ目の\n知らせ", "警告", MB_ICONWARNING);
        int second = MessageBoxA(nullptr, "二つ目", "確認", MB_OKCANCEL | MB_ICONQUESTION);
        return first * 10 + second;
    }
    if (strcmp(argv[1], "where") == 0) {
        char text[2 * MAX_PATH + 8] = {};
        GetCurrentDirectoryA(MAX_PATH, text);
        strcat(text, "|");
        strncat(text, GetCommandLineA(), MAX_PATH);
        write_out(text);
        return 0;
    }
    if (strcmp(argv[1], "print") == 0) {
        DWORD written = 0;
        return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "標準出力\n", 9, &written, nullptr) ? 0
                                                                                              : 1;
    }
    if (strcmp(argv[1], "window") == 0) {
        return run_window();
    }
    if (strcmp(argv[1], "tree") == 0) {
        return run_tree(true);
    }
    if (strcmp(argv[1], "middle") == 0) {
        return run_tree(false);
    }
    if (strcmp(argv[1], "chain") == 0) {
        return run_chain();
    }
    if (strcmp(argv[1], "wine-program") == 0) {
        return run_wine_program();
    }
    if (strcmp(argv[1], "wait") == 0) {
        Sleep(INFINITE);
    }
    return 98;
}
