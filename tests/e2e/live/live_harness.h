// The stand-in game (tests/e2e/testgame) holding texts while programs run
// against it in turn (titlecheck --live, then lexmend), and titlecheck's JSON
// findings read back.
#pragma once

#include "tests/e2e/lexmend/game_harness.h"

#include <string>
#include <vector>

// A program the game starts; in args, %pid% stands for the game's process id
// and %work% for the folder that holds lexmend.dat.
struct ChildSpec {
    std::string exe;
    std::string args;
};

struct ChildRun {
    bool exited = false;
    DWORD exit_code = 0;
    std::vector<RobotBox> boxes;
    std::vector<std::string> regions; // the game's regions once the program has ended
    std::string log;                  // its standard output and error
};

struct GameSteps {
    bool reported = false;
    std::vector<uintptr_t> bases; // where each region lies in the game
    std::vector<ChildRun> children;
};

// Runs game with regions in its memory and script as lexmend.dat in the
// children's working folder; extra holds further instruction lines.
GameSteps run_game_children(const std::string &game, const std::vector<RegionSpec> &regions,
                            const std::string &script, const std::vector<ChildSpec> &children,
                            const std::string &extra = "");

// A game started to hold its regions until the test ends it (end(), or
// when this goes). It ends with the test program too, however that ends;
// its own limit, far beyond any test, is a backstop only.
class HeldGame {
  public:
    // False when the game did not get its regions in place; extra holds
    // further instruction lines.
    bool start(const std::string &game, const std::vector<RegionSpec> &regions,
               const std::string &extra = "");
    // Ends the game and waits for it; false when it was no longer running
    // (it ended on its own) or does not end.
    bool end();
    ~HeldGame();
    // The bytes of the game's regions now, laid out as `regions` (the ones it
    // was started with); a region that cannot be read comes back short.
    std::vector<std::string> memory(const std::vector<RegionSpec> &regions) const;
    RobotProcess process;
    std::vector<uintptr_t> bases;

  private:
    std::string own_;
};

std::string titlecheck_path();

// Runs titlecheck.exe with args from this test program (no game as parent).
ChildRun run_titlecheck(const std::string &args);

// The same with a Unicode command line, as Explorer or a shell of any
// language starts it.
ChildRun run_titlecheck(const std::wstring &args);

// ASCII text, and Shift-JIS text, as UTF-16 for a command line.
std::wstring wide_ascii(const std::string &ascii);
std::wstring wide_sjis(const std::string &sjis);

// Starts titlecheck.exe with its output and errors going to log_path.
bool start_titlecheck(const std::string &args, const std::string &log_path, RobotProcess *out);

// Reads log_path into *seen until it holds text, the run ends or a minute
// (times the machine's factor) passes; *seen is then what was read last.
void wait_for_log(const RobotProcess &run, const std::string &log_path, const std::string &text,
                  std::string *seen);

// The fields of titlecheck's JSON lines that the tests read.
struct JsonFinding {
    int line = 0; // 0 for none
    std::string severity;
    std::string rule;
    std::string message;
    std::string json; // the whole line, for the fields of each finding
};

std::vector<JsonFinding> json_findings(const std::string &out);

// The JSON lines of a program's output (progress and messages left out).
std::vector<std::string> json_lines(const std::string &out);

// A field of a JSON line: a string (unescaped; "" when absent), a number
// (false when absent) or an array of strings.
std::string json_text(const std::string &json, const std::string &key);
bool json_number(const std::string &json, const std::string &key, uint64_t *number);
// A field that is no string (a number, true, false, null or an object of
// plain values) as written; "" when absent or a string.
std::string json_value(const std::string &json, const std::string &key);
std::vector<std::string> json_texts(const std::string &json, const std::string &key);

// The SARIF log in a program's output: the line that opens it ("" when
// none), whatever the program wrote on standard error around it.
std::string sarif_log_of(const std::string &output);

// Keeps a SARIF log that titlecheck wrote, as NAME.sarif in the build tree's
// live-sarif folder, where the test e2e_live_sarif validates every log once
// the live tests have run. NAME is unique among the tests; false when the
// log is empty or cannot be written.
bool keep_sarif_log(const std::string &name, const std::string &log);

// Each region's bytes as laid out before any run.
std::vector<std::string> laid_out(const std::vector<RegionSpec> &regions);

// "0x01660040": an address as titlecheck writes it.
std::string address_text(uintptr_t address);

// Whether findings hold one of rule on line whose message holds part.
bool has_finding(const std::vector<JsonFinding> &findings, int line, const std::string &rule,
                 const std::string &part);
