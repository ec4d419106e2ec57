/*
 * Parses a result file into recorded runs and polls it until enough have arrived. A "run" line
 * opens a record, "key=value" lines fill the newest one, and "end" marks it finished;
 * robot_wait_runs rereads the whole file every 50 ms.
 */
#include "tests/e2e/robot/robot.h"

std::vector<RecordedRun> robot_read_runs(const std::string &result_file) {
    std::vector<RecordedRun> runs;
    std::string text;
    if (!robot_read_file(result_file, &text))
        return runs;
    bool complete = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            break; // a line still being written
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line == "run") {
            runs.emplace_back();
            complete = false;
        } else if (line == "end") {
            complete = true;
        } else if (!runs.empty()) {
            // Split at the first '=', so "a=b=c" gives key "a" and value "b=c"; a repeated key
            // keeps its last value, and lines before any "run" are dropped.
            size_t eq = line.find('=');
            if (eq != std::string::npos)
                runs.back()[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    // A last record with no "end" after it may still be being written, so it is left out until a
    // later read.
    if (!runs.empty() && !complete)
        runs.pop_back();
    return runs;
}

std::vector<RecordedRun> robot_wait_runs(const std::string &result_file, size_t count,
                                         DWORD timeout_ms) {
    timeout_ms = robot_limit(timeout_ms);
    DWORD start = GetTickCount();
    for (;;) {
        std::vector<RecordedRun> runs = robot_read_runs(result_file);
        // Unsigned subtraction keeps the elapsed time right across a tick-count wrap; on time-out
        // the caller gets what was read, possibly fewer than count.
        if (runs.size() >= count || GetTickCount() - start > timeout_ms)
            return runs;
        Sleep(50);
    }
}
