/*
 * Fills an InstallFolder from a path: the program folder without trailing separators, and the data
 * folder. The data folder is the subfolder named panel_data_folder when that is a folder, and the
 * program folder otherwise, each kept both as a local path and as Start names it.
 */
#include "checker/checks/install.h"

#include "checker/host/host.h"
#include "launcher/panel.h"

bool install_open(const std::string &path, InstallFolder *folder) {
    if (host_probe(path) != HOST_FOLDER)
        return false;
    std::string program = path;
    // Trims "game//" to "game" so joins do not double separators; size > 1 keeps a lone "/" whole.
    while (program.size() > 1 && (program.back() == '/' || program.back() == '\\'))
        program.pop_back();
    folder->program = program;
    folder->program_shown = host_shown_path(program);
    const std::string data = host_join(program, panel_data_folder);
    folder->has_data_folder = host_probe(data) == HOST_FOLDER;
    folder->data = folder->has_data_folder ? data : program;
    // The shown path is joined with a backslash, as Windows names it, not with host_join.
    folder->data_shown = folder->has_data_folder ? folder->program_shown + "\\" + panel_data_folder
                                                 : folder->program_shown;
    return true;
}

const char *install_data_folder_name(const InstallFolder &folder) {
    return folder.has_data_folder ? "the data folder VELTANEDATA" : "the program folder";
}

std::string install_label(const std::string &host_path) {
    return host_path_utf8(host_path);
}
