#include "tests/e2e/lexmend/game_harness.h"

#include <cstdlib>
#include <atomic>
#include <ostream>
#include <thread>

namespace {

// Backstops for a hang, scaled by robot_limit: four games run at once, and
// lexmend walks a game's memory once per block (in the guest under other
// work, one run with boxes took more than 80 s).
constexpr DWORD kPatcherLimit = 40000;
// The wait on the game outlasts the patcher timeout handed to the game in its instructions, so the
// game still has time to write its report.
constexpr DWORD kGameLimit = kPatcherLimit + 10000;

// Resolves relative parts, such as the ".." used by lexmend_path, against the current directory.
std::string full_path(const std::string &path) {
    char full[MAX_PATH] = {};
    GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return full;
}

// An "exit N" line means the patcher ended in time and gives its decimal exit code. Each "box"
// line adds one box, in report order. Each "region" line adds that region's bytes, in the order
// reported. Any other line is ignored. reported is set for any report read, so a report with no
// exit line leaves exited false.
GameResult parse_report(const std::string &text) {
    GameResult r;
    r.reported = true;
    for (const std::string &line : split_lines(text)) {
        if (line.compare(0, 5, "exit ") == 0) {
            r.exited = true;
            r.exit_code = strtoul(line.c_str() + 5, nullptr, 10);
        } else if (line.compare(0, 4, "box ") == 0) {
            // The caption's hex holds no spaces, so the first space after "box " separates it from
            // the text's hex.
            size_t space = line.find(' ', 4);
            r.boxes.push_back(
                {hex_bytes(line.substr(4, space - 4)), hex_bytes(line.substr(space + 1))});
        } else if (line.compare(0, 7, "region ") == 0) {
            // The word after "region " is skipped; only the hex after the next space is kept.
            r.regions.push_back(hex_bytes(line.substr(line.find(' ', 7) + 1)));
        }
    }
    return r;
}

} // namespace

