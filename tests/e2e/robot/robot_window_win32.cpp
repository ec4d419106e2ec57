// Finding windows and message boxes of a process, reading and pressing them.
#include "tests/e2e/robot/robot.h"

namespace {

// Id of a message box's text control; a #32770 dialog with a child of this id is taken for a
// message box.
constexpr int kBoxTextId = 0xFFFF;
constexpr DWORD kPoll = 10;

// Filters handed to collect_window through EnumWindows' LPARAM; a null cls or caption matches any,
// and matches build up in found.
struct WindowQuery {
    DWORD pid;
    const char *cls;
    const char *caption;
    std::vector<HWND> found;
};

// Keeps visible top-level windows of q->pid whose class and caption equal the filters exactly;
// returning TRUE every time lets EnumWindows visit all windows.
BOOL CALLBACK collect_window(HWND hwnd, LPARAM param) {
    WindowQuery *q = reinterpret_cast<WindowQuery *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != q->pid || !IsWindowVisible(hwnd)) {
        return TRUE;
    }
    if (q->cls) {
        char cls[256] = {};
        GetClassNameA(hwnd, cls, sizeof cls);
        if (lstrcmpA(cls, q->cls) != 0) {
            return TRUE;
        }
    }
    if (q->caption && robot_window_text(hwnd) != q->caption) {
        return TRUE;
    }
    q->found.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> query_windows(DWORD pid, const char *cls, const char *caption) {
    WindowQuery q{pid, cls, caption, {}};
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

bool is_message_box(HWND hwnd) {
    return GetDlgItem(hwnd, kBoxTextId) != nullptr;
}

} // namespace

std::vector<HWND> robot_windows(DWORD pid) {
    return query_windows(pid, nullptr, nullptr);
}

HWND robot_find_window(DWORD pid, const char *cls, const char *caption) {
    std::vector<HWND> found = query_windows(pid, cls, caption);
    // Several matches give the first one EnumWindows reported.
    return found.empty() ? nullptr : found.front();
}

// Looks once before checking the clock, so a window already present is returned even with no time
// left; otherwise polls every kPoll ms.
HWND robot_wait_window(DWORD pid, const char *cls, const char *caption, DWORD timeout_ms) {
    timeout_ms = robot_limit(timeout_ms);
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND hwnd = robot_find_window(pid, cls, caption)) {
            return hwnd;
        }
        if (GetTickCount() - start >= timeout_ms) {
            return nullptr;
        }
        Sleep(kPoll);
    }
}

HWND robot_find_message_box(DWORD pid) {
    // #32770 is the dialog class; message boxes use it, but so do other dialogs, hence the
    // text-control check.
    for (HWND hwnd : query_windows(pid, "#32770", nullptr)) {
        if (is_message_box(hwnd)) {
            return hwnd;
        }
    }
    return nullptr;
}

HWND robot_wait_message_box(DWORD pid, DWORD timeout_ms) {
    timeout_ms = robot_limit(timeout_ms);
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND box = robot_find_message_box(pid)) {
            return box;
        }
        if (GetTickCount() - start >= timeout_ms) {
            return nullptr;
        }
        Sleep(kPoll);
    }
}

// Text past 4095 bytes is cut off; a failed read gives an empty string.
std::string robot_window_text(HWND hwnd) {
    char text[4096] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

std::string robot_item_text(HWND dialog, int id) {
    char text[4096] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string robot_box_text(HWND box) {
    return robot_item_text(box, kBoxTextId);
}

// Posts the click as the button itself would report it and returns without waiting for it to be
// handled; false when the dialog has no child with that id.
bool robot_press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) {
        return false;
    }
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button)) != 0;
}

// Presses the box's button and waits up to `limit_ms`, already scaled.
static bool close_box_within(HWND box, DWORD limit_ms) {
    // The first button the box has is pressed: an OK/Cancel box gets OK, a Yes/No box gets No.
    static const int order[] = {IDOK, IDCANCEL, IDNO, IDYES, IDCLOSE, IDIGNORE};
    bool pressed = false;
    for (int id : order) {
        if (robot_press(box, id)) {
            pressed = true;
            break;
        }
    }
    if (!pressed) {
        PostMessageA(box, WM_CLOSE, 0, 0);
    }
    DWORD start = GetTickCount();
    // Success means the box is destroyed, not only that the press was posted.
    while (IsWindow(box)) {
        if (GetTickCount() - start >= limit_ms) {
            return false;
        }
        Sleep(kPoll);
    }
    return true;
}

