/*
 * Checks that the panel's Uninstall button can run the uninstaller in the data folder with the
 * title from Start.ini. It reads the file and reports it missing or empty. It then composes the
 * command line the launcher would pass and reports a line that cannot be composed or one whose
 * title was escaped. It relies on the CheckedSettings that settings_check filled.
 */
#include "checker/checks/file_read.h"
#include "checker/host/host.h"
#include "checker/checks/settings_check.h"
#include "launcher/uninstall.h"

namespace {

const char kDoesNothing[] = "the Uninstall button does nothing, without a message";

} // namespace

void uninstaller_check(const InstallFolder &folder, const CheckedSettings &settings,
                       Findings *findings) {
    const std::string path = host_join(folder.data, uninstall_program_name);
    const std::string label = install_label(path);
    std::vector<uint8_t> bytes;
    const HostRead read = checks_read_file(path, label, kDoesNothing, findings, &bytes);
    // A folder or an oversized file ends the check with no finding added here.
    if (read == READ_NOT_A_FILE || read == READ_TOO_LARGE)
        return;
    // A failed read and a zero-byte file both count as missing.
    if (read != READ_OK || bytes.empty()) {
        finding_add(findings, RULE_UNINSTALLER_MISSING, label, 0,
                    std::string(uninstall_program_name) + " is missing or empty in " +
                        install_data_folder_name(folder) + ": " + kDoesNothing);
        return;
    }
    char line[UNINSTALL_COMMAND_LINE_SIZE];
    if (!uninstall_compose_command_line(line, sizeof line, folder.program_shown.c_str(),
                                        settings.title_name.c_str())) {
        finding_add(findings, RULE_UNINSTALLER_COMMAND_LINE, label, 0,
                    "the uninstaller's command line cannot be composed from the program folder "
                    "and TITLE_NAME (too long, or not well-formed Shift-JIS): the Uninstall "
                    "button does nothing, without a message");
        return;
    }
    // Escaping shows as a difference from the plain composition.
    const std::string plain =
        "/PATH=\"" + folder.program_shown + "\" /TITLE=\"" + settings.title_name + "\"";
    if (plain != line)
        finding_add(findings, RULE_UNINSTALLER_ESCAPED, label, 0,
                    "TITLE_NAME holds quotes or backslashes; the uninstaller receives them "
                    "escaped by the Windows command-line rules, and a standard parser reads the "
                    "title back exactly: " +
                        host_to_utf8(line));
}
