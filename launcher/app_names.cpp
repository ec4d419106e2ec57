/*
 * Derives the launcher's names and directory slots from the program path in slot 0. The program
 * name is the file name cut at its first dot and upper-cased, and it feeds the window class, the
 * window title and the registry key.
 */
#include "launcher/app.h"

#include "framework/format.h"
#include "framework/globals.h"
#include "framework/text.h"

namespace {

const char kNoPathName[] = "TOBRIEL";
const char kTessalyName[] = "TESSALY";
const char kTessalyClass[] = "Ostrevan_Pendrel_Tessaly";

} // namespace

void app_derive_names() {
    char *program_dir = g_app.slots[0];
    // Example: from C:\Games\play.exe, slot 0 becomes C:\Games and program_name becomes PLAY; with
    // no backslash a fixed name is used and slot 0 is kept whole.
    int slash = text_find_last_char(program_dir, '\\');
    if (slash < 0) {
        text_copy(g_app.program_name, kNoPathName);
    } else {
        text_copy_bounded(g_app.program_name, program_dir + slash + 1, sizeof g_app.program_name);
        program_dir[slash] = 0;
        // The first dot ends the name, so my.game.exe gives MY.
        int dot = text_find_char(g_app.program_name, '.');
        if (dot >= 0)
            g_app.program_name[dot] = 0;
    }
    text_copy(g_app.slots[2], program_dir);
    text_change_case(g_app.program_name, 1);

    // Both fit: a name of at most 259 bytes after a fixed prefix.
    if (text_compare(g_app.program_name, kTessalyName) == 0)
        text_copy(g_app.class_name, kTessalyClass);
    else
        text_format_bounded(g_app.class_name, sizeof g_app.class_name, "Ostrevan_Pendrel_%s",
                            g_app.program_name);

    text_copy(g_app.window_name, g_app.program_name);
    for (int slot = 3; slot < APP_SLOT_COUNT; ++slot)
        text_copy(g_app.slots[slot], program_dir);
    text_format_bounded(g_app.registry_key, sizeof g_app.registry_key, "SoftWare\\%s",
                        g_app.program_name);
}
