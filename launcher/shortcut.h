// The desktop shortcut to the launcher, and the rename dialog (resource 298).
// Window handles are kept opaque (void *) so that core files need no <windows.h>.
#pragma once
#include <cstdint>

enum {
    SHORTCUT_PATH_SIZE = 260,
    SHORTCUT_NAME_LIMIT = 64, // the rename dialog keeps at most 63 bytes of a name
};

// Same layout as the platform's window rectangle (four signed 32-bit values).
struct ShortcutRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct ShortcutRenameState {
    void *owner; // HWND; disabled while the dialog is open; may be null
    const char *caption;
    char *given_name; // the caller's 260-byte buffer
    char current_name[SHORTCUT_PATH_SIZE];
    void *dialog; // HWND; the dialog's loop runs while it is set
    ShortcutRect initial_rect;
    int32_t result;
};

extern ShortcutRenameState g_shortcut_rename;

// --- platform-free ---

// 0 valid, 1 a character outside the rule, 2 empty (also for a null name).
int shortcut_check_name(const char *name);
// Keeps a window being dragged on `edge` (WM_SIZING's WMSZ_* value) within the
// given size limits; when a minimum exceeds its maximum, the maximum wins.
void shortcut_clamp_sizing(int edge, ShortcutRect *rect, int min_width, int min_height,
                           int max_width, int max_height);
// Link file of a name in a desktop folder: "<folder>\<name>.lnk". Returns 1 when
// it fits into size bytes; 0 (dest "") when the folder is empty or the path
// does not fit, so that no cut or rootless path is ever used.
int shortcut_link_path(char *dest, int size, const char *folder, const char *name);

// --- Win32 ---

// owner is an HWND (may be null).
void shortcut_make_on_desktop(void *owner, const char *caption, const char *name,
                              const char *icon_path);
// The buffer receives the all-users desktop when the machine-wide value names
// an existing folder, else the user's desktop; "" when neither can be read.
void shortcut_desktop_folder(char *buffer, int size);
// 0 when the value was read (buffer then holds a terminated text), else 1
// (buffer then "").
int shortcut_query_machine_value(const char *sub_key, const char *value_name, char *buffer,
                                 int size);
int shortcut_query_user_value(const char *sub_key, const char *value_name, char *buffer, int size);
int shortcut_user_desktop_folder(char *buffer, int size);
// 1 when the link file for the name exists as a file, else 0.
int shortcut_exists(const char *name);
void shortcut_create(void *owner, const char *caption, const char *name, const char *icon_path);
// 1 when the file was saved, else 0. COM must be started by the caller's thread.
int shortcut_write_link(const char *link_path, const char *description, const char *target_path,
                        const char *arguments, const char *working_dir, const char *icon_path,
                        int icon_index);

// 1 when a name was confirmed (name, a 260-byte buffer, then holds it), else 0.
int shortcut_rename_dialog(void *owner, const char *caption, char *name);
void shortcut_rename_init(void *dialog);
void shortcut_rename_end(int result);
void shortcut_rename_confirm();
// window null: the active window. A system without the input-method call
// simply keeps its input method as it is.
void shortcut_ime_open(void *window);
void shortcut_ime_close(void *window);

// Registry sub-key of both desktop values, and the texts the user sees.
extern const char *const shortcut_shell_folders_key;
extern const char shortcut_text_created[];
extern const char shortcut_text_empty_name[];
extern const char shortcut_text_invalid_name[];
extern const char shortcut_text_overwrite[];
extern const char shortcut_text_new_name[];
extern const char shortcut_text_no_desktop[];
extern const char shortcut_text_not_saved[];
