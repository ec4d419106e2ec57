#include "checker/titlecheck.h"

#include "checker/host/host.h"
#include "checker/checks/install.h"
#include "checker/checks/name_check.h"
#include "checker/script/script_check.h"
#include "checker/checks/settings_check.h"

namespace {

const char kScriptName[] = "lexmend.dat";
const char kOnlyInData[] =
    "lexmend.dat is in the data folder VELTANEDATA only: the game starts lexmend in its own "
    "working folder, normally the program folder, where lexmend then finds no lexmend.dat and "
    "shows \"unable to open lexmend.dat\"; put it beside the game executable";

} // namespace

bool titlecheck_run(const CheckOptions &options, FindingSink *sink) {
    InstallFolder folder;
    if (!install_open(options.folder, &folder))
        return false;
    // The folder's own checks find a few things each: they are listed first.
    Findings findings;
    CheckedSettings settings;
    settings_check(folder, &findings, &settings);
    picture_check(folder, &findings);
    uninstaller_check(folder, settings, &findings);
    names_check(folder, settings, &findings);
    // The game starts lexmend in its own folder, the program folder.
    const std::string script =
        options.script.empty() ? host_join(folder.program, kScriptName) : options.script;
    const std::string in_data = host_join(folder.data, kScriptName);
    const bool beside_game = !options.script.empty() || host_probe(script) != HOST_MISSING;
    // A script put beside the settings is not where the game starts lexmend.
    const bool in_data_only =
        !beside_game && folder.has_data_folder && host_probe(in_data) != HOST_MISSING;
    if (in_data_only)
        finding_add(&findings, RULE_SCRIPT_NOT_FOUND, install_label(in_data), 0, kOnlyInData);
    for (const Finding &f : findings)
        sink->add(f);
    if (beside_game)
        script_check(script, install_label(script), sink);
    else if (in_data_only)
        script_check(in_data, install_label(in_data), sink);
    return true;
}

bool titlecheck_run(const CheckOptions &options, Findings *findings) {
    FindingList list(findings);
    return titlecheck_run(options, &list);
}
