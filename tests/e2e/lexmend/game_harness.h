// Runs the stand-in game (tests/e2e/testgame) with texts placed in its memory
// and a patch script in the patcher's working directory, and reads back what
// the game saw: the patcher's exit code, its boxes, the game's memory.
#pragma once

#include "tests/e2e/robot/robot.h"

#include <functional>
#include <string>
#include <vector>

constexpr size_t kPage = 4096;

// Bytes placed at an offset of a region.
struct Put {
    size_t offset;
    std::string bytes;
};

// A region of the game's memory: committed read-write pages, each region apart
// from the next, in address order as listed.
struct RegionSpec {
    size_t pages = 1;
    std::vector<Put> puts;
    bool noaccess = false;
};

struct GameResult {
    bool reported = false; // the game ran and wrote its report
    bool exited = false;   // the patcher ended within the time limit
    DWORD exit_code = 0;
    std::vector<RobotBox> boxes;
    std::vector<std::string> regions; // each region's bytes after the run
};

// A region's bytes as laid out before the run.
std::string region_bytes(const RegionSpec &layout);

// `bytes` with `text` and its terminating zero written at `offset`, the way
// the patcher writes a replacement.
void write_text(std::string *bytes, size_t offset, const std::string &text);

// Bytes as lower-case hexadecimal, as the stand-in game takes and reports
// them, and back.
std::string hex_text(const std::string &bytes);
std::string hex_bytes(const std::string &hex);

// The text's lines, without their line feeds.
std::vector<std::string> split_lines(const std::string &text);

// The stand-in game's "region" and "put" instruction lines for regions.
std::string region_instructions(const std::vector<RegionSpec> &regions);

// Folder holding copies of the stand-in game under other names; created once.
class GameCopies {
  public:
    GameCopies();
    ~GameCopies();
    // A copy of the game at `relative` (e.g. "a\\Veltane.exe") under the root.
    std::string make(const std::string &relative);
    const std::string &root() const { return root_; }

  private:
    std::string root_;
};

std::string lexmend_path();
std::string testgame_path();

// The error box text for a message, and the not-stand-alone notice.
std::string error_text(const std::string &message);
std::string notice_text(const std::string &name);
RobotBox error_box(const std::string &message);
RobotBox notice_box(const std::string &name);

// Runs `game` (a path) with `regions` in its memory; `script` (when given)
// becomes lexmend.dat in the patcher's working directory; `args` goes on the
// patcher's command line; `deny` shuts the game's process to every opener.
GameResult run_game(const std::string &game, const std::vector<RegionSpec> &regions,
                    const std::string *script, const std::string &args = "", bool deny = false);

// Starts the patcher with this test program as its parent (not a game).
GameResult run_by_hand(const std::string *script, const std::string &args = "");

// Runs every job, a few at a time (a patcher's box holds its run for a while
// under Wine), and returns their results in the order given.
std::vector<GameResult> run_all(const std::vector<std::function<GameResult()>> &jobs);

bool operator==(const RobotBox &a, const RobotBox &b);
void PrintTo(const RobotBox &box, std::ostream *os);
