// Which desktop the shortcut goes to, read from the shell's folder values.
#include <windows.h>
#include <cstring>
#include "framework/files.h"
#include "launcher/shortcut.h"

namespace {

// The value's type is not examined; a value that fills the buffer without a
// terminator counts as unreadable, so the buffer always ends up terminated.
int query_value(HKEY root, const char *sub_key, const char *value_name, char *buffer, int size) {
    if (size <= 0)
        return 1;
    buffer[0] = '\0';
    if (sub_key == nullptr || sub_key[0] == '\0')
        return 1;
    HKEY key = nullptr;
    // Full access on purpose: a user who may not open the machine-wide key so
    // gets the shortcut on the own desktop.
    if (RegOpenKeyExA(root, sub_key, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return 1;
    DWORD type = 0;
    DWORD got = static_cast<DWORD>(size);
    const LONG status =
        RegQueryValueExA(key, value_name, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &got);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || got > static_cast<DWORD>(size) ||
        (got > 0 && memchr(buffer, 0, got) == nullptr)) {
        buffer[0] = '\0';
        return 1;
    }
    if (got == 0) // an empty value stores no bytes at all
        buffer[0] = '\0';
    return 0;
}

} // namespace

int shortcut_query_machine_value(const char *sub_key, const char *value_name, char *buffer,
                                 int size) {
    return query_value(HKEY_LOCAL_MACHINE, sub_key, value_name, buffer, size);
}

int shortcut_query_user_value(const char *sub_key, const char *value_name, char *buffer, int size) {
    return query_value(HKEY_CURRENT_USER, sub_key, value_name, buffer, size);
}

int shortcut_user_desktop_folder(char *buffer, int size) {
    return shortcut_query_user_value(shortcut_shell_folders_key, "Desktop", buffer, size);
}

void shortcut_desktop_folder(char *buffer, int size) {
    if (shortcut_query_machine_value(shortcut_shell_folders_key, "Common Desktop", buffer, size) ==
            0 &&
        file_probe(buffer, -1, -1) == 2)
        return;
    // A failed read leaves "": callers then make no path from it.
    shortcut_user_desktop_folder(buffer, size);
}

int shortcut_exists(const char *name) {
    char folder[SHORTCUT_PATH_SIZE];
    char link[SHORTCUT_PATH_SIZE];
    shortcut_desktop_folder(folder, sizeof folder);
    if (!shortcut_link_path(link, sizeof link, folder, name))
        return 0;
    return file_probe(link, -1, -1) == 1 ? 1 : 0;
}
