// Starting, waiting for and ending processes.
#include "tests/e2e/robot/robot.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <cstring>

namespace {

bool start_process(const char *exe, const char *args, const char *workdir, DWORD flags, HANDLE log,
                   RobotProcess *out) {
    *out = RobotProcess{};
    std::string cmd = std::string("\"") + exe + "\"";
    if (args && *args) {
        cmd += " ";
        cmd += args;
    }
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (log) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = nullptr;
        si.hStdOutput = log;
        si.hStdError = log;
    }
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(exe, line.data(), nullptr, nullptr, log != nullptr, flags, nullptr, workdir,
                        &si, &pi)) {
        return false;
    }
    out->process = pi.hProcess;
    out->thread = pi.hThread;
    out->pid = pi.dwProcessId;
    return true;
}

} // namespace

bool robot_start(const char *exe, const char *args, const char *workdir, RobotProcess *out,
                 DWORD flags) {
    return start_process(exe, args, workdir, flags, nullptr, out);
}

bool robot_start_logged(const char *exe, const char *args, const char *workdir,
                        const char *log_path, RobotProcess *out) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE log = CreateFileA(log_path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) {
        *out = RobotProcess{};
        return false;
    }
    bool ok = start_process(exe, args, workdir, 0, log, out);
    CloseHandle(log); // the child holds its own copy
    return ok;
}

bool robot_wait_exit(const RobotProcess &p, DWORD timeout_ms, DWORD *exit_code) {
    if (!p.process || WaitForSingleObject(p.process, robot_limit(timeout_ms)) != WAIT_OBJECT_0) {
        return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(p.process, &code);
    if (exit_code) {
        *exit_code = code;
    }
    return true;
}

namespace {

struct ProcLink {
    DWORD pid;
    DWORD parent;
};

std::vector<ProcLink> process_links() {
    std::vector<ProcLink> links;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) {
        return links;
    }
    PROCESSENTRY32 e = {};
    e.dwSize = sizeof e;
    for (BOOL ok = Process32First(snap, &e); ok; ok = Process32Next(snap, &e)) {
        links.push_back({e.th32ProcessID, e.th32ParentProcessID});
    }
    CloseHandle(snap);
    return links;
}

// Wine's own services (services.exe and those it starts) are children of
// whichever program first needed them; ending them with that program's tree
// would make the next program start them anew, holding the test runner's
// output pipe open. Nothing under the Windows folder is ever ended.
bool is_system_process(DWORD pid) {
    static char windows[MAX_PATH] = {};
    static UINT windows_size = GetWindowsDirectoryA(windows, MAX_PATH);
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!h)
        return false;
    char image[MAX_PATH] = {};
    bool named = GetModuleFileNameExA(h, nullptr, image, MAX_PATH) != 0;
    CloseHandle(h);
    return named && windows_size > 0 && windows_size < MAX_PATH &&
           _strnicmp(image, windows, windows_size) == 0 && image[windows_size] == '\\';
}

void collect_descendants(const std::vector<ProcLink> &links, DWORD pid, std::vector<DWORD> *out) {
    for (const ProcLink &l : links) {
        if (l.parent == pid && l.pid != pid && l.pid != 0 && !is_system_process(l.pid)) {
            bool seen = false;
            for (DWORD d : *out) {
                seen = seen || d == l.pid;
            }
            if (!seen) {
                out->push_back(l.pid);
                collect_descendants(links, l.pid, out);
            }
        }
    }
}

void terminate_pid(DWORD pid) {
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (h) {
        TerminateProcess(h, 0xDEAD);
        WaitForSingleObject(h, robot_limit(kRobotWait));
        CloseHandle(h);
    }
}

} // namespace

void robot_kill_tree(DWORD pid) {
    if (pid == 0 || pid == GetCurrentProcessId()) {
        return;
    }
    std::vector<DWORD> tree;
    collect_descendants(process_links(), pid, &tree);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        terminate_pid(*it);
    }
    terminate_pid(pid);
}

void robot_close(RobotProcess *p) {
    if (p->process) {
        if (WaitForSingleObject(p->process, 0) == WAIT_TIMEOUT) {
            robot_kill_tree(p->pid);
        } else {
            // The process is gone but a child it started may still run.
            std::vector<DWORD> tree;
            collect_descendants(process_links(), p->pid, &tree);
            for (DWORD d : tree) {
                robot_kill_tree(d);
            }
        }
        CloseHandle(p->process);
    }
    if (p->thread) {
        CloseHandle(p->thread);
    }
    *p = RobotProcess{};
}

RobotGuard::~RobotGuard() {
    if (p_ && p_->pid) {
        robot_close_boxes(p_->pid);
    }
    if (p_) {
        robot_close(p_);
    }
}
