/*
 * Runs the titlecheck checker over the fixture folders in two ways: in process, through
 * titlecheck_run_case and titlecheck_run, and as a separate program, through run_program, which
 * returns the exit code and the output. The shared case table from titlecheck_cases gives each
 * folder its expected findings and exit code, so both ways are held to the same answers. The other
 * tests build folders under /tmp, write files into them, check them, and remove them. Paths are
 * single-quoted because the argument text passes through a shell, as the SARIF test's redirect and
 * echo $? show.
 */
#include <gtest/gtest.h>

#include "checker/titlecheck.h"
#include "tests/native/titlecheck/program_run.h"
#include "tests/native/titlecheck/titlecheck_cases.h"
#include "vs_version.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The root of every fixture path; parts are joined to it with '/'.
const std::string kRoot = TITLECHECK_FIXTURES;

// Colour is off so the output compares as plain text. For folder "clean" with script "s.dat" this
// gives: --no-color --script '<root>/s.dat' '<root>/clean'.
std::string arguments_of(const FolderCase &c) {
    std::string args = "--no-color ";
    if (c.script)
        args += "--script '" + kRoot + "/" + c.script + "' ";
    return args + "'" + kRoot + "/" + c.folder + "'";
}

} // namespace

// An empty string from titlecheck_run_case means the folder gave exactly its findings; the trace
// names the folder and script of a failing case.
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
        // The last line counts what was found.
        const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
        if (c.findings.empty()) {
            // With nothing found, that line is the entire output.
            EXPECT_EQ(run.out, "no findings\n");
        } else {
            // "finding" matches both "1 finding" and "11 findings", and the count must stand at
            // the very start of the last line.
            EXPECT_EQ(last.find(std::to_string(c.findings.size()) + " finding"), 0u) << last;
        }
    }
}

