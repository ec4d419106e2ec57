// lexmend's outside world during a check: the reader and its block state
// machine run as in lexmend, and every call they make to the game, to the
// error box and to the exit is recorded with the place in the file where the
// reader stood.
#pragma once
#include "patcher/seam.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum ScriptEventKind { EVENT_LOOKUP, EVENT_WRITE, EVENT_REPORT, EVENT_EXIT };

struct ScriptEvent {
    ScriptEventKind kind;
    long offset;         // file position after the line that caused it
    std::string pattern; // the pattern when it happened (element text or record key)
    std::string text;    // the replacement written, or the message reported
    uintptr_t address;   // where a replacement goes
};

typedef void (*ScriptEventSink)(const ScriptEvent &event, void *context);

// Puts into element what the element of the block whose !SJIS line ends at
// offset holds.
typedef void (*ScriptBlockSource)(long offset, std::string *element, void *context);

// Finds the element of the block whose !SJIS line ends at offset in a game
// the caller reads, as lexmend's game_find_element does: false when no region
// holds it.
typedef bool (*ScriptElementFinder)(long offset, ElementCopy *copy, void *context);

struct ScriptRecorder {
    FILE *file; // the script being read, for its position
    // What a located element holds, asked for when the block starts: the
    // keys of its block's records, each ended by a zero. Searching a block's
    // own keys keeps a large script linear; asking for them block by block
    // keeps one block in memory, not the script's. Without a source the
    // element is empty.
    ScriptBlockSource block_source;
    void *block_context;
    std::string element; // the element handed out last
    // Without a sink the events are kept in events; with one, each goes to
    // the sink as it happens and none is kept.
    ScriptEventSink sink;
    void *sink_context;
    std::vector<ScriptEvent> events;
    std::jmp_buf exit_jump;
    // With a finder, elements come from it (a running game) in place of the
    // recorder's own.
    ScriptElementFinder finder;
    void *finder_context;
};

extern ScriptRecorder g_recorder;

// Address of the element copy that the recorder hands out.
constexpr uintptr_t kRecorderBase = 0x10000;

// Runs lexmend's reader over file from its start with the recorder in place
// of the game; the reader's result, or -1 when it ended the process.
int recorder_run(FILE *file, GameProcess process, bool dry_run);

// The hooks of one run: each is left unset (nullptr) unless given.
struct RecorderHooks {
    ScriptElementFinder finder = nullptr;
    void *finder_context = nullptr;
    ScriptEventSink sink = nullptr;
    void *sink_context = nullptr;
    ScriptBlockSource block_source = nullptr;
    void *block_context = nullptr;
};

// recorder_run with hooks in g_recorder for that run alone: they, and the
// element last handed out, are cleared when it returns or throws, so that no
// later run meets a caller's context that has gone.
int recorder_run_with(const RecorderHooks &hooks, FILE *file, GameProcess process, bool dry_run);
