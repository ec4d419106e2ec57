// A stand-in for the game: places texts in its own memory as its instructions
// file says, starts the patcher as its child, closes and records every box the
// child shows, and reports the child's exit code and its own memory afterwards.
//
//   <game>.exe <instructions file>
//
// Instruction lines (paths run to the end of the line):
//   result <path>        where the report goes
//   child <path>         the program to start (the patcher); several child
//                        lines start several programs in turn, each after
//                        the one before has ended; the next four lines apply
//                        to the last child named (or to the first)
//   workdir <path>       the child's working directory
//   args <text>          the child's arguments (optional); %pid% stands for
//                        this process's id
//   timeout <ms>         time limit for the child (default 20000)
//   log <path>           the child's standard output and error go there
//   deny                 deny every access to this process (an empty DACL)
//                        before the child starts, so that it cannot open it
//   readonly             allow others only to query and read this process
//   hold <ms>            wait with the regions in place before the first
//                        child (with no child, then end) until the test
//                        ends this process, at most this long (times
//                        VS_TIME_FACTOR), a backstop; the "base" lines go
//                        to <result>.ready when the wait begins
//   suspend <pid>        start the child suspended, hand its process and thread
//                        handles to process <pid> and end at once
//   region <pages> [noaccess]
//                        a new region of committed read-write pages; regions
//                        lie in the order given, each followed by a reserved
//                        page, so each is a region of its own; noaccess makes it
//                        unreadable while the child runs
//   put <offset> <hex>   bytes into the last region
//   address <region> <offset> <target> [<target offset>]
//                        the address of region <target> (and <target offset>
//                        bytes on) as a pointer of this build into region
//                        <region> at <offset>
//   at <hex address>     the regions lie from this address on, so that the
//                        bytes of a pointer to them are known; refused (exit
//                        6) when the system cannot place them there
//
// Texts arrive in hexadecimal and are decoded straight into their regions, so
// no other copy of them exists in this process for the child to find first.
//
// Report lines: "base <index> <hex address>" for each region; then for each
// child "child <index>", "exit <code>" or "timeout", "box <hex caption> <hex
// text>" for each box in order, "region <index> <hex bytes>" for each region
// as the child left it; in suspend mode "pid", "process" and "thread".
#include "tests/e2e/robot/robot.h"

#include <aclapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Region {
    size_t pages = 0;
    bool noaccess = false;
    unsigned char *base = nullptr;
};

struct Child {
    std::string path;
    std::string workdir;
    std::string args;
    std::string log;
    DWORD timeout = 20000;
};

struct Instructions {
    std::string result;
    std::vector<Child> children{1};
    DWORD suspend_for = 0;
    DWORD hold = 0;
    bool deny = false;
    bool readonly = false;
    uintptr_t at = 0; // where the regions go; 0: where the system puts them
    std::vector<Region> regions;
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string to_hex(const unsigned char *p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::string to_hex(const std::string &s) {
    return to_hex(reinterpret_cast<const unsigned char *>(s.data()), s.size());
}

bool rest_of(const std::string &line, const char *word, std::string *out) {
    size_t n = strlen(word);
    if (line.compare(0, n, word) != 0 || line.size() <= n || line[n] != ' ') {
        return false;
    }
    *out = line.substr(n + 1);
    return true;
}

// First pass: everything but the bytes, so that the regions can be laid out.
bool read_instructions(const std::string &text, Instructions *ins) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string v;
        Child &child = ins->children.back();
        if (rest_of(line, "result", &v)) {
            ins->result = v;
        } else if (rest_of(line, "child", &v)) {
            if (!child.path.empty()) {
                ins->children.emplace_back();
            }
            ins->children.back().path = v;
        } else if (rest_of(line, "workdir", &v)) {
            child.workdir = v;
        } else if (rest_of(line, "args", &v)) {
            child.args = v;
        } else if (rest_of(line, "timeout", &v)) {
            child.timeout = strtoul(v.c_str(), nullptr, 10);
        } else if (rest_of(line, "log", &v)) {
            child.log = v;
        } else if (line == "deny") {
            ins->deny = true;
        } else if (rest_of(line, "hold", &v)) {
            ins->hold = strtoul(v.c_str(), nullptr, 10);
        } else if (line == "readonly") {
            ins->readonly = true;
        } else if (rest_of(line, "at", &v)) {
            ins->at = static_cast<uintptr_t>(strtoull(v.c_str(), nullptr, 16));
            if (ins->at == 0) {
                return false;
            }
        } else if (rest_of(line, "suspend", &v)) {
            ins->suspend_for = strtoul(v.c_str(), nullptr, 10);
        } else if (rest_of(line, "region", &v)) {
            Region r;
            r.pages = strtoul(v.c_str(), nullptr, 10);
            r.noaccess = v.find("noaccess") != std::string::npos;
            if (r.pages == 0) {
                return false;
            }
            ins->regions.push_back(r);
        } else if (line.compare(0, 4, "put ") == 0) {
            if (ins->regions.empty()) {
                return false;
            }
        } else if (line.compare(0, 8, "address ") == 0) {
            // placed once every region is laid out
        } else if (!line.empty()) {
            return false;
        }
    }
    if (ins->children.front().path.empty()) {
        ins->children.clear();
    }
    return !ins->result.empty() && (!ins->children.empty() || ins->hold);
}