TEST(TitlecheckProgram, TextJsonAndSarifOutput) {
    const ProgramRun text = run_program("--no-color '" + kRoot + "/picture'");
    EXPECT_EQ(text.exit_code, 1);
    // rfind with position 0 can only match at the start, so this checks that the output begins
    // with the first finding.
    EXPECT_EQ(text.out.rfind(kRoot + "/picture/Start.bmp:1:1: warning: Start.bmp is 300 x 20", 0),
              0u)
        << text.out;
    EXPECT_NE(text.out.find("shows only 256 x 20 pixels of it [bmp-too-large]\n"
                            "1 finding: 1 warning\n"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("\033["), std::string::npos); // no colour into a pipe

    // "--" ends the options, so the folder after it is read as a path.
    const ProgramRun json = run_program("--format=json --script '" + kRoot +
                                        "/scripts/outside_block.dat' -- '" + kRoot + "/clean'");
    // An error gives 2, while the picture folder's lone warning gives 1. Each JSON object takes
    // one line and carries the version.
    EXPECT_EQ(json.exit_code, 2);
    const std::string file = "{\"file\":\"" + kRoot + "/scripts/outside_block.dat\",";
    EXPECT_EQ(
        json.out,
        file +
            "\"line\":2,\"column\":1,\"severity\":\"error\",\"rule\":\"script-outside-"
            "block\",\"message\":\"a record outside any block (before the first !SJIS "
            "line, or after !END or !GAME): lexmend stops reading here\",\"shown\":"
            "\"Error: data outside block in lexmend.dat.\",\"version\":\"" VS_VERSION_TEXT "\"}\n" +
            file +
            "\"line\":3,\"column\":1,\"severity\":\"warning\",\"rule\":\"script-never-"
            "applied\",\"message\":\"lexmend has stopped reading at line 2: this line and "
            "every line after it are never applied\",\"shown\":null,\"version\":\"" VS_VERSION_TEXT
            "\"}\n");

    // The SARIF log's shape, over the folder with the most findings.
    const std::string log = "/tmp/titlecheck-sarif-" + std::to_string(getpid()) + ".json";
    // stdout goes to the log, so the only output is the echoed exit status, which must be 2.
    const ProgramRun sarif =
        run_program("--format sarif '" + kRoot + "/script' > '" + log + "'; echo $?");
    EXPECT_EQ(sarif.out, "2\n");
    const std::string shape =
        std::string("python3 '") + TITLECHECK_SOURCE + "/sarif_shape.py' '" + log + "' 16";
    // sarif_shape.py must exit 0 for the log to pass.
    EXPECT_EQ(system(shape.c_str()), 0);
    remove(log.c_str());
}

// A folder whose name is not UTF-8 and a setting with an escape sequence:
// JSON stays valid UTF-8 with the byte recoverable, and the terminal gets
// no control character from the files.
TEST(TitlecheckProgram, BytesFromTheFolderAreEscaped) {
    // 0xFF is not valid UTF-8. mkdtemp fills in the six X's in place, so pattern becomes the
    // folder's path.
    char pattern[] = "/tmp/titlecheck-\xff-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(system(("cp '" + kRoot + "'/clean/* '" + dir + "'/").c_str()), 0);
    FILE *ini = fopen((dir + "/Start.ini").c_str(), "wb");
    ASSERT_NE(ini, nullptr);
    // ESC [2J in SHORTCUT_NAME is the terminal's clear-screen sequence; the test checks that it
    // reaches neither output as a raw control byte.
    fputs("[VeltaneStart Initial]\r\nTITLE_NAME=V\r\nSHORTCUT_NAME=A\x1b[2JB\r\n"
          "ICON_NAME=game.ico\r\nMANUAL_NAME=manual.txt\r\nEXE_NAME=Veltane.exe\r\n",
          ini);
    fclose(ini);

    const ProgramRun json = run_program("--format json '" + dir + "'");
    EXPECT_EQ(json.exit_code, 1);
    EXPECT_NE(json.out.find("titlecheck-\\udcff-"), std::string::npos) << json.out;
    // Decoded by Python's strict UTF-8 codec, not by the checker's own.
    const std::string out_file = dir + ".json";
    FILE *saved = fopen(out_file.c_str(), "wb");
    ASSERT_NE(saved, nullptr);
    fwrite(json.out.data(), 1, json.out.size(), saved);
    fclose(saved);
    // A strict decode raises on bad UTF-8, so python3 exits non-zero and system returns non-zero.
    const std::string decode = "python3 -c \"import sys; open(sys.argv[1], 'rb').read()."
                               "decode('utf-8', 'strict')\" '" +
                               out_file + "' 2>&1";
    EXPECT_EQ(system(decode.c_str()), 0) << "not UTF-8: " << json.out;
    remove(out_file.c_str());
    const ProgramRun text = run_program("--no-color '" + dir + "'");
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos) << text.out;
    // The ESC follows "A", so it is byte 2 counting from 1, and it is shown as the four characters
    // \x1B.
    EXPECT_NE(text.out.find("SHORTCUT_NAME \"A\\x1B[2JB\" holds the control byte 0x1B at byte 2"),
              std::string::npos)
        << text.out;
    system(("rm -rf '" + dir + "'").c_str());
}

TEST(TitlecheckProgram, IgnoreLeavesOutTheRulesNamed) {
    // --ignore takes a comma list, can be repeated, and accepts both the "--ignore x" and
    // "--ignore=x" forms.
    const ProgramRun run =
        run_program("--ignore script-value-blank,script-no-value,script-nul --ignore=script-"
                    "ctrl-z --no-color '" +
                    kRoot + "/script'");
    EXPECT_EQ(run.exit_code, 2);
    // A text finding ends with its rule in brackets, so no "[rule]" means the rule was left out.
    for (const char *rule :
         {"script-value-blank", "script-no-value", "script-nul", "script-ctrl-z"})
        EXPECT_EQ(run.out.find(std::string("[") + rule + "]"), std::string::npos) << rule;
    EXPECT_NE(run.out.find("[script-overwrite]"), std::string::npos);
    // Errors remain after the ignores, so the exit code stays 2.
    EXPECT_NE(run.out.find("11 findings: 2 errors, 9 warnings\n"), std::string::npos) << run.out;
    // Left with notes alone, the exit code is 0.
    EXPECT_EQ(
        run_program("--ignore ini-file-missing,bmp-not-drawn '" + kRoot + "/datafolder'").exit_code,
        0);
}

TEST(TitlecheckProgram, VerboseSaysHowFilesAreRead) {
    const ProgramRun quiet = run_program("'" + kRoot + "/datafolder'");
    const ProgramRun verbose = run_program("--verbose '" + kRoot + "/datafolder'");
    // Without --verbose, no info line is printed.
    EXPECT_EQ(quiet.out.find(": info: "), std::string::npos);
    EXPECT_NE(verbose.out.find(kRoot + "/datafolder/VELTANEDATA:1:1: info: a data folder"),
              std::string::npos)
        << verbose.out;
    const ProgramRun clean = run_program("--verbose '" + kRoot + "/clean'");
    EXPECT_EQ(clean.exit_code, 0); // info findings change no exit code
    EXPECT_NE(clean.out.find("Start.bmp:1:1: info: Start.bmp is 16 x 8 pixels, 24 bits per pixel: "
                             "drawn as it is"),
              std::string::npos)
        << clean.out;
    EXPECT_NE(clean.out.find("lexmend.dat:1:1: info: read as lexmend reads it: 1 block(s) and 2 "
                             "replacement(s)"),
              std::string::npos)
        << clean.out;
}

TEST(TitlecheckProgram, CommandLineAsPeopleExpectIt) {
    // Usage errors and an unreadable folder give 3. A bad --script is a finding instead, so the
    // folder is still checked and the exit code follows the findings.
    struct Case {
        std::string args;
        int exit_code;
        const char *out_part; // in stdout and stderr together
    } cases[] = {
        {"'/nonexistent/folder'", 3, "cannot read the folder /nonexistent/folder"},
        {"", 3, "no install folder given"},
        {"--format xml /tmp", 3, "--format takes text, json or sarif, not: xml"},
        {"--bogus /tmp", 3, "unknown option: --bogus"},
        {"--verbose=yes /tmp", 3, "unknown option: --verbose=yes"},
        {"/tmp --script", 3, "needs a value: --script"},
        {"--ignore ini-key-empty,no-such-rule /tmp", 3, "no rule named: no-such-rule"},
        // A script given that cannot be read is a finding, and the folder is checked.
        {"--script /nonexistent.dat '" + kRoot + "/clean'", 2,
         "/nonexistent.dat:1:1: error: there is no script of this name: nothing of it is checked "
         "[script-unreadable]\n1 finding: 1 error"},
        {"--script /tmp '" + kRoot + "/clean'", 2, "tmp is a folder, not a file"},
        {"/tmp /usr", 3, "one install folder only; also given: /usr"},
        {"--version", 0, "titlecheck " VS_VERSION_TEXT "\n"},
        {"--help", 0, "Exit code: 0 nothing found"},
        {"--no-color -- '" + kRoot + "/clean'", 0, "no findings\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = run_program(c.args, "&1");
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_NE(run.out.find(c.out_part), std::string::npos) << run.out;
    }
}

// The demo's install folder as scripts/demo-panel.sh lays it out; the
// programs it builds only need to be there.
TEST(TitlecheckFolders, TheDemoFolderIsClean) {
    // The examples folder sits three levels above the fixture root.
    const std::string source = std::string(TITLECHECK_FIXTURES) + "/../../../examples";
    char pattern[] = "/tmp/titlecheck-demo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // The template is copied, lexmend.dat is converted from UTF-8 to CP932, and each program is
    // written as just the two bytes "MZ".
    const std::string layout =
        "cp '" + source + "'/install-template/* '" + dir + "'/ && iconv -f UTF-8 -t CP932 '" +
        source + "/game/lexmend.dat.utf8' > '" + dir + "/lexmend.dat' && cd '" + dir +
        "' && printf MZ > Start.exe && printf MZ > Veltane.exe && printf MZ > VeltaneDelete.exe";
    ASSERT_EQ(system(layout.c_str()), 0);
    Findings findings;
    CheckOptions options;
    options.folder = dir;
    // titlecheck_run returns false only when the folder cannot be checked at all.
    ASSERT_TRUE(titlecheck_run(options, &findings));
    // No findings are expected. titlecheck_mismatch sets info findings aside, so the demo may
    // still report some.
    FolderCase clean{"demo", nullptr, 0, {}};
    EXPECT_EQ(titlecheck_mismatch(clean, findings), "");
    system(("rm -rf '" + dir + "'").c_str());
}
