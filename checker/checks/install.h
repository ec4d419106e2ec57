// The install folder as Start sees it: the program folder, and the data
// folder that settings and files come from.
#pragma once
#include <string>

struct InstallFolder {
    std::string program;       // path of the program folder on this machine
    std::string data;          // the program folder, or its VELTANEDATA folder
    bool has_data_folder;      // VELTANEDATA is a folder
    std::string program_shown; // as Start names the program folder (Shift-JIS)
    std::string data_shown;    // as Start names the data folder (Shift-JIS)
};

// False when path is not a folder.
bool install_open(const std::string &path, InstallFolder *folder);

// The folder settings and files come from, as findings name it: "the data
// folder VELTANEDATA" or "the program folder".
const char *install_data_folder_name(const InstallFolder &folder);

// How a file of the folder is named in findings (UTF-8).
std::string install_label(const std::string &host_path);
