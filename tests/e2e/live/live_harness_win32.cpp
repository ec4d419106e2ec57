#include "tests/e2e/live/live_harness.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// Milliseconds each child and each titlecheck run may take; run_game_children gives the whole game
// this once per child plus once more.
constexpr DWORD kChildLimit = 60000;
// A held game ends by itself after this (times the machine's factor) only
// when nothing has ended it: longer than a live test program may run.
constexpr DWORD kHeldBackstop = 600000;

// The next search starts after the inserted text, so a replacement that contains `what` is not
// expanded again.
void replace_all(std::string *text, const std::string &what, const std::string &with) {
    for (size_t at = text->find(what); at != std::string::npos;
         at = text->find(what, at + with.size())) {
        text->replace(at, what.size(), with);
    }
}

// The report's line kinds are "base", "child", "exit", "box" and "region". Each "child" line
// starts a new ChildRun that the later lines fill. Lines other than "base" that come before the
// first child are skipped. reported is set even for empty text, so callers check bases or
// children.
GameSteps parse_steps(const std::string &text) {
    GameSteps steps;
    steps.reported = true;
    for (const std::string &line : split_lines(text)) {
        // The second space: in "base" and "region" lines the hex value follows it.
        const size_t space = line.find(' ', line.find(' ') + 1);
        if (line.compare(0, 5, "base ") == 0) {
            // The address is hex, e.g. "base 0 2fff0000" gives 0x2fff0000.
            steps.bases.push_back(strtoull(line.c_str() + space + 1, nullptr, 16));
        } else if (line.compare(0, 6, "child ") == 0) {
            steps.children.emplace_back();
        } else if (steps.children.empty()) {
            continue;
        } else if (line.compare(0, 5, "exit ") == 0) {
            steps.children.back().exited = true;
            steps.children.back().exit_code = strtoul(line.c_str() + 5, nullptr, 10);
        } else if (line.compare(0, 4, "box ") == 0) {
            const size_t gap = line.find(' ', 4);
            steps.children.back().boxes.push_back(
                {hex_bytes(line.substr(4, gap - 4)), hex_bytes(line.substr(gap + 1))});
        } else if (line.compare(0, 7, "region ") == 0) {
            steps.children.back().regions.push_back(hex_bytes(line.substr(space + 1)));
        }
    }
    return steps;
}

// The JSON string that starts at line[at] (its opening quote), unescaped;
// *end is put past its closing quote.
std::string json_string_at(const std::string &line, size_t at, size_t *end) {
    std::string out;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] != '\\' || at + 1 >= line.size()) {
            out += line[at];
            continue;
        }
        const char c = line[++at];
        if (c == 'n') {
            out += '\n';
        } else if (c == 'u' && at + 4 < line.size()) {
            out += static_cast<char>(strtoul(line.substr(at + 1, 4).c_str(), nullptr, 16));
            at += 4;
        } else {
            out += c;
        }
    }
    *end = at + 1;
    return out;
}

} // namespace

// Matches only `"key":"` with no space between, at its first place in the line, nested objects
// included. A key whose value is not a string therefore gives "".
std::string json_text(const std::string &json, const std::string &key) {
    const std::string tag = "\"" + key + "\":\"";
    const size_t at = json.find(tag);
    if (at == std::string::npos) {
        return std::string();
    }
    size_t end = 0;
    // tag.size() - 1 points at the value's opening quote, where json_string_at expects to start.
    return json_string_at(json, at + tag.size() - 1, &end);
}

bool json_number(const std::string &json, const std::string &key, uint64_t *number) {
    const std::string tag = "\"" + key + "\":";
    const size_t at = json.find(tag);
    // A digit must follow the colon directly, so negative numbers, null and strings all give
    // false.
    if (at == std::string::npos || at + tag.size() >= json.size() ||
        !isdigit(static_cast<unsigned char>(json[at + tag.size()]))) {
        return false;
    }
    *number = strtoull(json.c_str() + at + tag.size(), nullptr, 10);
    return true;
}

