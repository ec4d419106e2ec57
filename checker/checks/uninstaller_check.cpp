#include "checker/host/host.h"
#include "checker/checks/settings_check.h"
#include "launcher/uninstall.h"

void uninstaller_check(const InstallFolder &folder, const CheckedSettings &settings,
                       Findings *findings) {
    const std::string path = host_join(folder.data, uninstall_program_name);
    const std::string label = install_label(path);
    std::vector<uint8_t> bytes;
    if (host_probe(path) != 1 || !host_read_file(path, &bytes) || bytes.empty()) {
        finding_add(findings, label, 0, FINDING_ERROR,
                    std::string(uninstall_program_name) + " is missing or empty in " +
                        install_data_folder_name(folder) +
                        ": the Uninstall button does nothing, without a message");
        return;
    }
    char line[UNINSTALL_COMMAND_LINE_SIZE];
    if (!uninstall_compose_command_line(line, sizeof line, folder.program_shown.c_str(),
                                        settings.title_name.c_str())) {
        finding_add(findings, label, 0, FINDING_ERROR,
                    "the uninstaller's command line cannot be composed from the program folder "
                    "and TITLE_NAME (too long, or not well-formed Shift-JIS): the Uninstall "
                    "button does nothing, without a message");
        return;
    }
    // Escaping shows as a difference from the plain composition.
    const std::string plain =
        "/PATH=\"" + folder.program_shown + "\" /TITLE=\"" + settings.title_name + "\"";
    if (plain != line)
        finding_add(findings, label, 0, FINDING_NOTE,
                    "TITLE_NAME holds quotes or backslashes; the uninstaller receives them "
                    "escaped by the Windows command-line rules, and a standard parser reads the "
                    "title back exactly: " +
                        host_to_utf8(line));
}
