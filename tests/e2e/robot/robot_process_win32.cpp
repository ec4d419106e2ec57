// Starting, waiting for and ending processes.
#include "tests/e2e/robot/robot.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <cstddef>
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
    // The job holds the whole tree: a program the process starts joins it at
    // its start, so it is known even when its parent ends before anyone looks.
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (!job) {
        return false;
    }
    PROCESS_INFORMATION pi = {};
    // Suspended until it is in the job, so that it starts nothing outside it.
    if (!CreateProcessA(exe, line.data(), nullptr, nullptr, log != nullptr,
                        flags | CREATE_SUSPENDED, nullptr, workdir, &si, &pi)) {
        CloseHandle(job);
        return false;
    }
    if (!AssignProcessToJobObject(job, pi.hProcess) ||
        (!(flags & CREATE_SUSPENDED) && ResumeThread(pi.hThread) == static_cast<DWORD>(-1))) {
        TerminateProcess(pi.hProcess, 0xDEAD);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        CloseHandle(job);
        return false;
    }
    out->process = pi.hProcess;
    out->thread = pi.hThread;
    out->job = job;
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

bool robot_end_with_caller(const RobotProcess &p) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    return p.job && SetInformationJobObject(p.job, JobObjectExtendedLimitInformation, &limits,
                                            sizeof limits) != 0;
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

enum ProcessKind { PROCESS_OURS, PROCESS_WINE, PROCESS_UNNAMED, PROCESS_GONE };

// Wine's own services (services.exe and those it starts) are children of
// whichever program first needed them; ending them with that program's tree
// would make the next program start them anew, holding the test runner's
// output pipe open, and waiting for them would never end. Wine's programs
// lie in the Windows folder and its system folders; a program that runs
// from elsewhere below the Windows folder (its Temp folder) is no service.
// Wine names a program only once it is under way (about half a second here,
// seconds in an emulated machine under load): until then it may be Wine's
// desktop, which the first window of a program of ours starts in its tree.
ProcessKind process_kind(DWORD pid) {
    static char windows[MAX_PATH] = {};
    static const UINT windows_size = GetWindowsDirectoryA(windows, MAX_PATH);
    static char system[MAX_PATH] = {};
    static const UINT system_size = GetSystemDirectoryA(system, MAX_PATH);
    static char wow64[MAX_PATH] = {};
    static const UINT wow64_size = GetSystemWow64DirectoryA(wow64, MAX_PATH);
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, pid);
    if (!h)
        return PROCESS_GONE;
    char image[MAX_PATH] = {};
    const bool named = GetModuleFileNameExA(h, nullptr, image, MAX_PATH) != 0;
    const bool ended = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    CloseHandle(h);
    if (ended)
        return PROCESS_GONE;
    if (!named)
        return PROCESS_UNNAMED;
    return directly_in(image, windows, windows_size) || directly_in(image, system, system_size) ||
                   directly_in(image, wow64, wow64_size)
               ? PROCESS_WINE
               : PROCESS_OURS;
}

bool is_system_process(DWORD pid) {
    return process_kind(pid) == PROCESS_WINE;
}

// A program not yet named is waited for until it is, its end, or `limit` ms
// after `start` (GetTickCount): ending Wine's desktop as it starts fails the
// window that started it.
ProcessKind process_kind_named(DWORD pid, DWORD start, DWORD limit) {
    ProcessKind kind;
    while ((kind = process_kind(pid)) == PROCESS_UNNAMED && GetTickCount() - start < limit)
        Sleep(20);
    return kind;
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

// The processes of `job` now, ended ones left out. False when the job
// cannot be asked.
bool job_processes(HANDLE job, std::vector<DWORD> *pids) {
    const size_t head = offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList);
    // ULONG_PTR cells keep the list aligned as its ids are, in both builds.
    std::vector<ULONG_PTR> cells(16);
    for (;;) {
        auto *list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST *>(cells.data());
        const DWORD bytes = static_cast<DWORD>(cells.size() * sizeof(ULONG_PTR));
        const bool answered =
            QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, bytes, nullptr) != 0;
        if (!answered && GetLastError() != ERROR_MORE_DATA) {
            return false;
        }
        const size_t room = (bytes - head) / sizeof(ULONG_PTR);
        if (!answered || list->NumberOfProcessIdsInList < list->NumberOfAssignedProcesses ||
            list->NumberOfAssignedProcesses > room) {
            if (cells.size() >= 65536) {
                return false;
            }
            cells.resize(cells.size() * 2);
            continue;
        }
        pids->clear();
        for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
            const DWORD pid = static_cast<DWORD>(list->ProcessIdList[i]);
            HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
            if (h && WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
                pids->push_back(pid);
            }
            if (h) {
                CloseHandle(h);
            }
        }
        return true;
    }
}