std::string json_value(const std::string &json, const std::string &key) {
    const std::string tag = "\"" + key + "\":";
    size_t at = json.find(tag);
    if (at == std::string::npos || at + tag.size() >= json.size() || json[at + tag.size()] == '"') {
        return std::string();
    }
    at += tag.size();
    // An object ends at its first '}', so only flat objects come back whole. For example
    // `"record":{"line":2,"does":"written"}` gives the braces and everything inside them, and
    // `"quoted":true,` gives "true".
    const size_t end = json[at] == '{' ? json.find('}', at) + 1 : json.find_first_of(",}", at);
    return json.substr(at, end - at);
}

std::vector<std::string> json_texts(const std::string &json, const std::string &key) {
    std::vector<std::string> texts;
    const std::string tag = "\"" + key + "\":[";
    size_t at = json.find(tag);
    if (at == std::string::npos) {
        return texts;
    }
    at += tag.size();
    // Reads strings one after another, with a comma and no space between them. It stops at ']' or
    // at anything that is not a quote, so an empty array gives nothing.
    while (at < json.size() && json[at] == '"') {
        texts.push_back(json_string_at(json, at, &at));
        if (at < json.size() && json[at] == ',') {
            ++at;
        }
    }
    return texts;
}

bool HeldGame::start(const std::string &game, const std::vector<RegionSpec> &regions,
                     const std::string &extra) {
    own_ = robot_make_temp_dir("heldgame");
    const std::string result = own_ + "\\report.txt";
    // The game reads the result path, the hold limit, the extra lines and then the region lines,
    // all from this file.
    robot_write_file(own_ + "\\instructions.txt", "result " + result + "\nhold " +
                                                      std::to_string(kHeldBackstop) + "\n" + extra +
                                                      region_instructions(regions));
    if (!robot_start(game.c_str(), (own_ + "\\instructions.txt").c_str(), own_.c_str(), &process)) {
        return false;
    }
    // Ties the game to this test program so that it cannot outlive it; if that fails, the game is
    // closed and start reports failure.
    if (!robot_end_with_caller(process)) {
        robot_close(&process);
        return false;
    }
    std::string ready;
    const DWORD start = GetTickCount();
    // Polls every 50 ms until result.ready exists, the game exits or the wait limit passes.
    while (!robot_read_file(result + ".ready", &ready) &&
           WaitForSingleObject(process.process, 50) == WAIT_TIMEOUT &&
           GetTickCount() - start < robot_limit(kRobotWait * 2)) {
    }
    // Read once more: the game may have written the file just before it exited or before the limit
    // was reached.
    robot_read_file(result + ".ready", &ready);
    bases = parse_steps(ready).bases;
    // Success needs one "base" line per region.
    return bases.size() == regions.size();
}

bool HeldGame::end() {
    if (!process.process) {
        return false;
    }
    // Whether the game was still running before it is ended. false here means it ended on its own.
    const bool held = WaitForSingleObject(process.process, 0) == WAIT_TIMEOUT;
    robot_end_tree(process);
    const bool ended = WaitForSingleObject(process.process, 0) == WAIT_OBJECT_0;
    robot_close(&process);
    // true only when the game was running before robot_end_tree and is found ended right after it.
    return held && ended;
}

std::vector<std::string> HeldGame::memory(const std::vector<RegionSpec> &regions) const {
    std::vector<std::string> out;
    // Covers only as many regions as both lists hold; bases is empty when start failed.
    for (size_t i = 0; i < regions.size() && i < bases.size(); ++i) {
        std::string bytes(regions[i].pages * kPage, '\0');
        SIZE_T got = 0;
        ReadProcessMemory(process.process, reinterpret_cast<void *>(bases[i]), &bytes[0],
                          bytes.size(), &got);
        // Cut to the bytes actually copied, so a region that cannot be read comes back short or
        // empty.
        bytes.resize(got);
        out.push_back(bytes);
    }
    return out;
}

