/*
 * Starts lexmend under Windows. When game_find_parent gives -1, as when lexmend is started by
 * hand, it reads the script only far enough to name the game and shows a notice. Otherwise it
 * opens the parent game and applies lexmend.dat to it.
 */
#include "patcher/compose.h"
#include "patcher/game.h"
#include "patcher/messages.h"
#include "patcher/pattern.h"
#include "patcher/script.h"

#include <windows.h>
#include <cstdlib>
#include <cstring>

namespace {

void show_notice() {
    // With the default name "the game", this is 8 + 98 = 106 bytes.
    const size_t capacity = strlen(game_display_name) + NOTICE_EXTRA;
    char *text = static_cast<char *>(malloc(capacity));
    if (!text)
        return;
    if (patcher_compose(text, capacity, NOTICE_FORMAT, game_display_name))
        MessageBoxA(nullptr, text, NOTICE_CAPTION, MB_ICONINFORMATION);
    free(text);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const int32_t parent = game_find_parent();
    if (parent == -2) {
        patcher_report_error(MSG_LOCATE_GAME);
        return 1;
    }
    if (parent == -1) {
        // Read only far enough to name the game; errors have shown their own boxes.
        script_run(nullptr, true);
        show_notice();
        return 0;
    }
    GameProcess game = game_open(static_cast<uint32_t>(parent));
    if (!game) {
        patcher_report_error(MSG_CONNECT_GAME);
        return 1;
    }
    const int result = script_run(game, false);
    game_close(game);
    // script_run leaves its last pattern set; its bytes are freed here.
    pattern_release();
    return result;
}
