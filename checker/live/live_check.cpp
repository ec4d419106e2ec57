#include "checker/live/live.h"

#include "checker/host/host.h"
#include "checker/checks/install.h"
#include "checker/live/live_games.h"
#include "checker/live/live_host.h"
#include "checker/live/live_run.h"
#include "checker/live/live_texts.h"
#include "checker/script/script_check.h"

#include <algorithm>
#include <set>

namespace {

const char kScriptName[] = "lexmend.dat";

bool find_game(uint32_t pid, LiveGame *game, std::vector<LiveGame> *games, std::string *error) {
    switch (live_host_find_game(pid, game, games)) {
    case LIVE_GAME_FOUND:
        return true;
    case LIVE_NO_GAME:
        *error = LIVE_NO_GAME_TEXT;
        break;
    case LIVE_NO_PROCESS:
        *error = LIVE_NO_PROCESS_TEXT + std::to_string(pid);
        break;
    case LIVE_NOT_A_GAME:
        *error = "process " + std::to_string(pid) + " (" + game->exe + ")" + LIVE_NOT_A_GAME_TEXT;
        break;
    case LIVE_NEEDS_WINDOWS:
        *error = LIVE_NEEDS_WINDOWS_TEXT;
        break;
    }
    return false;
}

// Where the live check has measured a record's room, the script check's
// reckoning from the lengths alone gives way to it.
void drop_static_lengths(const Findings &live, Findings *findings) {
    std::set<int> measured;
    for (const Finding &f : live)
        if (f.rule == RULE_LIVE_WRITE || f.rule == RULE_LIVE_OVERWRITE)
            measured.insert(f.line);
    findings->erase(std::remove_if(findings->begin(), findings->end(),
                                   [&](const Finding &f) {
                                       return f.rule == RULE_SCRIPT_OVERWRITE &&
                                              measured.count(f.line);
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
    return host_probe(script) == HOST_FILE ? script : std::string();
}

// The warning when more than one game runs and none was named.
void add_games(const std::vector<LiveGame> &games, const LiveGame &taken, const std::string &label,
               Findings *findings) {
    const std::string warning = live_games_warning(games, taken);
    if (warning.empty())
        return;
    finding_add(findings, RULE_LIVE_GAMES, label, 0, warning);
    finding_number(&findings->back(), "processId", taken.pid);
    finding_texts(&findings->back(), "games", live_games_named(games));
}

} // namespace

bool live_find_game(uint32_t pid, LiveGame *game, std::vector<LiveGame> *games,
                    std::string *error) {
    return find_game(pid, game, games, error);
}

bool live_check(const LiveOptions &options, Findings *findings, std::string *error,
                bool *script_checked) {
    *script_checked = false;
    std::string script = known_script(options);
    Findings script_findings;
    // The script's own findings stand whatever becomes of the game.
    const auto check_script = [&]() {
        script_check(script, install_label(script), &script_findings);
        *script_checked = true;
        if (options.unfinished) {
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
    LiveGame game{};
    std::vector<LiveGame> games;
    if (!find_game(options.pid, &game, &games, error))
        return stop();
    GameProcess process = live_host_open(game.pid);
    if (!process) {
        *error = LIVE_CANNOT_OPEN_TEXT + std::to_string(game.pid) + " (" + game.exe + ")";
        return stop();
    }
    if (script.empty()) {
        const std::string folder =
            options.folder.empty() ? live_host_folder(process) : options.folder;
        if (!folder.empty())
            script = host_join(folder, kScriptName);
        if (script.empty() || host_probe(script) != HOST_FILE) {
            *error = script.empty() ? std::string(LIVE_NO_FOLDER_TEXT)
                                    : LIVE_NO_SCRIPT_TEXT + host_path_utf8(script);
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
    if (options.pid == 0)
        add_games(games, game, label, &live);
    const bool whole = live_run(process, script, label, &live);
    live_host_close(process);
    if (!whole) {
        *error = LIVE_ENDED_TEXT;
        return stop();
    }
    drop_static_lengths(live, &script_findings);
    findings->insert(findings->end(), script_findings.begin(), script_findings.end());
    findings->insert(findings->end(), live.begin(), live.end());
    return true;
}
