// Start.ini and the files it names, read as Start reads them at its start.
#pragma once
#include "checker/finding.h"
#include "checker/checks/install.h"

#include <string>

struct CheckedSettings {
    std::string title_name, shortcut_name, icon_name, manual_name, exe_name;
};

// The settings file, its five values in Start's order of checks, and what
// each value leads to (the files, the window class, the shortcut name, the
// uninstaller's command line).
void settings_check(const InstallFolder &folder, Findings *findings, CheckedSettings *settings);

// Start.bmp in the data folder: whether and how the panel draws it.
void picture_check(const InstallFolder &folder, Findings *findings);

// The uninstaller in the data folder and the title it is handed.
void uninstaller_check(const InstallFolder &folder, const CheckedSettings &settings,
                       Findings *findings);
