// Any bytes as lexmend.dat: the line reader keeps its promises, and the run
// over a small fake game (applied and dry) ends without a fault.
#include "patcher/game.h"
#include "patcher/pattern.h"
#include "patcher/script.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The fake game's memory: texts separated by zeros. sizeof keeps the literal's final zero, so both
// arrays below hold every byte including it.
const char kMemory[] = "MENU\0New\0Load\0Options\0Load\0End\0\"HELP\0HELP\0Help\0";
constexpr uintptr_t kBase = 0x10000;
// g_game is the memory that writes land in. g_snapshot is what game_find_element hands out, so a
// write during a run does not change the copy already being read.
uint8_t g_game[sizeof(kMemory)];
uint8_t g_snapshot[sizeof(kMemory)];
std::jmp_buf g_exit;

bool is_blank(char c) {
    return c && strchr(" \t\n\v\f\r", c) != nullptr;
}

void check_records(const uint8_t *data, size_t size) {
    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!file)
        return;
    char key[SCRIPT_LINE_SIZE];
    char value[SCRIPT_LINE_SIZE];
    int fields;
    // Aborts on any record that breaks the reader's promises: one or two fields; a key that is
    // non-empty, shorter than a line and free of blanks; a value that is non-empty, starts with no
    // blank and holds no newline.
    while ((fields = script_read_record(file, key, value)) != 0) {
        if (fields != 1 && fields != 2)
            abort();
        const size_t k = strlen(key);
        if (k == 0 || k >= SCRIPT_LINE_SIZE)
            abort();
        for (size_t i = 0; i < k; ++i)
            if (is_blank(key[i]))
                abort();
        if (fields == 2 && (value[0] == '\0' || is_blank(value[0]) || strchr(value, '\n')))
            abort();
    }
    fclose(file);
}

void run(const uint8_t *data, size_t size, GameProcess process, bool dry_run) {
    // Each run starts from the same memory, so the dry run is not fed the applied run's writes.
    memcpy(g_game, kMemory, sizeof(kMemory));
    game_display_name = "the game";
    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!file)
        return;
    if (setjmp(g_exit) == 0)
        script_run_file(file, process, dry_run);
    fclose(file);
    if (strlen(game_display_name) >= SCRIPT_LINE_SIZE)
        abort();
}

} // namespace

bool game_find_element(GameProcess process, ElementCopy *copy) {
    *copy = ElementCopy{};
    if (!process || !game_region_accepts(g_game, sizeof(g_game)))
        return false;
    copy->base = kBase;
    copy->size = sizeof(g_game);
    memcpy(g_snapshot, g_game, sizeof(g_game));
    copy->data = g_snapshot;
    return true;
}

void game_write_text(GameProcess process, uintptr_t address, const char *text) {
    if (!process || address < kBase || address >= kBase + sizeof(g_game))
        abort(); // only ever at a text found in the copy
    // The copy is clamped to the room left, so a text near the end loses its tail, terminator
    // included.
    const size_t room = kBase + sizeof(g_game) - address;
    const size_t n = strlen(text) + 1;
    memcpy(g_game + (address - kBase), text, n < room ? n : room);
}

void patcher_report_error(const char *message) {
    if (!message || !*message)
        abort();
}

// Only code 1 is expected. The jump returns to the setjmp in run, so the script's exit ends that
// run instead of the process.
void patcher_exit(int code) {
    if (code != 1)
        abort();
    std::longjmp(g_exit, 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    check_records(data, size);
    run(data, size, reinterpret_cast<GameProcess>(0x4711), false);
    run(data, size, nullptr, true);
    pattern_release();
    return 0;
}
