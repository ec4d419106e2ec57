// Findings as they stream: the script check's line order made source by
// source, the reports written as the findings come, and a script with many
// overrunning records counted exactly.
#include "checker/output/report.h"
#include "checker/script/script_order.h"
#include "checker/titlecheck.h"
#include "tests/native/titlecheck/program_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kRoot = TITLECHECK_FIXTURES;

// A finding told apart from the others by its message alone.
Finding at(int line, const std::string &name) {
    return Finding{RULE_SCRIPT_OVERWRITE, "lexmend.dat", line, 0, FINDING_ERROR, name, "", {}};
}

std::string names(const Findings &findings) {
    std::string out;
    for (const Finding &f : findings)
        out += f.message + " ";
    return out;
}

} // namespace

// What goes out after each step: a finding waits only while an open source
// with nothing waiting may still make one that comes before it.
TEST(ScriptLineOrder, AFindingGoesOutOnceNothingCanPrecedeIt) {
    enum Op { ADD, REACH, CLOSE };
    struct Step {
        Op op;
        int source, line;
        const char *name;    // ADD
        const char *emitted; // the names put out so far
    };
    const struct Case {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"a later source waits for an earlier one at its line",
         {{REACH, 0, 5, "", ""},
          {REACH, 2, 9, "", ""},
          {ADD, 1, 5, "b5", ""},
          {REACH, 0, 6, "", "b5 "},
          {CLOSE, 0, 0, "", "b5 "}}},
        {"an earlier source does not wait for later ones at its line",
         {{REACH, 1, 5, "", ""}, {REACH, 2, 5, "", ""}, {ADD, 0, 5, "a5", "a5 "}}},
        {"a line before every open source's goes out at once",
         {{REACH, 0, 9, "", ""}, {REACH, 2, 9, "", ""}, {ADD, 1, 3, "b3", "b3 "}}},
        {"on a tie the earlier source first, whatever the order they came in",
         {{ADD, 2, 4, "c4", ""},
          {ADD, 1, 4, "b4", ""},
          {REACH, 0, 4, "", ""},
          {REACH, 0, 5, "", "b4 "}, // source 1 may add another at line 4
          {ADD, 0, 7, "a7", "b4 "},
          {CLOSE, 1, 0, "", "b4 c4 "},
          {CLOSE, 2, 0, "", "b4 c4 a7 "}}},
        {"a source's own findings keep their order on one line",
         {{ADD, 1, 2, "x", ""},
          {ADD, 1, 2, "y", ""},
          {CLOSE, 0, 0, "", ""},
          {CLOSE, 2, 0, "", "x y "}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Findings out;
        FindingList list(&out);
        ScriptLineOrder order(&list, 3);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &s = c.steps[i];
            if (s.op == ADD)
                order.add(s.source, at(s.line, s.name));
            else if (s.op == REACH)
                order.reach(s.source, s.line);
            else
                order.close(s.source);
            EXPECT_EQ(names(out), s.emitted) << "after step " << i;
        }
    }
}

// Whatever the interleaving of the sources, the order is that of a stable
// sort by line of their findings, source after source.
TEST(ScriptLineOrder, SameAsAStableSortOfAllSources) {
    std::mt19937 random(20261213);
    for (int trial = 0; trial < 300; ++trial) {
        const int sources = 1 + static_cast<int>(random() % 5);
        std::vector<Findings> made(sources);
        for (int s = 0; s < sources; ++s) {
            int line = static_cast<int>(random() % 3);
            for (int n = static_cast<int>(random() % 12); n > 0; --n) {
                line += static_cast<int>(random() % 3); // ties within a source too
                made[s].push_back(at(line, std::to_string(s) + "." + std::to_string(n)));
            }
        }
        Findings expected;
        for (const Findings &m : made)
            expected.insert(expected.end(), m.begin(), m.end());
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Finding &a, const Finding &b) { return a.line < b.line; });

        Findings out;
        FindingList list(&out);
        ScriptLineOrder order(&list, sources);
        std::vector<size_t> next(sources, 0);
        std::vector<bool> closed(sources, false);
        for (int open = sources; open > 0;) {
            const int s = static_cast<int>(random() % sources);
            if (closed[s])
                continue;
            if (next[s] == made[s].size()) {
                order.close(s);
                closed[s] = true;
                --open;
            } else if (random() % 3 == 0) {
                order.reach(s, made[s][next[s]].line); // as far as its next finding
            } else {
                order.add(s, made[s][next[s]++]);
            }
        }
        ASSERT_EQ(names(out), names(expected)) << "trial " << trial;
    }
}

