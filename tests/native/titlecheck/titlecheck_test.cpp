#include <gtest/gtest.h>

#include "checker/titlecheck.h"
#include "tests/native/titlecheck/titlecheck_cases.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kRoot = TITLECHECK_FIXTURES;

struct ProgramRun {
    int exit_code;
    std::string out;
};

ProgramRun run_program(const std::string &arguments) {
    const std::string command = std::string(TITLECHECK_EXE) + " " + arguments + " 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    ProgramRun run{-1, ""};
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string arguments_of(const FolderCase &c) {
    std::string args = "--no-color ";
    if (c.script)
        args += "--script '" + kRoot + "/" + c.script + "' ";
    return args + "'" + kRoot + "/" + c.folder + "'";
}

} // namespace

TEST(TitlecheckFolders, EachFolderGivesExactlyItsFindings) {
    for (const FolderCase &c : titlecheck_cases()) {
        SCOPED_TRACE(std::string(c.folder) + (c.script ? std::string(" ") + c.script : ""));
        EXPECT_EQ(titlecheck_run_case(c, kRoot, '/'), "");
    }
}

TEST(TitlecheckProgram, ExitCodeSaysTheWorstFinding) {
    for (const FolderCase &c : titlecheck_cases()) {
        SCOPED_TRACE(c.folder);
        const ProgramRun run = run_program(arguments_of(c));
        EXPECT_EQ(run.exit_code, c.exit_code);
        if (c.findings.empty()) {
            EXPECT_EQ(run.out, "");
        } // a clean folder prints nothing
    }
}

TEST(TitlecheckProgram, TextAndJsonOutput) {
    const ProgramRun text = run_program("--no-color '" + kRoot + "/picture'");
    EXPECT_EQ(text.exit_code, 1);
    EXPECT_EQ(text.out.rfind(kRoot + "/picture/Start.bmp: warning: Start.bmp is 300 x 20", 0), 0u)
        << text.out;
    EXPECT_EQ(text.out.find("\033["), std::string::npos); // no colour into a pipe

    const ProgramRun json = run_program("--format json --script '" + kRoot +
                                        "/scripts/outside_block.dat' '" + kRoot + "/clean'");
    EXPECT_EQ(json.exit_code, 2);
    EXPECT_EQ(json.out,
              "{\"file\":\"" + kRoot +
                  "/scripts/outside_block.dat\",\"line\":2,\"severity\":\"error\",\"message\":\"a "
                  "record outside any block (before the first !SJIS line, or after !END or "
                  "!GAME): lexmend stops reading here\",\"shown\":\"Error: data outside block in "
                  "lexmend.dat.\"}\n"
                  "{\"file\":\"" +
                  kRoot +
                  "/scripts/outside_block.dat\",\"line\":3,\"severity\":\"warning\",\"message\":"
                  "\"lexmend has stopped reading at line 2: this line and every line after it are "
                  "never applied\",\"shown\":null}\n");
}

TEST(TitlecheckProgram, VerboseSaysHowFilesAreRead) {
    const ProgramRun quiet = run_program("'" + kRoot + "/datafolder'");
    const ProgramRun verbose = run_program("--verbose '" + kRoot + "/datafolder'");
    EXPECT_EQ(quiet.out.find(": info: "), std::string::npos);
    EXPECT_NE(verbose.out.find(kRoot + "/datafolder/VELTANEDATA: info: a data folder"),
              std::string::npos)
        << verbose.out;
    const ProgramRun clean = run_program("--verbose '" + kRoot + "/clean'");
    EXPECT_EQ(clean.exit_code, 0); // info findings change no exit code
    EXPECT_NE(clean.out.find("Start.bmp: info: Start.bmp is 16 x 8 pixels, 24 bits per pixel: "
                             "drawn as it is"),
              std::string::npos)
        << clean.out;
    EXPECT_NE(clean.out.find("lexmend.dat: info: read as lexmend reads it: 1 block(s) and 2 "
                             "replacement(s)"),
              std::string::npos)
        << clean.out;
}

TEST(TitlecheckProgram, UnreadableFolderAndBadUsageGiveThree) {
    const char *cases[] = {
        "'/nonexistent/folder'",
        "",
        "--format xml '/tmp'",
        "--bogus '/tmp'",
        "--script /nonexistent.dat '/tmp'",
    };
    for (const char *args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run_program(args).exit_code, 3);
    }
}

// The demo's install folder as scripts/demo-panel.sh lays it out; the
// programs it builds only need to be there.
TEST(TitlecheckFolders, TheDemoFolderIsClean) {
    const std::string source = std::string(TITLECHECK_FIXTURES) + "/../../../examples";
    char pattern[] = "/tmp/titlecheck-demo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string layout =
        "cp '" + source + "'/install-template/* '" + dir + "'/ && iconv -f UTF-8 -t CP932 '" +
        source + "/game/lexmend.dat.utf8' > '" + dir + "/lexmend.dat' && cd '" + dir +
        "' && printf MZ > Start.exe && printf MZ > Veltane.exe && printf MZ > VeltaneDelete.exe";
    ASSERT_EQ(system(layout.c_str()), 0);
    Findings findings;
    CheckOptions options;
    options.folder = dir;
    ASSERT_TRUE(titlecheck_run(options, &findings));
    FolderCase clean{"demo", nullptr, 0, {}};
    EXPECT_EQ(titlecheck_mismatch(clean, findings), "");
    system(("rm -rf '" + dir + "'").c_str());
}
