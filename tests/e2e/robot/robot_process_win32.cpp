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

// Whether `image` lies directly in the folder `dir` (compared without case).
bool directly_in(const char *image, const char *dir, UINT dir_size) {
    return dir_size > 0 && dir_size < MAX_PATH && _strnicmp(image, dir, dir_size) == 0 &&
           image[dir_size] == '\\' && strchr(image + dir_size + 1, '\\') == nullptr;
}

// Wine's own services (services.exe and those it starts) are children of
// whichever program first needed them; ending them with that program's tree
// would make the next program start them anew, holding the test runner's
// output pipe open, and waiting for them would never end. Wine's programs
// lie in the Windows folder and its system folders; a program that runs
// from elsewhere below the Windows folder (its Temp folder) is no service.
bool is_system_process(DWORD pid) {
    static char windows[MAX_PATH] = {};
    static const UINT windows_size = GetWindowsDirectoryA(windows, MAX_PATH);
    static char system[MAX_PATH] = {};
    static const UINT system_size = GetSystemDirectoryA(system, MAX_PATH);
    static char wow64[MAX_PATH] = {};
    static const UINT wow64_size = GetSystemWow64DirectoryA(wow64, MAX_PATH);
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!h)
        return false;
    char image[MAX_PATH] = {};
    bool named = GetModuleFileNameExA(h, nullptr, image, MAX_PATH) != 0;
    CloseHandle(h);
    return named &&
           (directly_in(image, windows, windows_size) || directly_in(image, system, system_size) ||
            directly_in(image, wow64, wow64_size));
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

// Every process below those in `known`, through Wine's own programs too (a
// program may be started by way of one), added to `known`.
void collect_all_descendants(const std::vector<ProcLink> &links, std::vector<DWORD> *known) {
    for (size_t i = 0; i < known->size(); ++i) {
        const DWORD parent = (*known)[i];
        for (const ProcLink &l : links) {
            if (l.parent != parent || l.pid == parent || l.pid == 0)
                continue;
            bool seen = false;
            for (DWORD d : *known)
                seen = seen || d == l.pid;
            if (!seen)
                known->push_back(l.pid);
        }
    }
}

// True when none of `known` (the root excepted) that is still running is a
// program of the tests' own.
bool tree_ended(const std::vector<DWORD> &known, const std::vector<ProcLink> &links) {
    for (size_t i = 1; i < known.size(); ++i) {
        bool running = false;
        for (const ProcLink &l : links)
            running = running || l.pid == known[i];
        if (running && !is_system_process(known[i]))
            return false;
    }
    return true;
}

bool wait_tree(DWORD root, HANDLE root_process, DWORD timeout_ms) {
    timeout_ms = robot_limit(timeout_ms);
    const DWORD start = GetTickCount();
    // Once seen, a process stays known: its children name it as their parent
    // after it has ended.
    std::vector<DWORD> known{root};
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (root_process &&
            WaitForSingleObject(root_process, spent < timeout_ms ? timeout_ms - spent : 0) !=
                WAIT_OBJECT_0)
            return false;
        const std::vector<ProcLink> links = process_links();
        collect_all_descendants(links, &known);
        if (tree_ended(known, links))
            return true;
        if (GetTickCount() - start >= timeout_ms)
            return false;
        Sleep(50);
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

bool robot_wait_tree_exit(const RobotProcess &p, DWORD timeout_ms) {
    return p.process && wait_tree(p.pid, p.process, timeout_ms);
}

bool robot_wait_children_exit(DWORD timeout_ms) {
    return wait_tree(GetCurrentProcessId(), nullptr, timeout_ms);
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