bool lay_out_regions(std::vector<Region> *regions, uintptr_t at) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    size_t page = si.dwPageSize;
    size_t total = 0;
    for (const Region &r : *regions) {
        total += (r.pages + 1) * page;
    }
    if (total == 0) {
        return true;
    }
    unsigned char *base = static_cast<unsigned char *>(
        VirtualAlloc(reinterpret_cast<void *>(at), total, MEM_RESERVE, PAGE_NOACCESS));
    if (!base) {
        return false;
    }
    size_t offset = 0;
    for (Region &r : *regions) {
        r.base = static_cast<unsigned char *>(
            VirtualAlloc(base + offset, r.pages * page, MEM_COMMIT, PAGE_READWRITE));
        if (!r.base) {
            return false;
        }
        offset += (r.pages + 1) * page;
    }
    return true;
}

// Second pass: the bytes of every "put", decoded into place.
bool put_bytes(const std::string &text, std::vector<Region> *regions) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    int index = -1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (text.compare(pos, 7, "region ") == 0) {
            ++index;
        } else if (text.compare(pos, 8, "address ") == 0) {
            // Read from the line alone: the target offset may be left out.
            const std::string line = text.substr(pos, end - pos);
            char *after = nullptr;
            const size_t region = strtoul(line.c_str() + 8, &after, 10);
            const size_t offset = strtoul(after, &after, 10);
            const size_t target = strtoul(after, &after, 10);
            const size_t into = strtoul(after, nullptr, 10); // 0 when not given
            if (region >= regions->size() || target >= regions->size() ||
                offset + sizeof(void *) > (*regions)[region].pages * si.dwPageSize ||
                into >= (*regions)[target].pages * si.dwPageSize) {
                return false;
            }
            const unsigned char *pointer = (*regions)[target].base + into;
            memcpy((*regions)[region].base + offset, &pointer, sizeof pointer);
        } else if (text.compare(pos, 4, "put ") == 0) {
            char *after = nullptr;
            size_t offset = strtoul(text.c_str() + pos + 4, &after, 10);
            Region &r = (*regions)[index];
            size_t limit = r.pages * si.dwPageSize;
            const char *h = after + 1;
            const char *stop = text.c_str() + end;
            while (h + 1 < stop && hex_digit(h[0]) >= 0 && hex_digit(h[1]) >= 0) {
                if (offset >= limit) {
                    return false;
                }
                r.base[offset++] =
                    static_cast<unsigned char>(hex_digit(h[0]) * 16 + hex_digit(h[1]));
                h += 2;
            }
        }
        pos = end + 1;
    }
    return true;
}

void protect_regions(std::vector<Region> *regions, bool during_run) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    for (Region &r : *regions) {
        if (r.noaccess) {
            DWORD old = 0;
            VirtualProtect(r.base, r.pages * si.dwPageSize,
                           during_run ? PAGE_NOACCESS : PAGE_READWRITE, &old);
        }
    }
}

