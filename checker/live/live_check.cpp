/*
 * Runs the live check. It checks a script whose path is known up front, then opens the running
 * game. Otherwise it finds lexmend.dat in the game's folder once the game is open and checks it
 * there. It then gathers live findings from the game's memory and appends them after the script's
 * own. Every failure returns false with only the script's findings, which are never lost to a game
 * that ends.
 */
#include "checker/live/live.h"

#include "checker/host/host.h"
#include "checker/checks/install.h"
#include "checker/live/live_games.h"
#include "checker/live/live_host.h"
#include "checker/live/live_findings.h"
#include "checker/live/live_memory.h"
#include "checker/live/live_messages.h"
#include "checker/script/script_check.h"

#include <algorithm>
#include <set>

namespace {

const char kScriptName[] = "lexmend.dat";

// Where the live check has measured a record's room, the script check's
// reckoning from the lengths alone gives way to it; and a value's trailing
// blanks that the game shows cover an old text's tail are meant.
void drop_static_lengths(const Findings &live, Findings *findings) {
    // Keyed by script line: measured holds lines whose room the game showed, covering those whose
    // blank tail covers old text.
    std::set<int> measured, covering;
    for (const Finding &f : live) {
        if (f.rule == RULE_LIVE_WRITE || f.rule == RULE_LIVE_OVERWRITE)
            measured.insert(f.line);
        if (f.rule == RULE_LIVE_TAIL_COVERED)
            covering.insert(f.line);
    }
    findings->erase(
        std::remove_if(findings->begin(), findings->end(),
                       [&](const Finding &f) {
                           return (f.rule == RULE_SCRIPT_OVERWRITE && measured.count(f.line)) ||
                                  (f.rule == RULE_SCRIPT_VALUE_BLANK && covering.count(f.line));
                       }),
        findings->end());
}

// The script when its path is known before the game is: given, or in the
// given install folder.
std::string known_script(const LiveOptions &options) {
    if (!options.script.empty())
        return options.script;
    if (options.folder.empty())
        return std::string();
    const std::string script = host_join(options.folder, kScriptName);
    // An absent file gives "", so the folder of the game's executable is tried once the game is
    // open.
    return host_probe(script) == HOST_FILE ? script : std::string();
}

// The warning when more than one game runs and none was named.
void add_games(const LiveOpenGame &open, const std::string &label, Findings *findings) {
    if (open.warning.empty())
        return;
    finding_add(findings, RULE_LIVE_GAMES, label, 0, open.warning);
    finding_number(&findings->back(), "processId", open.game.pid);
    finding_texts(&findings->back(), "games", live_games_named(open.games, open.folders));
}

} // namespace

int live_exit_code(bool finished, const Findings &findings) {
    // 3 means unfinished, whatever the findings hold.
    return finished ? finding_exit_code(findings) : 3;
}

bool live_check(const LiveOptions &options, Findings *findings, std::string *error,
                bool *script_checked) {
    *script_checked = false;
    std::string script = known_script(options);
    Findings script_findings;
    // The script's own findings stand whatever becomes of the game.
    const auto check_script = [&]() {
        // Runs at most once: before the game is opened when the path is known, else after the
        // game's folder yields it.
        script_check(script, install_label(script), &script_findings);
        *script_checked = true;
        if (options.unfinished) {
            // The unfinished output is built from the script's findings now, before the walk, and
            // handed to live_host_on_end.
            const LiveOutput end =
                options.unfinished(script_findings, true, LIVE_ENDED_TEXT, options.context);
            live_host_on_end(end.out, end.err);
        }
    };
    const auto stop = [&]() {
        *findings = script_findings;
        return false;
    };
    if (!script.empty())
        check_script();
    LiveOpenGame open;
    if (!live_games_open(options.pid, &open, error))
        return stop();
    const LiveGame &game = open.game;
    GameProcess process = open.process;
    if (script.empty()) {
        const std::string folder =
            options.folder.empty() ? live_host_folder(process) : options.folder;
        if (!folder.empty())
            script = host_join(folder, kScriptName);
        if (script.empty() || host_probe(script) != HOST_FILE) {
            *error = script.empty() ? std::string(LIVE_NO_FOLDER_TEXT)
                                    : LIVE_NO_SCRIPT_TEXT + host_path_utf8(script);
            // Each failure after the game is opened closes the process before returning.
            live_host_close(process);
            return stop();
        }
        check_script();
    }
    const std::string label = install_label(script);
    Findings live;
    finding_add(&live, RULE_LIVE_GAME, label, 0,
                "held against " + game.exe + ", process " + std::to_string(game.pid) +
                    ", opened to read only");
    add_games(open, label, &live);
    const bool whole = live_findings(live_host_source(process), live_memory_pointer_size(process),
                                     script, label, &live, error);
    live_host_close(process);
    if (!whole)
        return stop();
    // Runs only after a whole walk, so the static findings are dropped on complete live evidence.
    drop_static_lengths(live, &script_findings);
    findings->insert(findings->end(), script_findings.begin(), script_findings.end());
    findings->insert(findings->end(), live.begin(), live.end());
    return true;
}