HeldGame::~HeldGame() {
    // own_ stays empty when start was never called, so nothing is removed then.
    end();
    if (!own_.empty()) {
        robot_remove_tree(own_);
    }
}

std::string titlecheck_path() {
    // bin is a sibling of the test program's folder.
    return robot_self_dir() + "\\..\\bin\\titlecheck.exe";
}

GameSteps run_game_children(const std::string &game, const std::vector<RegionSpec> &regions,
                            const std::string &script, const std::vector<ChildSpec> &children,
                            const std::string &extra) {
    GameSteps steps;
    // work holds lexmend.dat and is every child's working folder. own holds the instructions, the
    // report and one log per child.
    const std::string work = robot_make_temp_dir("livework");
    const std::string own = robot_make_temp_dir("livegame");
    robot_write_file(work + "\\lexmend.dat", script);
    std::string ins = "result " + own + "\\report.txt\n" + extra;
    for (size_t i = 0; i < children.size(); ++i) {
        std::string args = children[i].args;
        // Only %work% is filled in here; %pid% is passed through for the game to replace.
        replace_all(&args, "%work%", work);
        ins += "child " + children[i].exe + "\nworkdir " + work + "\nargs " + args + "\ntimeout " +
               std::to_string(kChildLimit) + "\nlog " + own + "\\log" + std::to_string(i) +
               ".txt\n";
    }
    ins += region_instructions(regions);
    robot_write_file(own + "\\instructions.txt", ins);
    RobotProcess p;
    DWORD code = 1;
    // The report is read only when the game exits with 0 within the limit. Otherwise
    // steps.reported stays false and children is empty.
    if (robot_start(game.c_str(), (own + "\\instructions.txt").c_str(), own.c_str(), &p) &&
        robot_wait_exit(p, kChildLimit * static_cast<DWORD>(children.size() + 1), &code) &&
        code == 0) {
        std::string report;
        if (robot_read_file(own + "\\report.txt", &report)) {
            steps = parse_steps(report);
        }
        for (size_t i = 0; i < steps.children.size(); ++i) {
            // Logs are matched to children by their order, log0.txt for the first child.
            robot_read_file(own + "\\log" + std::to_string(i) + ".txt", &steps.children[i].log);
        }
    }
    robot_close(&p);
    robot_remove_tree(work);
    robot_remove_tree(own);
    return steps;
}

// nullptr leaves the working folder to robot_start_logged.
bool start_titlecheck(const std::string &args, const std::string &log_path, RobotProcess *out) {
    return robot_start_logged(titlecheck_path().c_str(), args.c_str(), nullptr, log_path.c_str(),
                              out);
}

void wait_for_log(const RobotProcess &run, const std::string &log_path, const std::string &text,
                  std::string *seen) {
    const DWORD start = GetTickCount();
    // Returns at once when *seen already holds text. After that it reads the log every 20 ms, and
    // stops when the run exits, so the last read may come before its final output.
    while (seen->find(text) == std::string::npos &&
           WaitForSingleObject(run.process, 20) == WAIT_TIMEOUT &&
           GetTickCount() - start < robot_limit(60000)) {
        robot_read_file(log_path, seen);
    }
}

ChildRun run_titlecheck(const std::string &args) {
    ChildRun run;
    const std::string own = robot_make_temp_dir("livecheck");
    RobotProcess p;
    // If titlecheck cannot be started, run stays with exited false, exit code 0 and an empty log.
    if (start_titlecheck(args, own + "\\log.txt", &p)) {
        run.exited = robot_wait_exit(p, kChildLimit, &run.exit_code);
        robot_close(&p);
        robot_read_file(own + "\\log.txt", &run.log);
    }
    robot_remove_tree(own);
    return run;
}

