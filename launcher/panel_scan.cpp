/*
 * Finds the /START switch in the command line and builds the Start.ini path of a program
 * directory.
 */
#include "framework/format.h"
#include "framework/globals.h"
#include "framework/text.h"
#include "launcher/panel.h"
#include "launcher/settings.h"

int panel_scan_start_switch() {
    g_panel.start_switch = 0;
    char copy[PANEL_SWITCH_COPY_SIZE];
    copy[0] = 0;
    if (g_app.command_line)
        text_copy_bounded(copy, g_app.command_line, sizeof copy);
    // Upper-casing the copy lets "/start" or "/Start" match the upper-case pattern.
    text_change_case(copy, 1);

    static const char kSwitch[] = "/START";
    const unsigned char *p = reinterpret_cast<const unsigned char *>(copy);
    int i = 0;
    while (p[i] != 0) {
        // Skipping both bytes of a two-byte character keeps a trail byte equal to '/' from
        // starting a match.
        if (!text_is_single_byte(p[i])) {
            // A lead byte right before the terminator stands alone.
            i += p[i + 1] != 0 ? 2 : 1;
            continue;
        }
        int k = 0;
        // The terminator never equals a pattern byte, so a match cannot run past the end of the
        // copy.
        while (k < 6 && p[i + k] == static_cast<unsigned char>(kSwitch[k]))
            ++k;
        if (k == 6) {
            g_panel.start_switch = 1;
            i += 6;
        } else {
            ++i;
        }
    }
    return g_panel.start_switch;
}

int panel_compose_ini_path(char *dest, const char *program_dir, int in_data_folder) {
    // Without a program directory the path would start at the drive's root.
    if (!program_dir || program_dir[0] == 0) {
        dest[0] = 0;
        return 0;
    }
    int n = in_data_folder ? text_format_bounded(dest, 260, "%s\\%s\\Start.ini", program_dir,
                                                 panel_data_folder)
                           : text_format_bounded(dest, 260, "%s\\Start.ini", program_dir);
    // For example, "C:\Game" gives "C:\Game\Start.ini", or "C:\Game\VELTANEDATA\Start.ini" with
    // the data folder.
    return n < 0 ? 0 : 1;
}