bool robot_close_box(HWND box, DWORD timeout_ms) {
    return close_box_within(box, robot_limit(timeout_ms));
}

int robot_close_boxes(DWORD pid) {
    int closed = 0;
    // Bounded: a program that keeps opening boxes must not hold the caller.
    for (int round = 0; round < 50; ++round) {
        HWND box = robot_find_message_box(pid);
        // A box that will not close stops the count rather than being found again next round.
        if (!box || !robot_close_box(box)) {
            break;
        }
        ++closed;
    }
    return closed;
}

bool robot_type(HWND control, const char *text) {
    wchar_t wide[1024] = {};
    // n counts the terminating null, which the loop below leaves out; text too long for 1024 wide
    // characters makes n zero and fails.
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 1024);
    if (n <= 0) {
        return false;
    }
    // Sent as wide characters: a posted one is turned into bytes and back on
    // its way through an ANSI message loop, which loses double-byte characters.
    for (int i = 0; i + 1 < n; ++i) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(control, WM_CHAR, wide[i], 1, SMTO_ABORTIFHUNG,
                                 robot_limit(kRobotWait), &result)) {
            return false;
        }
    }
    return true;
}

bool robot_key(HWND control, UINT vk) {
    UINT scan = MapVirtualKeyA(vk, 0);
    // Bits 16-23 carry the scan code and the repeat count is 1; the key-up adds the previous-state
    // and transition bits. Both are posted, so robot_settle is needed before reading the result.
    LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    LPARAM up = down | (1u << 30) | (1u << 31);
    return PostMessageA(control, WM_KEYDOWN, vk, down) && PostMessageA(control, WM_KEYUP, vk, up);
}

bool robot_set_text(HWND control, const char *text) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text),
                               SMTO_ABORTIFHUNG, robot_limit(kRobotWait), &result) != 0;
}

bool robot_settle(HWND hwnd, DWORD timeout_ms) {
    // A sent message is handled inside the owner's next GetMessage, before the
    // posted ones; a few rounds with short pauses let those drain.
    timeout_ms = robot_limit(timeout_ms);
    DWORD start = GetTickCount();
    for (int round = 0; round < 3; ++round) {
        DWORD spent = GetTickCount() - start;
        DWORD_PTR result = 0;
        if (spent >= timeout_ms ||
            !SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, timeout_ms - spent, &result)) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

RobotRun robot_run_closing_boxes(const RobotProcess &p, DWORD timeout_ms) {
    RobotRun run;
    timeout_ms = robot_limit(timeout_ms);
    DWORD start = GetTickCount();
    HWND last = nullptr;
    for (;;) {
        HWND box = robot_find_message_box(p.pid);
        // A box still open after a failed close is seen again but recorded only once.
        if (box && box != last) {
            run.boxes.push_back({robot_window_text(box), robot_box_text(box)});
            last = box;
        }
        if (box) {
            // Wait for this box to go before looking for the next, so that one
            // box is never read twice.
            DWORD spent = GetTickCount() - start;
            // Only the time left is given; once it is used up, 0 lets the box be checked just
            // once.
            if (close_box_within(box, spent < timeout_ms ? timeout_ms - spent : 0)) {
                // Forgetting the closed box lets a later box that gets the same handle value be
                // recorded too.
                last = nullptr;
            }
        } else if (WaitForSingleObject(p.process, kPoll) == WAIT_OBJECT_0) {
            run.exited = true;
            GetExitCodeProcess(p.process, &run.exit_code);
            return run;
        }
        if (GetTickCount() - start >= timeout_ms) {
            // On time-out the process tree is ended and the boxes read so far are returned without
            // the exit being recorded.
            robot_end_tree(p);
            return run;
        }
    }
}
