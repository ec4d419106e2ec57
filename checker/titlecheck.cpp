#include "checker/titlecheck.h"

#include "checker/host/host.h"
#include "checker/checks/install.h"
#include "checker/script/script_check.h"
#include "checker/checks/settings_check.h"

namespace {

const char kScriptName[] = "lexmend.dat";

} // namespace

bool titlecheck_run(const CheckOptions &options, Findings *findings) {
    InstallFolder folder;
    if (!install_open(options.folder, &folder))
        return false;
    CheckedSettings settings;
    settings_check(folder, findings, &settings);
    picture_check(folder, findings);
    uninstaller_check(folder, settings, findings);
    // The game starts lexmend in its own folder, the program folder.
    const std::string script =
        options.script.empty() ? host_join(folder.program, kScriptName) : options.script;
    if (!options.script.empty() || host_probe(script) != HOST_MISSING)
        script_check(script, install_label(script), findings);
    return true;
}