// Whether no program of the tests' own but `except` is left in `job`.
bool job_ended(HANDLE job, DWORD except = 0) {
    std::vector<DWORD> pids;
    if (!job_processes(job, &pids)) {
        return false;
    }
    for (DWORD pid : pids) {
        if (pid != except && !is_system_process(pid)) {
            return false;
        }
    }
    return true;
}

// The job this program joins as it starts, before any test starts a
// program: every program it starts, and every program those start, belongs
// to it, also once its own parent has ended (a robot_start program's job
// lies inside it). Null when it cannot be had.
HANDLE own_job() {
    static const HANDLE job = [] {
        HANDLE j = CreateJobObjectA(nullptr, nullptr);
        if (j && !AssignProcessToJobObject(j, GetCurrentProcess())) {
            CloseHandle(j);
            j = nullptr;
        }
        return j;
    }();
    return job;
}

const HANDLE g_own_job_at_start = own_job();

bool wait_tree(const RobotProcess *root, DWORD timeout_ms) {
    timeout_ms = robot_limit(timeout_ms);
    const DWORD start = GetTickCount();
    // Once seen, a process stays known: its children name it as their parent
    // after it has ended. (Only the tree of this program is walked so.)
    std::vector<DWORD> known{root ? root->pid : GetCurrentProcessId()};
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (root && WaitForSingleObject(root->process, spent < timeout_ms ? timeout_ms - spent
                                                                          : 0) != WAIT_OBJECT_0)
            return false;
        if (root && root->job) {
            if (job_ended(root->job))
                return true;
        } else if (!root && own_job()) {
            if (job_ended(own_job(), GetCurrentProcessId()))
                return true;
        } else {
            const std::vector<ProcLink> links = process_links();
            collect_all_descendants(links, &known);
            if (tree_ended(known, links))
                return true;
        }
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

// Ends every running descendant of `pid` that the process list names, then
// `pid` itself.
void kill_tree(DWORD pid) {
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

} // namespace

void robot_end_tree(const RobotProcess &p) {
    std::vector<DWORD> pids;
    if (!p.job || !job_processes(p.job, &pids)) {
        kill_tree(p.pid);
        return;
    }
    // Wine's own programs that joined the job serve every program: they stay.
    const DWORD start = GetTickCount();
    for (DWORD pid : pids) {
        if (pid != p.pid &&
            process_kind_named(pid, start, robot_limit(kRobotWait)) != PROCESS_WINE) {
            terminate_pid(pid);
        }
    }
    if (p.process && TerminateProcess(p.process, 0xDEAD)) {
        WaitForSingleObject(p.process, robot_limit(kRobotWait));
    }
}

bool robot_wait_tree_exit(const RobotProcess &p, DWORD timeout_ms) {
    return p.process && wait_tree(&p, timeout_ms);
}

bool robot_wait_children_exit(DWORD timeout_ms) {
    return wait_tree(nullptr, timeout_ms);
}

void robot_release(RobotProcess *p) {
    for (HANDLE h : {p->process, p->thread, p->job}) {
        if (h) {
            CloseHandle(h);
        }
    }
    *p = RobotProcess{};
}

void robot_close(RobotProcess *p) {
    if (p->process) {
        if (p->job || WaitForSingleObject(p->process, 0) == WAIT_TIMEOUT) {
            robot_end_tree(*p);
        } else {
            // The process is gone but a child it started may still run.
            std::vector<DWORD> tree;
            collect_descendants(process_links(), p->pid, &tree);
            for (DWORD d : tree) {
                kill_tree(d);
            }
        }
    }
    robot_release(p);
}

RobotGuard::~RobotGuard() {
    if (p_ && p_->pid) {
        robot_close_boxes(p_->pid);
    }
    if (p_) {
        robot_close(p_);
    }
}