int hand_over_suspended(const Instructions &ins) {
    const Child &child = ins.children.front();
    RobotProcess p;
    if (!robot_start(child.path.c_str(), child.args.c_str(), child.workdir.c_str(), &p,
                     CREATE_SUSPENDED)) {
        return 3;
    }
    HANDLE target = OpenProcess(PROCESS_DUP_HANDLE, FALSE, ins.suspend_for);
    HANDLE process = nullptr;
    HANDLE thread = nullptr;
    bool ok = target &&
              DuplicateHandle(GetCurrentProcess(), p.process, target, &process, 0, FALSE,
                              DUPLICATE_SAME_ACCESS) &&
              DuplicateHandle(GetCurrentProcess(), p.thread, target, &thread, 0, FALSE,
                              DUPLICATE_SAME_ACCESS);
    if (!ok) {
        robot_close(&p);
        return 4;
    }
    char report[128];
    snprintf(report, sizeof report, "pid %lu\nprocess %llu\nthread %llu\n", p.pid,
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(process)),
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(thread)));
    CloseHandle(target);
    // Released without ending the child: it waits, suspended, for the test
    // to resume it once this process is gone.
    robot_release(&p);
    return robot_write_file(ins.result, report) ? 0 : 5;
}

std::string address_hex(const void *p) {
    char text[32];
    snprintf(text, sizeof text, "%llx",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

// An empty DACL denies every access; readonly grants everyone query and read.
bool restrict_access(bool readonly) {
    union {
        ACL acl;
        unsigned char bytes[256];
    } dacl;
    if (!InitializeAcl(&dacl.acl, sizeof dacl, ACL_REVISION)) {
        return false;
    }
    if (readonly) {
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;
        if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                      &everyone)) {
            return false;
        }
        // Query includes limited query (0x1000), which Wine asks for with it.
        const BOOL added = AddAccessAllowedAce(
            &dacl.acl, ACL_REVISION,
            PROCESS_QUERY_INFORMATION | 0x1000 | PROCESS_VM_READ | SYNCHRONIZE, everyone);
        FreeSid(everyone);
        if (!added) {
            return false;
        }
    }
    return SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION,
                           nullptr, nullptr, &dacl.acl, nullptr) == ERROR_SUCCESS;
}

std::string run_child(const Child &child) {
    std::string args = child.args;
    const std::string own = std::to_string(GetCurrentProcessId());
    for (size_t at = args.find("%pid%"); at != std::string::npos; at = args.find("%pid%")) {
        args.replace(at, 5, own);
    }
    RobotProcess p;
    const bool started =
        child.log.empty() ? robot_start(child.path.c_str(), args.c_str(), child.workdir.c_str(), &p)
                          : robot_start_logged(child.path.c_str(), args.c_str(),
                                               child.workdir.c_str(), child.log.c_str(), &p);
    if (!started) {
        return "nostart\n";
    }
    std::string report;
    RobotRun run = robot_run_closing_boxes(p, child.timeout);
    char line[64];
    if (run.exited) {
        snprintf(line, sizeof line, "exit %lu\n", run.exit_code);
    } else {
        snprintf(line, sizeof line, "timeout\n");
    }
    report += line;
    for (const RobotBox &b : run.boxes) {
        report += "box " + to_hex(b.caption) + " " + to_hex(b.text) + "\n";
    }
    robot_close(&p);
    return report;
}

std::string regions_report(const std::vector<Region> &regions) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    std::string report;
    for (size_t i = 0; i < regions.size(); ++i) {
        const Region &r = regions[i];
        report +=
            "region " + std::to_string(i) + " " + to_hex(r.base, r.pages * si.dwPageSize) + "\n";
    }
    return report;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 2) {
        return 2;
    }
    std::string text;
    Instructions ins;
    if (!robot_read_file(__argv[1], &text) || !read_instructions(text, &ins)) {
        return 2;
    }
    if (ins.suspend_for && !ins.children.empty()) {
        return hand_over_suspended(ins);
    }
    if (!lay_out_regions(&ins.regions, ins.at) || !put_bytes(text, &ins.regions)) {
        return 6;
    }
    protect_regions(&ins.regions, true);
    if ((ins.deny || ins.readonly) && !restrict_access(ins.readonly)) {
        return 7;
    }

    std::string report;
    for (size_t i = 0; i < ins.regions.size(); ++i) {
        report += "base " + std::to_string(i) + " " + address_hex(ins.regions[i].base) + "\n";
    }
    if (ins.hold) {
        if (!robot_write_file(ins.result + ".ready", report)) {
            return 5;
        }
        Sleep(robot_limit(ins.hold)); // only if the test that holds this fails to end it
    }
    for (size_t i = 0; i < ins.children.size(); ++i) {
        report += "child " + std::to_string(i) + "\n" + run_child(ins.children[i]);
        protect_regions(&ins.regions, false);
        report += regions_report(ins.regions);
        protect_regions(&ins.regions, true);
    }
    return robot_write_file(ins.result, report) ? 0 : 5;
}