ChildRun run_titlecheck(const std::wstring &args) {
    ChildRun run;
    const std::string own = robot_make_temp_dir("livecheck");
    const std::string log_path = own + "\\log.txt";
    // The handle is inheritable and CreateProcessW inherits handles, so the child writes its
    // output and errors into the file. FILE_SHARE_READ lets the file be read back.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE log = CreateFileA(log_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateProcessW may write into the command line, hence a writable copy passed as &line[0].
    std::wstring line = L"\"" + wide_ascii(titlecheck_path()) + L"\" " + args;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = log;
    si.hStdError = log;
    PROCESS_INFORMATION pi = {};
    if (log != INVALID_HANDLE_VALUE &&
        CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        // The parent's copy is closed as soon as the child holds its own.
        CloseHandle(log);
        log = INVALID_HANDLE_VALUE;
        RobotProcess p;
        p.process = pi.hProcess;
        p.thread = pi.hThread;
        p.pid = pi.dwProcessId;
        run.exited = robot_wait_exit(p, kChildLimit, &run.exit_code);
        robot_close(&p);
        robot_read_file(log_path, &run.log);
    }
    // Reached with an open handle only when CreateProcessW failed.
    if (log != INVALID_HANDLE_VALUE) {
        CloseHandle(log);
    }
    robot_remove_tree(own);
    return run;
}

std::wstring wide_ascii(const std::string &ascii) {
    // Each byte becomes one UTF-16 unit, which matches only for ASCII text.
    return std::wstring(ascii.begin(), ascii.end());
}

std::wstring wide_sjis(const std::string &sjis) {
    // One UTF-16 unit per Shift-JIS byte is the most a conversion can need, so size + 1 is room
    // enough.
    std::wstring out(sjis.size() + 1, L'\0');
    // Code page 932 is Windows' Shift-JIS. A failed conversion returns 0, which leaves an empty
    // string.
    const int n = MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), &out[0],
                                      static_cast<int>(out.size()));
    out.resize(n > 0 ? n : 0);
    return out;
}

std::vector<std::string> json_lines(const std::string &out) {
    std::vector<std::string> lines;
    for (const std::string &line : split_lines(out)) {
        // Only lines that open with '{' count as JSON; progress and plain messages do not.
        if (!line.empty() && line[0] == '{') {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<JsonFinding> json_findings(const std::string &out) {
    std::vector<JsonFinding> findings;
    for (const std::string &line : json_lines(out)) {
        JsonFinding f;
        const size_t at = line.find("\"line\":");
        if (at != std::string::npos) {
            // atoi gives 0 when the value is null, which matches the header's "0 for none".
            f.line = atoi(line.c_str() + at + 7);
        }
        f.severity = json_text(line, "severity");
        f.rule = json_text(line, "rule");
        f.message = json_text(line, "message");
        f.json = line;
        findings.push_back(f);
    }
    return findings;
}

std::string sarif_log_of(const std::string &output) {
    for (const std::string &line : split_lines(output)) {
        // The first line that opens with the SARIF schema key. The newline that split_lines
        // removed is put back.
        if (line.compare(0, 10, "{\"$schema\"") == 0) {
            return line + "\n";
        }
    }
    return std::string();
}

bool keep_sarif_log(const std::string &name, const std::string &log) {
    // Beside tests/, where this program is: the build tree's own folder.
    const std::string folder = robot_self_dir() + "\\..\\live-sarif";
    if (log.empty() ||
        (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)) {
        return false;
    }
    return robot_write_file(folder + "\\" + name + ".sarif", log);
}

std::vector<std::string> laid_out(const std::vector<RegionSpec> &regions) {
    std::vector<std::string> bytes;
    for (const RegionSpec &r : regions) {
        bytes.push_back(region_bytes(r));
    }
    return bytes;
}

std::string address_text(uintptr_t address) {
    char text[24];
    // At least eight uppercase hex digits, more when needed: 0x12345678ABC gives "0x12345678ABC".
    snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(address));
    return text;
}

bool has_finding(const std::vector<JsonFinding> &findings, int line, const std::string &rule,
                 const std::string &part) {
    for (const JsonFinding &f : findings) {
        // An empty part matches any message.
        if (f.line == line && f.rule == rule && f.message.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}