// Each byte becomes two lower-case digits, high nibble first: byte 0xB0 gives "b0", and an empty
// input gives an empty string.
std::string hex_text(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

std::string hex_bytes(const std::string &hex) {
    std::string bytes;
    // Two digits make each byte, and an odd trailing digit is dropped, so "abc" yields the single
    // byte 0xAB.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    }
    return bytes;
}

// Splits on '\n' only, so a '\r' stays at the end of its line. A final line feed adds no empty
// line, but two in a row do: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

std::string region_instructions(const std::vector<RegionSpec> &regions) {
    std::string ins;
    for (const RegionSpec &r : regions) {
        // Writes one "region" line per spec, in list order, then that region's puts with decimal
        // offsets and hex bytes. For example, {1, {{16, "AB"}}} gives "region 1\nput 16 4142\n".
        ins += "region " + std::to_string(r.pages) + (r.noaccess ? " noaccess" : "") + "\n";
        for (const Put &p : r.puts) {
            ins += "put " + std::to_string(p.offset) + " " + hex_text(p.bytes) + "\n";
        }
    }
    return ins;
}

// Starts from pages times kPage zeros, then overlays each put in list order, so a later put wins
// where two overlap. The noaccess flag does not change the expected bytes.
std::string region_bytes(const RegionSpec &layout) {
    std::string bytes(layout.pages * kPage, '\0');
    for (const Put &p : layout.puts) {
        bytes.replace(p.offset, p.bytes.size(), p.bytes);
    }
    return bytes;
}

void write_text(std::string *bytes, size_t offset, const std::string &text) {
    // Replaces text.size()+1 bytes so the zero lands right after the text. Bytes past it keep
    // their old values, which is how a shorter replacement leaves the rest of an old text behind.
    bytes->replace(offset, text.size() + 1, text + std::string(1, '\0'));
}

std::string lexmend_path() {
    return full_path(robot_self_dir() + "\\..\\bin\\lexmend.exe");
}
std::string testgame_path() {
    return robot_self_dir() + "\\e2e_testgame.exe";
}

// The root is made once per object and removed, with everything under it, by the destructor.
GameCopies::GameCopies() : root_(robot_make_temp_dir("games")) {}
GameCopies::~GameCopies() {
    robot_remove_tree(root_);
}

// Only the immediate parent folder is created, so relative holds at most one folder level under
// the root. A copy already there is reused, so tests asking for the same name share one file.
std::string GameCopies::make(const std::string &relative) {
    std::string path = root_ + "\\" + relative;
    size_t slash = path.find_last_of('\\');
    CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
    if (!robot_file_exists(path)) {
        robot_copy_file(testgame_path(), path);
    }
    return path;
}

// For example, "unable to open lexmend.dat" gives "Error: unable to open lexmend.dat.".
std::string error_text(const std::string &message) {
    return "Error: " + message + ".";
}

std::string notice_text(const std::string &name) {
    return "This is not a stand-alone application.\nTo play " + name +
           ", please launch the game normally.";
}

RobotBox error_box(const std::string &message) {
    return {"lexmend error", error_text(message)};
}
RobotBox notice_box(const std::string &name) {
    return {"lexmend", notice_text(name)};
}

GameResult run_game(const std::string &game, const std::vector<RegionSpec> &regions,
                    const std::string *script, const std::string &args, bool deny) {
    GameResult result;
    // work holds only lexmend.dat and is the patcher's working directory; own holds the
    // instruction file and the report. Both are removed before returning, whatever the outcome.
    std::string work = robot_make_temp_dir("work");
    std::string own = robot_make_temp_dir("game");
    if (script) {
        robot_write_file(work + "\\lexmend.dat", *script);
    }
    std::string ins = "result " + own + "\\report.txt\n" + "child " + lexmend_path() + "\n" +
                      "workdir " + work + "\n" + "timeout " + std::to_string(kPatcherLimit) + "\n";
    if (!args.empty()) {
        ins += "args " + args + "\n";
    }
    if (deny) {
        ins += "deny\n";
    }
    ins += region_instructions(regions);
    robot_write_file(own + "\\instructions.txt", ins);

    RobotProcess p;
    // code starts non-zero, so a failed start, a timed-out wait or a non-zero game exit all leave
    // result at its default, with reported false.
    DWORD code = 1;
    if (robot_start(game.c_str(), (own + "\\instructions.txt").c_str(), own.c_str(), &p) &&
        robot_wait_exit(p, kGameLimit, &code) && code == 0) {
        std::string report;
        if (robot_read_file(own + "\\report.txt", &report)) {
            result = parse_report(report);
        }
    }
    robot_close(&p);
    robot_remove_tree(work);
    robot_remove_tree(own);
    return result;
}

// The patcher's parent is this test program, and robot_run_closing_boxes waits up to
// kPatcherLimit, recording the boxes it closes. No game writes a report here, so reported only
// says that the patcher started.
GameResult run_by_hand(const std::string *script, const std::string &args) {
    GameResult result;
    std::string work = robot_make_temp_dir("hand");
    if (script) {
        robot_write_file(work + "\\lexmend.dat", *script);
    }
    RobotProcess p;
    if (robot_start(lexmend_path().c_str(), args.c_str(), work.c_str(), &p)) {
        RobotRun run = robot_run_closing_boxes(p, kPatcherLimit);
        result.reported = true;
        result.exited = run.exited;
        result.exit_code = run.exit_code;
        result.boxes = run.boxes;
    }
    robot_close(&p);
    robot_remove_tree(work);
    return result;
}

// Workers draw indices from one atomic counter, so each job runs once and fills only its own slot,
// which keeps results in the order given. The four threads match the four games the limits above
// are scaled for.
std::vector<GameResult> run_all(const std::vector<std::function<GameResult()>> &jobs) {
    std::vector<GameResult> results(jobs.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            results[i] = jobs[i]();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(worker);
    }
    for (std::thread &t : threads) {
        t.join();
    }
    return results;
}

bool operator==(const RobotBox &a, const RobotBox &b) {
    return a.caption == b.caption && a.text == b.text;
}

// Lets gtest show a failed box as {"caption", "text"}, with the bytes printed as they are.
void PrintTo(const RobotBox &box, std::ostream *os) {
    *os << "{\"" << box.caption << "\", \"" << box.text << "\"}";
}