// The program writes each finding as it comes; what it writes is what the
// reports make of the same findings all held, in every format.
TEST(ReportStream, ProgramOutputIsTheReportOfTheHeldFindings) {
    struct Case {
        const char *folder;
        const char *script; // below the fixture root, or nullptr
        bool verbose;
    } cases[] = {
        {"script", nullptr, false},
        {"script", nullptr, true},
        {"clean", "scripts/game_in_block.dat", true},
        {"clean", "scripts/outside_block.dat", false},
        {"clean", "scripts/lone_cr_places.dat", true},
        {"clean", nullptr, false},
    };
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    for (const Case &c : cases) {
        CheckOptions options;
        options.folder = kRoot + "/" + c.folder;
        if (c.script)
            options.script = kRoot + "/" + c.script;
        Findings findings;
        ASSERT_TRUE(titlecheck_run(options, &findings));
        if (!c.verbose)
            finding_drop_info(&findings);
        const std::string args = std::string(c.verbose ? "--verbose " : "") +
                                 (c.script ? "--script '" + options.script + "' " : "") + "'" +
                                 options.folder + "'";
        const std::string summary = report_summary(findings) + "\n";
        const struct Format {
            const char *name;
            std::string report, err;
        } formats[] = {
            {"text", report_text(findings, false) + summary, ""},
            {"json", report_json(findings), summary},
            {"sarif", report_sarif(findings, cwd), summary},
        };
        for (const Format &f : formats) {
            SCOPED_TRACE(args + " --format " + f.name);
            const ProgramRun run =
                run_program("--no-color --format " + std::string(f.name) + " " + args, nullptr);
            EXPECT_EQ(run.out, f.report);
            EXPECT_EQ(run.err, f.err);
            EXPECT_EQ(run.exit_code, finding_exit_code(findings));
        }
    }
}

namespace {

// A script of blocks whose every record overruns its text, with the !GAME
// line last: started by hand, lexmend reports each block too.
std::string write_overrunning_script(int blocks, int records) {
    const std::string path = "/tmp/titlecheck-overrun-" + std::to_string(getpid()) + ".dat";
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return "";
    for (int b = 0; b < blocks; ++b) {
        fprintf(file, "!SJIS = element %d\r\n", b);
        for (int r = 0; r < records; ++r)
            fprintf(file, "k%d = replacement %d of block %d\r\n", r, r, b);
        fputs("!END\r\n", file);
    }
    fputs("!GAME = Veltane\r\n", file);
    fclose(file);
    return path;
}

size_t occurrences(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(ReportStream, ManyOverrunningRecordsAreCountedExactly) {
    const int blocks = 200, records = 60;
    const size_t overruns = blocks * records;
    const std::string script = write_overrunning_script(blocks, records);
    ASSERT_FALSE(script.empty());
    const std::string args = "--script '" + script + "' '" + kRoot + "/clean'";
    const std::string count = std::to_string(overruns + blocks) +
                              " findings: " + std::to_string(overruns) + " errors, " +
                              std::to_string(blocks) + " warnings\n";

    const ProgramRun text = run_program("--no-color " + args);
    EXPECT_EQ(text.exit_code, 2);
    EXPECT_EQ(occurrences(text.out, "[script-overwrite]\n"), overruns);
    EXPECT_EQ(occurrences(text.out, "[script-hand-block]\n"), static_cast<size_t>(blocks));
    EXPECT_EQ(text.out.substr(text.out.rfind('\n', text.out.size() - 2) + 1), count);
    const ProgramRun json = run_program("--format json " + args, nullptr);
    EXPECT_EQ(occurrences(json.out, "\n"), overruns + blocks);
    EXPECT_EQ(json.err, count);
    const ProgramRun sarif = run_program("--format sarif " + args, nullptr);
    EXPECT_EQ(occurrences(sarif.out, "\"ruleId\":\"script-overwrite\""), overruns);
    EXPECT_EQ(sarif.err, count);

    // In line order, each block's report by the hand-started run before its
    // records' findings; with --verbose the summary first, counting them all.
    Findings all, findings;
    CheckOptions options;
    options.folder = kRoot + "/clean";
    options.script = script;
    ASSERT_TRUE(titlecheck_run(options, &all));
    for (const Finding &f : all)
        if (f.file == script)
            findings.push_back(f);
    ASSERT_EQ(findings.size(), overruns + blocks + 1);
    EXPECT_EQ(findings[0].rule, RULE_SCRIPT_SUMMARY);
    EXPECT_NE(findings[0].message.find(std::to_string(blocks) + " block(s) and " +
                                       std::to_string(overruns) + " replacement(s)"),
              std::string::npos)
        << findings[0].message;
    for (size_t i = 1; i < findings.size(); ++i) {
        const int per_block = records + 2; // !SJIS, the records, !END
        const int line = findings[i].line;
        const bool sjis_line = (line - 1) % per_block == 0;
        ASSERT_GE(line, findings[i - 1].line) << i;
        ASSERT_EQ(findings[i].rule, sjis_line ? RULE_SCRIPT_HAND_BLOCK : RULE_SCRIPT_OVERWRITE)
            << "line " << line;
    }
    remove(script.c_str());
}
