#include <gtest/gtest.h>

#include <windows.h>

#include "tests/e2e/robot/robot.h"
#include "tests/native/titlecheck/titlecheck_cases.h"
#include "vs_version.h"

#include <cstdio>
#include <string>

namespace {

const std::string kRoot = TITLECHECK_FIXTURES;

// The program beside the tests: <tree>\bin\titlecheck.exe.
std::string program_path() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path, n);
    dir = dir.substr(0, dir.find_last_of('\\'));
    return dir.substr(0, dir.find_last_of('\\')) + "\\bin\\titlecheck.exe";
}

struct ProgramRun {
    DWORD exit_code;
    std::string out;
};

// Runs titlecheck.exe with its output into a file and reads that back.
ProgramRun run_program(const std::string &arguments) {
    ProgramRun run{0xFFFFFFFF, ""};
    char temp[MAX_PATH], out_path[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    GetTempFileNameA(temp, "tc", 0, out_path);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(out_path, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        run.out = "cannot make the output file: error " + std::to_string(GetLastError()) + "\n";
        return run;
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    std::string command = "\"" + program_path() + "\" " + arguments;
    // Under a loaded Wine a start has failed once with nothing to say why:
    // it is tried once more, and a failure says which step failed.
    std::string failure;
    bool started = false;
    for (int attempt = 0; attempt < 2 && !started; ++attempt) {
        started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &process);
        if (!started) {
            failure += "CreateProcess failed: error " + std::to_string(GetLastError()) + "\n";
            Sleep(200);
        }
    }
    if (started) {
        const DWORD waited = WaitForSingleObject(process.hProcess, robot_limit(30000));
        if (waited == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &run.exit_code);
        } else {
            failure += "the wait ended with " + std::to_string(waited) + "\n";
            TerminateProcess(process.hProcess, 99);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    if (FILE *file = fopen(out_path, "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
            run.out.append(buffer, n);
        fclose(file);
    }
    DeleteFileA(out_path);
    if (run.exit_code == 0xFFFFFFFF)
        run.out = failure + run.out;
    return run;
}

} // namespace

TEST(TitlecheckFolders, EachFolderGivesExactlyItsFindings) {
    for (const FolderCase &c : titlecheck_cases()) {
        SCOPED_TRACE(std::string(c.folder) + (c.script ? std::string(" ") + c.script : ""));
        EXPECT_EQ(titlecheck_run_case(c, kRoot, '\\'), "");
    }
}

TEST(TitlecheckProgram, ExitCodesAndOutput) {
    for (const FolderCase &c : titlecheck_cases()) {
        SCOPED_TRACE(c.folder);
        std::string args;
        if (c.script)
            args += "--script \"" + kRoot + "\\" + c.script + "\" ";
        const ProgramRun run = run_program(args + "\"" + kRoot + "\\" + c.folder + "\"");
        EXPECT_EQ(run.exit_code, static_cast<DWORD>(c.exit_code)) << run.out;
        if (c.findings.empty()) {
            EXPECT_EQ(run.out, "no findings\n");
        }
    }
    const ProgramRun text = run_program("\"" + kRoot + "\\picture\"");
    EXPECT_EQ(text.out.rfind(kRoot + "\\picture\\Start.bmp:1:1: warning: Start.bmp is 300 x 20", 0),
              0u)
        << text.out;
    EXPECT_NE(text.out.find("[bmp-too-large]\n1 finding: 1 warning\n"), std::string::npos)
        << text.out;
    const ProgramRun json = run_program("--format=json \"" + kRoot + "\\nosection\"");
    EXPECT_EQ(json.out.rfind("{\"file\":\"Z:\\\\", 0), 0u) << json.out;
    EXPECT_NE(json.out.find(u8"\"rule\":\"ini-key-empty\",\"message\":\"ICON_NAME is empty or "
                            u8"missing: Start warns at every start\",\"shown\":\"ICON_NAMEを設定"
                            u8"して下さい。\",\"version\":\"" VS_VERSION_TEXT "\"}\n"),
              std::string::npos)
        << json.out;
    const ProgramRun sarif = run_program("--format sarif \"" + kRoot + "\\picture\"");
    EXPECT_EQ(sarif.out.rfind("{\"$schema\":", 0), 0u) << sarif.out;
    EXPECT_NE(sarif.out.find("\"results\":[{\"ruleId\":\"bmp-too-large\""), std::string::npos)
        << sarif.out;
    EXPECT_NE(sarif.out.find("\"uri\":\"file:///Z:/"), std::string::npos) << sarif.out;
    const ProgramRun version = run_program("--version");
    EXPECT_EQ(version.exit_code, 0u);
    EXPECT_EQ(version.out, "titlecheck " VS_VERSION_TEXT "\n");
    const ProgramRun unknown = run_program("--bogus \"" + kRoot + "\\clean\"");
    EXPECT_EQ(unknown.exit_code, 3u);
    EXPECT_NE(unknown.out.find("unknown option: --bogus"), std::string::npos) << unknown.out;
    EXPECT_EQ(run_program("\"" + kRoot + "\\none\"").exit_code, 3u);
    // A script given that cannot be read is a finding, and the folder is checked.
    const ProgramRun no_script =
        run_program("--script \"" + kRoot + "\\none.dat\" \"" + kRoot + "\\clean\"");
    EXPECT_EQ(no_script.exit_code, 2u);
    EXPECT_NE(no_script.out.find("none.dat:1:1: error: there is no script of this name: nothing "
                                 "of it is checked [script-unreadable]\n1 finding: 1 error\n"),
              std::string::npos)
        << no_script.out;
}

namespace {

const char kHoldPrompt[] = "Press any key to close this window.";

// Whether the attached console's screen holds `text`.
bool console_shows(const char *text) {
    HANDLE output =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return false;
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    std::string screen;
    if (GetConsoleScreenBufferInfo(output, &info)) {
        screen.resize(static_cast<size_t>(info.dwSize.X) * info.dwSize.Y);
        DWORD read = 0;
        ReadConsoleOutputCharacterA(output, &screen[0], static_cast<DWORD>(screen.size()), {0, 0},
                                    &read);
        screen.resize(read);
    }
    CloseHandle(output);
    return screen.find(text) != std::string::npos;
}

} // namespace

// A folder dropped on titlecheck.exe in Explorer runs it in a console window
// of its own: the findings stay until a key is pressed.
TEST(TitlecheckProgram, ItsOwnConsoleWindowWaitsForAKey) {
    std::string command = "\"" + program_path() + "\" \"" + kRoot + "\\picture\"";
    PROCESS_INFORMATION process = {};
    bool prompted = false;
    // The program holds only a console that no other process shares, and
    // reading its screen means attaching to it: a run that counts the
    // processes there while this test is attached ends without holding. That
    // is this test's doing, so such a run is tried again; a program that
    // never holds ends every try the same way and fails.
    for (int attempt = 1; attempt <= 3 && !prompted; ++attempt) {
        if (process.hProcess) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        process = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE,
                                   CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &process));
        // Its prompt first: a key pressed before it is thrown away, and a slow
        // machine may take seconds to get there. Bounded, so a hang still fails.
        FreeConsole();
        const DWORD start = GetTickCount();
        while (!prompted && GetTickCount() - start < robot_limit(60000) &&
               WaitForSingleObject(process.hProcess, 250) == WAIT_TIMEOUT) {
            if (!AttachConsole(process.dwProcessId))
                continue;
            prompted = console_shows(kHoldPrompt);
            if (!prompted)
                FreeConsole();
        }
        if (prompted || WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
            break; // a run still going without its prompt fails below
        std::printf("try %d: the program ended without its prompt\n", attempt);
    }
    EXPECT_TRUE(prompted);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Press a key in its console.
    if (prompted) {
        HANDLE input =
            CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        INPUT_RECORD key[2] = {};
        for (int i = 0; i < 2; ++i) {
            key[i].EventType = KEY_EVENT;
            key[i].Event.KeyEvent.bKeyDown = i == 0;
            key[i].Event.KeyEvent.wRepeatCount = 1;
            key[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
            key[i].Event.KeyEvent.uChar.AsciiChar = ' ';
        }
        DWORD written = 0;
        EXPECT_TRUE(WriteConsoleInputA(input, key, 2, &written));
        CloseHandle(input);
        FreeConsole();
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, robot_limit(10000)), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 1u); // a warning: the picture is larger than the area
    TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
