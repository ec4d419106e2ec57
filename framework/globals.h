// AppGlobals: the framework's process-wide state of the launcher.
#pragma once
#include <cstdint>

enum { APP_SLOT_COUNT = 9, APP_SLOT_SIZE = 260, APP_FOLDER_COUNT = 35, APP_FOLDER_SIZE = 50 };

struct AppGlobals {
    void *instance; // HINSTANCE
    char *command_line;
    int show_command;
    unsigned char os_version[148]; // OSVERSIONINFOA, kept opaque to the core
    char slots[APP_SLOT_COUNT][APP_SLOT_SIZE];
    char folder_names[APP_FOLDER_COUNT][APP_FOLDER_SIZE];
    char program_name[260];
    char class_name[2048];
    char window_name[260];
    char registry_key[300];
    void *host_window; // HWND
    int shutdown_done;
    int mem_tracking;
    uint32_t mem_usage_peak;
    int mem_usage_alarm;
    int mem_error_raised;
    uint32_t start_tick;
    int32_t rng_key;
    int32_t rng_spare; // first reduced generator value; not read by the launcher
};

extern AppGlobals g_app;
