/*
 * Applies lexmend.dat line by line: '!' lines switch the mode, and lines inside a block replace
 * text in the game. An '!SJIS' line searches the game for its value and keeps a copy of the region
 * holding it. Each following key is found in that copy, and its value is written at the matching
 * game address.
 */
#include "patcher/messages.h"
#include "patcher/pattern.h"
#include "patcher/script.h"

#include <cstdlib>
#include <cstring>

namespace {

// SkippingBlock ignores every line but '!END', so the lines of a block whose element was not found
// never count as data outside a block.
enum ScriptMode { OutsideBlock, InBlock, SkippingBlock };

// Holds the '!GAME' value for game_display_name; it is as large as the value buffer, so copying
// the text with its terminator fits.
char g_game_name[SCRIPT_LINE_SIZE];

// The copy's bytes belong to the walk; dropping it only forgets them.
void release(ElementCopy &copy) {
    copy = ElementCopy{};
}

} // namespace

const char *game_display_name = "the game";

int script_run(GameProcess process, bool dry_run) {
    FILE *file = fopen("lexmend.dat", "rb");
    if (!file) {
        patcher_report_error(MSG_OPEN_SCRIPT);
        return 1;
    }
    const int result = script_run_file(file, process, dry_run);
    fclose(file);
    return result;
}

int script_run_file(FILE *file, GameProcess process, bool dry_run) {
    char key[SCRIPT_LINE_SIZE] = "";
    char value[SCRIPT_LINE_SIZE] = "";
    ScriptMode mode = OutsideBlock;
    ElementCopy copy{};
    uint32_t position = 0;
    int result = 0;
    for (;;) {
        const int fields = script_read_record(file, key, value);
        if (fields == 0)
            break;
        // A key alone has an empty value, whatever an earlier line left behind.
        const char *text = fields == 2 ? value : "";
        if (mode == SkippingBlock) {
            if (strcmp(key, "!END") == 0)
                mode = OutsideBlock;
            continue;
        }
        if (key[0] == '!') {
            release(copy);
            // Any key starting with '!SJIS' opens a block, but only the exact '!SJIS' reports a
            // missing element; '!SJIS2', for example, skips its block silently.
            if (strncmp(key, "!SJIS", 5) == 0) {
                position = 0;
                // An empty value ends the process here, so pattern_set is never given a zero
                // length.
                if (text[0] == '\0') {
                    patcher_report_error(MSG_INVALID_DATA);
                    patcher_exit(1);
                }
                pattern_set(text, static_cast<uint32_t>(strlen(text)));
                if (game_find_element(process, &copy)) {
                    mode = InBlock;
                } else {
                    copy = ElementCopy{};
                    if (key[5] == '\0')
                        patcher_report_error(MSG_NO_ELEMENT);
                    mode = SkippingBlock;
                }
            } else if (strcmp(key, "!GAME") == 0) {
                mode = OutsideBlock;
                memcpy(g_game_name, text, strlen(text) + 1);
                game_display_name = g_game_name;
                if (dry_run)
                    break;
            } else {
                mode = OutsideBlock;
                if (strcmp(key, "!END") != 0) {
                    patcher_report_error(MSG_UNKNOWN_MODE);
                    result = 1;
                    break;
                }
            }
            continue;
        }
        if (mode == OutsideBlock) {
            patcher_report_error(MSG_OUTSIDE_BLOCK);
            result = 1;
            break;
        }
        if (key[0] == '\0') { // a scanned key never is; kept as the last guard
            patcher_report_error(MSG_INVALID_DATA);
            patcher_exit(1);
        }
        pattern_set(key, static_cast<uint32_t>(strlen(key)));
        // The search resumes at the last hit's offset: a key found at 0x40 makes the next key
        // search from 0x40, and a miss restarts from the region's start.
        const int32_t at = pattern_find(copy.data, copy.size, position);
        if (at >= 0) {
            game_write_text(process, copy.base + static_cast<uint32_t>(at), text);
            position = static_cast<uint32_t>(at);
        } else {
            position = 0;
        }
    }
    // This only forgets the copy; its bytes stay in the walk's buffer.
    release(copy);
    return result;
}
