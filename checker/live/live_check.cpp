#include "checker/live/live.h"

#include "checker/host/host.h"
#include "checker/checks/install.h"
#include "checker/live/live_host.h"
#include "checker/live/live_run.h"
#include "checker/live/live_texts.h"
#include "checker/script/script_check.h"

#include <algorithm>
#include <set>

namespace {

const char kScriptName[] = "lexmend.dat";

bool find_game(uint32_t pid, LiveGame *game, std::string *error) {
    switch (live_host_find_game(pid, game)) {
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

} // namespace

bool live_find_game(uint32_t pid, LiveGame *game, std::string *error) {
    return find_game(pid, game, error);
}

bool live_check(const LiveOptions &options, Findings *findings, std::string *error) {
    LiveGame game{};
    if (!find_game(options.pid, &game, error))
        return false;
    GameProcess process = live_host_open(game.pid);
    if (!process) {
        *error = LIVE_CANNOT_OPEN_TEXT + std::to_string(game.pid) + " (" + game.exe + ")";
        return false;
    }
    const std::string folder = options.folder.empty() ? live_host_folder(process) : options.folder;
    std::string script = options.script;
    if (script.empty() && !folder.empty())
        script = host_join(folder, kScriptName);
    if (script.empty() || host_probe(script) != HOST_FILE) {
        *error = script.empty() ? std::string(LIVE_NO_FOLDER_TEXT)
                                : LIVE_NO_SCRIPT_TEXT + host_path_utf8(script);
        live_host_close(process);
        return false;
    }
    const std::string label = install_label(script);
    Findings script_findings;
    script_check(script, label, &script_findings);
    Findings live;
    finding_add(&live, RULE_LIVE_GAME, label, 0,
                "held against " + game.exe + ", process " + std::to_string(game.pid) +
                    ", opened to read only");
    const bool whole = live_run(process, script, label, &live);
    live_host_close(process);
    if (!whole) {
        *error = LIVE_ENDED_TEXT;
        return false;
    }
    drop_static_lengths(live, &script_findings);
    findings->insert(findings->end(), script_findings.begin(), script_findings.end());
    findings->insert(findings->end(), live.begin(), live.end());
    return true;
}
