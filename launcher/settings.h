// Start.ini values and the panel state shared by the launcher's modules.
#pragma once
#include "image/dib.h"

enum { SETTING_SIZE = 260 };

struct StartSettings {
    char title_name[SETTING_SIZE];
    char shortcut_name[SETTING_SIZE];
    char icon_name[SETTING_SIZE];
    char manual_name[SETTING_SIZE];
    char exe_name[SETTING_SIZE];
};

struct PanelState {
    void *panel_window; // HWND; null before it exists and after it closed
    int start_switch;
    void *panel_icon; // HICON
    char icon_path[260];
    char ini_path[260];
    DibImage panel_image;
};

extern StartSettings g_settings;
extern PanelState g_panel;
